#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "hexmap/cell.h"

namespace quorvale::hexmap {

// One road cell: the cells it is linked to (in the order the links were made, no duplicates) and its level.
struct Road {
  std::vector<Cell> Neighbors;
  int32_t Level = 1;
  // Tile variant flag, recomputed at every tile refresh.
  bool Tie = false;
  // Kept in the stored record only; nothing depends on it.
  bool Lamp = false;

  friend bool operator==(const Road& a, const Road& b) = default;
};

// The road table, Cell -> Road. Its enumeration order is part of the game (tile variants and the stored record follow
// it): entries enumerate in insertion order, except that an entry inserted after removals takes the slot of the
// most recently removed entry. That is the behaviour of a slot array with a last-in-first-out free list, which is
// how this table is built.
class RoadTable {
 public:
  using value_type = std::pair<const Cell, Road>;

 private:
  struct Slot {
    std::optional<value_type> entry;
    // Next slot in the bucket's chain while used, next free slot while free; -1 ends either list.
    int32_t next = -1;
  };

 public:
  RoadTable();
  RoadTable(const RoadTable& other);
  RoadTable(RoadTable&& other) noexcept;
  RoadTable& operator=(const RoadTable& other);
  RoadTable& operator=(RoadTable&& other) noexcept;
  ~RoadTable();

  const Road* Find(Cell cell) const;
  Road* Find(Cell cell);
  bool Contains(Cell cell) const { return Find(cell) != nullptr; }

  // Stores the road under the cell; an existing entry of the cell is replaced in place (it keeps its position).
  Road& Insert(Cell cell, Road road);
  // Adds the entry only when the cell has none; false when it already had one (left unchanged).
  bool Add(Cell cell, Road road);
  // The cell's road, or a new default one (level 1, no links) added for it.
  Road& GetOrAdd(Cell cell);
  // False when the cell had no entry.
  bool Remove(Cell cell);
  void Clear();

  std::size_t Size() const { return _size; }
  bool Empty() const { return _size == 0; }

  template <bool Const>
  class Iterator {
   public:
    using Slots = std::conditional_t<Const, const std::vector<Slot>, std::vector<Slot>>;
    using reference = std::conditional_t<Const, const value_type&, value_type&>;

    Iterator(Slots* slots, std::size_t index) : _slots(slots), _index(index) { Skip(); }
    reference operator*() const { return *(*_slots)[_index].entry; }
    auto* operator->() const { return &**this; }
    Iterator& operator++() {
      ++_index;
      Skip();
      return *this;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a._index == b._index; }
    friend bool operator!=(const Iterator& a, const Iterator& b) { return a._index != b._index; }

   private:
    void Skip() {
      while (_index < _slots->size() && !(*_slots)[_index].entry) {
        ++_index;
      }
    }

    Slots* _slots;
    std::size_t _index;
  };

  Iterator<false> begin() { return Iterator<false>(&_slots, 0); }
  Iterator<false> end() { return Iterator<false>(&_slots, _slots.size()); }
  Iterator<true> begin() const { return Iterator<true>(&_slots, 0); }
  Iterator<true> end() const { return Iterator<true>(&_slots, _slots.size()); }

  // Same entries in the same enumeration order.
  friend bool operator==(const RoadTable& a, const RoadTable& b);

  friend void swap(RoadTable& a, RoadTable& b) noexcept;

 private:
  int32_t Locate(Cell cell) const;
  std::size_t Bucket(Cell cell) const {
    return static_cast<std::size_t>(HashPackedCell(PackCell(cell))) & (_buckets.size() - 1);
  }
  void Rehash(std::size_t bucketCount);

  std::vector<Slot> _slots;
  std::vector<int32_t> _buckets;
  int32_t _freeList = -1;
  std::size_t _size = 0;
};

// The stored "roads" record: a JSON array, one element per road cell in table order, each
// {"Key":{"x":..,"y":..,"z":..},"Value":{"Neighbors":[cells],"Level":..,"Tie":..,"Lamp":..}}.
// Nullopt (logged) when the text is malformed or not an array. Elements that are not objects or lack a readable
// "Key" or "Value" are skipped (logged once with their count); inside "Value", missing or mistyped members keep the
// defaults of Road, unreadable neighbour cells and repeated neighbours are dropped. A repeated "Key" replaces the
// earlier element in its position. Levels are read as stored (a stored 0 stays 0 here).
std::optional<RoadTable> RoadTableFromJson(std::string_view text);
std::string RoadTableToJson(const RoadTable& table);

}  // namespace quorvale::hexmap
