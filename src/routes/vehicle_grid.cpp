/*
 * Keeps vehicles in square buckets so that a box query reads a few short lists instead of the
 * whole fleet. Add hands out a handle to an entry that ties a view to its bucket, its slot there
 * and its sequence number. Moved and Remove use that handle to keep the bucket lists right. Query
 * gathers the sequence numbers of the members inside the box, then turns them back into views in
 * ascending order. Positions are copied into the lists, so a vehicle that moves without a call to
 * Moved is still found at its old place.
 */
#include "routes/vehicle_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "routes/move_controller.h"

namespace quorvale::routes {

namespace {

// Far beyond any map; keeps the bucket arithmetic in range whatever a position holds.
constexpr float COORDINATE_LIMIT = 1.0e7F;

// Any comparison with NaN is false, so a vehicle with a NaN position is never a hit, although it
// sits in a bucket.
bool InBox(float x, float y, float left, float bottom, float right, float top) {
  return x >= left && x <= right && y >= bottom && y <= top;
}

}  // namespace

int32_t VehicleGrid::BucketCoordinate(float value) {
  // Written so that a NaN lands at 0 too.
  if (!(value > -COORDINATE_LIMIT && value < COORDINATE_LIMIT)) {
    // Vehicles and query edges are clamped alike, so a far position still lands in a bucket that a
    // box around it reaches. The result stays within 2,500,000 either way, which fits int32_t.
    value = value > 0.0F ? COORDINATE_LIMIT : (value < 0.0F ? -COORDINATE_LIMIT : 0.0F);
  }
  return static_cast<int32_t>(std::floor(value / BUCKET_SIZE));
}

// Packs x into the upper and y into the lower 32 bits. The casts through uint32_t stop a negative
// y from spreading its sign over x: x = 1, y = -1 gives 0x00000001FFFFFFFF.
int64_t VehicleGrid::BucketKey(int32_t x, int32_t y) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32U) | static_cast<uint32_t>(y));
}

int64_t VehicleGrid::BucketOf(const VehicleView& view) {
  return BucketKey(BucketCoordinate(view.position.x), BucketCoordinate(view.position.y));
}

// Takes the most recently freed entry before growing the table, so a handle may come to name
// another vehicle after Remove. The sequence number is always a new one at the end, which keeps
// the order of adding independent of handle reuse.
VehicleGrid::Handle VehicleGrid::Add(const VehicleView& view) {
  Handle handle = _free;
  if (handle != NONE) {
    _free = _entries[static_cast<std::size_t>(handle)].place;
  } else {
    handle = static_cast<Handle>(_entries.size());
    _entries.emplace_back();
  }
  Entry& entry = _entries[static_cast<std::size_t>(handle)];
  entry.view = &view;
  entry.sequence = static_cast<uint32_t>(_bySequence.size());
  _bySequence.push_back(handle);
  ++_live;
  Insert(handle, BucketOf(view));
  return handle;
}

// The handle must belong to a vehicle still in the grid, since a freed entry has a null view.
// Within the same bucket only the copied position is refreshed.
void VehicleGrid::Moved(Handle handle) {
  Entry& entry = _entries[static_cast<std::size_t>(handle)];
  const int64_t bucket = BucketOf(*entry.view);
  if (bucket != entry.bucket) {
    Erase(handle);
    Insert(handle, bucket);
    return;
  }
  Member& member = _lists[static_cast<std::size_t>(entry.list)][static_cast<std::size_t>(entry.place)];
  member.x = entry.view->position.x;
  member.y = entry.view->position.y;
}

void VehicleGrid::Remove(Handle handle) {
  Entry& entry = _entries[static_cast<std::size_t>(handle)];
  // Must come before the entry's place is overwritten: Erase needs it as the list index, and from
  // then on it links the free entries.
  Erase(handle);
  _bySequence[entry.sequence] = NONE;
  entry.view = nullptr;
  entry.place = _free;
  _free = handle;
  --_live;
  // Sequence numbers only grow; once most of them belong to vehicles gone, the query's bit scan would follow the
  // fleet's history rather than its size.
  if (_bySequence.size() > 2 * _live + 64) {
    Renumber();
  }
}

// Packs the live handles to the front in place; the write index never passes the read index.
// Handles held by callers stay valid, as only the sequence numbers change. With 100 vehicles live
// it runs once more than 264 numbers are in use.
void VehicleGrid::Renumber() {
  std::size_t next = 0;
  for (const Handle handle : _bySequence) {
    if (handle != NONE) {
      _entries[static_cast<std::size_t>(handle)].sequence = static_cast<uint32_t>(next);
      _bySequence[next++] = handle;
    }
  }
  _bySequence.resize(next);
}

