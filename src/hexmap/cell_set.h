#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "hexmap/cell.h"

namespace quorvale::hexmap {

// A set of map cells (the obstacle set). Open addressing on packed cells, so the obstacle test a search makes for
// every neighbour it looks at is a hash and a short probe; z is not part of a cell's identity here.
class CellSet {
 public:
  CellSet() = default;
  CellSet(std::initializer_list<Cell> cells);

  // True when the cell was not in the set yet.
  bool Insert(Cell cell);
  // True when the cell was in the set.
  bool Erase(Cell cell);
  bool Contains(Cell cell) const;
  std::size_t Size() const { return _size; }
  bool Empty() const { return _size == 0; }
  void Clear();
  // The cells in no particular order.
  std::vector<Cell> Cells() const;

  friend bool operator==(const CellSet& a, const CellSet& b);

 private:
  std::size_t Home(uint64_t key) const { return static_cast<std::size_t>(HashPackedCell(key)) & (_keys.size() - 1); }
  void Grow();

  std::vector<uint64_t> _keys;
  std::vector<uint8_t> _used;
  std::size_t _size = 0;
};

}  // namespace quorvale::hexmap
