/*
 * Keeps roads in a slot array indexed by a chained hash, and converts the table to and from its
 * JSON record. Buckets, chains and the free list all hold slot indexes, so entries keep their
 * position while the index around them is rebuilt. Lookups go through Locate, and new entries are
 * placed by Insert alone, which the JSON reader also uses. The reader tolerates damaged elements
 * by counting them and logging one summary at the end.
 */
#include "hexmap/road.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "hexmap/stored_cell.h"

namespace quorvale::hexmap {

namespace {

// Must be a power of two: Bucket masks the hash with the bucket count minus one, and growth only
// doubles it.
constexpr std::size_t MIN_BUCKETS = 16;

}  // namespace

RoadTable::RoadTable() : _buckets(MIN_BUCKETS, -1) {}

RoadTable::RoadTable(const RoadTable& other) = default;

// The source gets a fresh set of empty buckets rather than none, because Bucket and Locate index
// into them even on an empty table. It can therefore be filled again after the move.
RoadTable::RoadTable(RoadTable&& other) noexcept
    : _slots(std::move(other._slots)),
      _buckets(std::exchange(other._buckets, std::vector<int32_t>(MIN_BUCKETS, -1))),
      _freeList(std::exchange(other._freeList, -1)),
      _size(std::exchange(other._size, 0)) {
  other._slots.clear();
}

// A slot holds a pair with a const key, which cannot be assigned; copy-and-swap builds the copy instead.
RoadTable& RoadTable::operator=(const RoadTable& other) {
  if (this != &other) {
    // The copy is finished before anything is swapped, so a failed allocation leaves this table as
    // it was.
    RoadTable copy(other);
    swap(*this, copy);
  }
  return *this;
}

RoadTable& RoadTable::operator=(RoadTable&& other) noexcept {
  if (this != &other) {
    // The old contents end up in the temporary and are freed with it, while the source is left
    // empty.
    RoadTable taken(std::move(other));
    swap(*this, taken);
  }
  return *this;
}

RoadTable::~RoadTable() = default;

// All four members must change hands together, since the bucket and free-list indexes mean
// something only with their own slots.
void swap(RoadTable& a, RoadTable& b) noexcept {
  a._slots.swap(b._slots);
  a._buckets.swap(b._buckets);
  std::swap(a._freeList, b._freeList);
  std::swap(a._size, b._size);
}

// Chains link only occupied slots, which is why the entry is read without a check.
int32_t RoadTable::Locate(Cell cell) const {
  for (int32_t i = _buckets[Bucket(cell)]; i >= 0; i = _slots[static_cast<std::size_t>(i)].next) {
    const Slot& slot = _slots[static_cast<std::size_t>(i)];
    if (slot.entry->first == cell) {
      return i;
    }
  }
  return -1;
}

// The pointer leads into the slot array, so it must not be held across an Insert that adds a slot:
// growing the array moves the roads.
const Road* RoadTable::Find(Cell cell) const {
  const int32_t i = Locate(cell);
  return i < 0 ? nullptr : &_slots[static_cast<std::size_t>(i)].entry->second;
}

Road* RoadTable::Find(Cell cell) {
  const int32_t i = Locate(cell);
  return i < 0 ? nullptr : &_slots[static_cast<std::size_t>(i)].entry->second;
}

Road& RoadTable::Insert(Cell cell, Road road) {
  if (Road* existing = Find(cell)) {
    *existing = std::move(road);
    return *existing;
  }
  std::size_t index;
  if (_freeList >= 0) {
    index = static_cast<std::size_t>(_freeList);
    // The free-list link has to be read here, before the slot's next is reused for its bucket
    // chain. After removing slot 0 and then slot 1, the next two new cells take slot 1, then slot
    // 0.
    _freeList = _slots[index].next;
  } else {
    // Growth is needed only when a new slot is appended, which keeps slots at or below buckets:
    // the 17th slot turns 16 buckets into 32.
    if (_slots.size() >= _buckets.size()) {
      Rehash(_buckets.size() * 2);
    }
    index = _slots.size();
    _slots.emplace_back();
  }
  Slot& slot = _slots[index];
  slot.entry.emplace(cell, std::move(road));
  // Computed after any Rehash, because the mask depends on the bucket count.
  const std::size_t bucket = Bucket(cell);
  slot.next = _buckets[bucket];
  _buckets[bucket] = static_cast<int32_t>(index);
  ++_size;
  return slot.entry->second;
}

bool RoadTable::Add(Cell cell, Road road) {
  if (Contains(cell)) {
    return false;
  }
  Insert(cell, std::move(road));
  return true;
}

Road& RoadTable::GetOrAdd(Cell cell) {
  if (Road* existing = Find(cell)) {
    return *existing;
  }
  return Insert(cell, Road{});
}

bool RoadTable::Remove(Cell cell) {
  const std::size_t bucket = Bucket(cell);
  int32_t previous = -1;
  // The previous index trails the walk so that the entry can be unlinked from a singly linked
  // chain; -1 means it is the chain's head.
  for (int32_t i = _buckets[bucket]; i >= 0; previous = i, i = _slots[static_cast<std::size_t>(i)].next) {
    Slot& slot = _slots[static_cast<std::size_t>(i)];
    if (slot.entry->first != cell) {
      continue;
    }
    if (previous < 0) {
      _buckets[bucket] = slot.next;
    } else {
      _slots[static_cast<std::size_t>(previous)].next = slot.next;
    }
    slot.entry.reset();
    // Only after unlinking may next be overwritten to join the free list. The slot itself stays in
    // the array, so the other entries keep their indexes and order.
    slot.next = _freeList;
    _freeList = i;
    --_size;
    return true;
  }
  return false;
}

void RoadTable::Clear() {
  _slots.clear();
  // The buckets are emptied but keep their number, so refilling the table to its former size needs
  // no rehash.
  std::fill(_buckets.begin(), _buckets.end(), -1);
  _freeList = -1;
  _size = 0;
}

// Rebuilds the chains only; slots do not move, so the enumeration order is unaffected.
void RoadTable::Rehash(std::size_t bucketCount) {
  _buckets.assign(bucketCount, -1);
  for (std::size_t i = 0; i < _slots.size(); ++i) {
    Slot& slot = _slots[i];
    // A free slot's next belongs to the free list and must not be put into a chain.
    if (!slot.entry) {
      continue;
    }
    const std::size_t bucket = Bucket(slot.entry->first);
    slot.next = _buckets[bucket];
    _buckets[bucket] = static_cast<int32_t>(i);
  }
}

bool operator==(const RoadTable& a, const RoadTable& b) {
  // Equal sizes also guarantee that the second iterator below cannot run past its end.
  if (a.Size() != b.Size()) {
    return false;
  }
  auto other = b.begin();
  // Iteration skips free slots, so a table with a hole before its only entry equals one without
  // the hole.
  for (const auto& entry : a) {
    if (entry.first != other->first || entry.second != other->second) {
      return false;
    }
    ++other;
  }
  return true;
}

namespace {

using json::Json;

Json CellToJson(Cell cell) {
  Json value = Json::object();
  value["x"] = cell.x;
  value["y"] = cell.y;
  value["z"] = cell.z;
  return value;
}

// Counts what the reader had to drop or default, so a damaged record costs one log line, not one per element.
struct ReadProblems {
  std::size_t skippedElements = 0;
  std::size_t defaultedMembers = 0;
  std::size_t droppedNeighbors = 0;
};

// Starts from a default Road and overwrites just what can be read. A missing member is not counted
// as a problem; one of the wrong type is.
Road ReadRoad(const Json& value, ReadProblems& problems) {
  Road road;
  if (auto it = value.find("Neighbors"); it != value.end()) {
    if (it->is_array()) {
      for (const Json& item : *it) {
        const auto neighbor = ReadStoredCell(item);
        // Linear search is used so that the first occurrence keeps its place in the link order.
        if (!neighbor || std::find(road.Neighbors.begin(), road.Neighbors.end(), *neighbor) != road.Neighbors.end()) {
          ++problems.droppedNeighbors;
          continue;
        }
        road.Neighbors.push_back(*neighbor);
      }
    } else {
      ++problems.defaultedMembers;
    }
  }
  if (value.contains("Level")) {
    if (const auto level = json::GetInt(value, "Level")) {
      road.Level = *level;
    } else {
      ++problems.defaultedMembers;
    }
  }
  for (auto [key, target] : {std::pair{"Tie", &road.Tie}, std::pair{"Lamp", &road.Lamp}}) {
    if (!value.contains(key)) {
      continue;
    }
    if (const auto flag = json::GetBool(value, key)) {
      *target = *flag;
    } else {
      ++problems.defaultedMembers;
    }
  }
  return road;
}

}  // namespace

std::optional<RoadTable> RoadTableFromJson(std::string_view text) {
  const auto parsed = json::Parse(text, "roads");
  if (!parsed) {
    return std::nullopt;
  }
  if (!parsed->is_array()) {
    log::Warn("Stored roads are not a list; read as no roads");
    return std::nullopt;
  }
  RoadTable table;
  ReadProblems problems;
  for (const Json& element : *parsed) {
    if (!element.is_object()) {
      ++problems.skippedElements;
      continue;
    }
    const auto key = element.find("Key");
    const auto value = element.find("Value");
    if (key == element.end() || value == element.end() || !value->is_object()) {
      ++problems.skippedElements;
      continue;
    }
    const auto cell = ReadStoredCell(*key);
    if (!cell) {
      ++problems.skippedElements;
      continue;
    }
    // Going through Insert rather than Add lets a later duplicate key win.
    table.Insert(*cell, ReadRoad(*value, problems));
  }
  if (problems.skippedElements + problems.defaultedMembers + problems.droppedNeighbors > 0) {
    log::Warn("Stored roads: skipped {} unreadable entries, defaulted {} members, dropped {} neighbours",
              problems.skippedElements, problems.defaultedMembers, problems.droppedNeighbors);
  }
  return table;
}

// Holes left by removals are not written, so a table read back has no free slots and its next new
// cell goes to the end.
std::string RoadTableToJson(const RoadTable& table) {
  Json list = Json::array();
  for (const auto& [cell, road] : table) {
    Json neighbors = Json::array();
    for (Cell neighbor : road.Neighbors) {
      neighbors.push_back(CellToJson(neighbor));
    }
    Json value = Json::object();
    value["Neighbors"] = std::move(neighbors);
    value["Level"] = road.Level;
    value["Tie"] = road.Tie;
    value["Lamp"] = road.Lamp;
    Json element = Json::object();
    element["Key"] = CellToJson(cell);
    element["Value"] = std::move(value);
    list.push_back(std::move(element));
  }
  return json::Dump(list);
}

}  // namespace quorvale::hexmap