void VehicleGrid::Insert(Handle handle, int64_t bucket) {
  // The size of the lists is the index the new list will get, so the two push-backs below must
  // stay together to keep lists and keys parallel.
  const auto [found, added] = _buckets.try_emplace(bucket, static_cast<int32_t>(_lists.size()));
  if (added) {
    _lists.emplace_back();
    _listKeys.push_back(bucket);
  }
  std::vector<Member>& list = _lists[static_cast<std::size_t>(found->second)];
  Entry& entry = _entries[static_cast<std::size_t>(handle)];
  entry.bucket = bucket;
  entry.list = found->second;
  entry.place = static_cast<int32_t>(list.size());
  list.push_back({entry.view->position.x, entry.view->position.y, handle});
}

void VehicleGrid::Erase(Handle handle) {
  const Entry& entry = _entries[static_cast<std::size_t>(handle)];
  std::vector<Member>& list = _lists[static_cast<std::size_t>(entry.list)];
  const auto place = static_cast<std::size_t>(entry.place);
  // Order inside a bucket does not matter: the query puts its hits back in sequence order.
  list[place] = list.back();
  // The member moved into the gap must learn its new slot. When the erased member was itself the
  // last, this rewrites its own place with the same value.
  _entries[static_cast<std::size_t>(list[place].handle)].place = static_cast<int32_t>(place);
  list.pop_back();
}

void VehicleGrid::Collect(const std::vector<Member>& members, float left, float bottom, float right, float top) const {
  for (const Member& member : members) {
    if (InBox(member.x, member.y, left, bottom, right, top)) {
      _hits.push_back(_entries[static_cast<std::size_t>(member.handle)].sequence);
    }
  }
}

void VehicleGrid::Query(float left, float bottom, float right, float top, std::vector<const VehicleView*>& out) const {
  out.clear();
  _hits.clear();
  // The negated test also turns away boxes with a NaN edge.
  if (_live == 0 || !(left <= right && bottom <= top)) {
    return;
  }
  const int64_t xMin = BucketCoordinate(left);
  const int64_t xMax = BucketCoordinate(right);
  const int64_t yMin = BucketCoordinate(bottom);
  const int64_t yMax = BucketCoordinate(top);
  // Computed in 64 bits, because a box across the whole clamped range spans about 25 million
  // million cells.
  const auto spanned = static_cast<uint64_t>(xMax - xMin + 1) * static_cast<uint64_t>(yMax - yMin + 1);
  if (spanned <= _buckets.size()) {
    for (int64_t x = xMin; x <= xMax; ++x) {
      for (int64_t y = yMin; y <= yMax; ++y) {
        const auto found = _buckets.find(BucketKey(static_cast<int32_t>(x), static_cast<int32_t>(y)));
        if (found != _buckets.end()) {
          Collect(_lists[static_cast<std::size_t>(found->second)], left, bottom, right, top);
        }
      }
    }
  } else {
    // A view wider than the buckets in use: the buckets are walked instead of the view's cells.
    for (std::size_t list = 0; list < _lists.size(); ++list) {
      const auto key = static_cast<uint64_t>(_listKeys[list]);
      const auto x = static_cast<int32_t>(static_cast<uint32_t>(key >> 32U));
      const auto y = static_cast<int32_t>(static_cast<uint32_t>(key));
      if (x >= xMin && x <= xMax && y >= yMin && y <= yMax) {
        Collect(_lists[list], left, bottom, right, top);
      }
    }
  }
  if (_hits.empty()) {
    return;
  }
  const auto [lowest, highest] = std::minmax_element(_hits.begin(), _hits.end());
  const std::size_t firstWord = *lowest / 64U;
  const std::size_t endWord = *highest / 64U + 1;
  const std::size_t hits = _hits.size();
  // A sort costs about log2(hits) steps a hit; the bits cost one step a word they span and one a hit.
  if (hits * static_cast<std::size_t>(std::bit_width(hits)) <= endWord - firstWord + hits) {
    std::sort(_hits.begin(), _hits.end());
    for (const uint32_t sequence : _hits) {
      out.push_back(_entries[static_cast<std::size_t>(_bySequence[sequence])].view);
    }
    return;
  }
  // Only ever grows, with new words zero. Between queries every word must be zero, or stale bits
  // would come back as hits.
  _marks.resize(std::max(_marks.size(), endWord));
  for (const uint32_t sequence : _hits) {
    _marks[sequence / 64U] |= uint64_t{1} << (sequence % 64U);
  }
  for (std::size_t word = firstWord; word < endWord; ++word) {
    uint64_t bits = _marks[word];
    _marks[word] = 0;
    while (bits != 0) {
      const auto bit = static_cast<std::size_t>(std::countr_zero(bits));
      // Clears the lowest set bit, so the loop runs once a hit and in rising sequence order.
      bits &= bits - 1;
      const Handle handle = _bySequence[word * 64U + bit];
      out.push_back(_entries[static_cast<std::size_t>(handle)].view);
    }
  }
}

}  // namespace quorvale::routes
