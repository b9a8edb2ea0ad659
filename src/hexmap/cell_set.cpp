/*
 * A hash set with linear probing over two parallel arrays, where `_used` tells a stored key from
 * an empty slot. Insert, Contains and Erase start at a key's Home and walk on until they meet the
 * key or a free slot. That walk ends only because Insert keeps at least half of the slots free.
 * Capacities are 16 and its doublings, which lets a mask replace the modulo.
 */
#include "hexmap/cell_set.h"

namespace quorvale::hexmap {

CellSet::CellSet(std::initializer_list<Cell> cells) {
  for (Cell cell : cells) {
    Insert(cell);
  }
}

bool CellSet::Insert(Cell cell) {
  // Keep the table at most half full so probes stay short.
  if ((_size + 1) * 2 > _keys.size()) {
    // A table of 16 takes 8 members, and the insertion after that doubles it. The first insertion
    // also comes through here, since the table starts with no slots. Growing must precede the mask
    // and the probe below, which depend on the table's size.
    Grow();
  }
  const uint64_t key = PackCell(cell);
  const std::size_t mask = _keys.size() - 1;
  for (std::size_t i = Home(key);; i = (i + 1) & mask) {
    if (!_used[i]) {
      _used[i] = 1;
      _keys[i] = key;
      ++_size;
      return true;
    }
    if (_keys[i] == key) {
      return false;
    }
  }
}

bool CellSet::Contains(Cell cell) const {
  // Also covers a table without slots, where the mask would be meaningless and the probe would
  // read outside the arrays.
  if (_size == 0) {
    return false;
  }
  const uint64_t key = PackCell(cell);
  const std::size_t mask = _keys.size() - 1;
  for (std::size_t i = Home(key);; i = (i + 1) & mask) {
    if (!_used[i]) {
      return false;
    }
    if (_keys[i] == key) {
      return true;
    }
  }
}

bool CellSet::Erase(Cell cell) {
  if (_size == 0) {
    return false;
  }
  const uint64_t key = PackCell(cell);
  const std::size_t mask = _keys.size() - 1;
  std::size_t hole = Home(key);
  while (true) {
    if (!_used[hole]) {
      return false;
    }
    if (_keys[hole] == key) {
      break;
    }
    hole = (hole + 1) & mask;
  }
  // Backward-shift deletion: pull later members of the probe run into the hole so no tombstones are needed.
  for (std::size_t next = (hole + 1) & mask; _used[next]; next = (next + 1) & mask) {
    const std::size_t home = Home(_keys[next]);
    // The member at `next` may move to `hole` only if its home does not lie cyclically in (hole, next].
    const bool homeBetween = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    // With the hole at 3, a member at 5 whose home is 4 has to stay, because a probe for it starts
    // at 4 and would miss slot 3. If its home is 3 or earlier in the run, it moves, and its old
    // slot becomes the hole to fill next.
    if (!homeBetween) {
      _keys[hole] = _keys[next];
      hole = next;
    }
  }
  // Only the last hole is freed. Freeing the first one at once would cut the probe run, and
  // members behind it could no longer be found.
  _used[hole] = 0;
  --_size;
  return true;
}

void CellSet::Clear() {
  _keys.clear();
  _used.clear();
  _size = 0;
}

std::vector<Cell> CellSet::Cells() const {
  std::vector<Cell> cells;
  cells.reserve(_size);
  for (std::size_t i = 0; i < _keys.size(); ++i) {
    if (_used[i]) {
      // Unpacked cells have z 0, whatever z they were inserted with.
      cells.push_back(UnpackCell(_keys[i]));
    }
  }
  return cells;
}

void CellSet::Grow() {
  std::vector<uint64_t> keys = std::move(_keys);
  std::vector<uint8_t> used = std::move(_used);
  const std::size_t capacity = keys.empty() ? 16 : keys.size() * 2;
  _keys.assign(capacity, 0);
  _used.assign(capacity, 0);
  // Insert counts the members again. They fill at most a quarter of the doubled table, so it does
  // not call Grow from here.
  _size = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (used[i]) {
      // Copying slot by slot would not do, since a key's home depends on the table's size.
      Insert(UnpackCell(keys[i]));
    }
  }
}

bool operator==(const CellSet& a, const CellSet& b) {
  if (a.Size() != b.Size()) {
    return false;
  }
  // With equal sizes and no duplicates, finding each cell of one set in the other proves them
  // equal. The arrays can't be compared directly, as slot positions depend on capacity and
  // insertion order.
  for (Cell cell : a.Cells()) {
    if (!b.Contains(cell)) {
      return false;
    }
  }
  return true;
}

}  // namespace quorvale::hexmap
