#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quorvale::routes {

struct VehicleView;

// The driving vehicles by square buckets of the world, kept up to date as they move, so that the map finds the few
// near the view without visiting every vehicle of a large fleet. Vehicles come back in the order they were added,
// which is the route controller's order and so the drawing order (later vehicles over earlier ones). Main thread
// only: a query uses scratch space of the grid.
class VehicleGrid {
 public:
  using Handle = int32_t;
  static constexpr Handle NONE = -1;
  // World units a bucket spans each way; a view at the opening zoom touches a few dozen of them.
  static constexpr float BUCKET_SIZE = 4.0F;

  VehicleGrid() = default;
  VehicleGrid(const VehicleGrid&) = delete;
  VehicleGrid& operator=(const VehicleGrid&) = delete;

  // The view is read at its current position now and at every Moved; it must outlive its entry.
  Handle Add(const VehicleView& view);
  // The view's position changed.
  void Moved(Handle handle);
  void Remove(Handle handle);

  std::size_t Size() const { return _live; }

  // Appends to `out` (cleared first) the vehicles whose position lies in the box, edges included, in the order they
  // were added.
  void Query(float left, float bottom, float right, float top, std::vector<const VehicleView*>& out) const;

 private:
  // A bucket's member with its position as of its last move: a query reads the buckets alone, not the vehicles,
  // which a large fleet has spread over far more memory than the caches hold.
  struct Member {
    float x = 0.0F;
    float y = 0.0F;
    Handle handle = NONE;
  };

  struct Entry {
    const VehicleView* view = nullptr;
    uint32_t sequence = 0;
    int64_t bucket = 0;
    // The bucket's list in `_lists`.
    int32_t list = -1;
    // Index in the bucket's list while used, next free entry while free.
    int32_t place = -1;
  };

  static int32_t BucketCoordinate(float value);
  static int64_t BucketKey(int32_t x, int32_t y);
  static int64_t BucketOf(const VehicleView& view);
  void Insert(Handle handle, int64_t bucket);
  void Erase(Handle handle);
  void Collect(const std::vector<Member>& members, float left, float bottom, float right, float top) const;
  // Drops the sequence numbers of removed vehicles, keeping the others' order.
  void Renumber();

  std::vector<Entry> _entries;
  Handle _free = NONE;
  std::size_t _live = 0;
  // Bucket key → its list; a bucket once used keeps its (maybe empty) list, so that a move inside a bucket, by far
  // the most common, needs no lookup.
  std::unordered_map<int64_t, int32_t> _buckets;
  std::vector<std::vector<Member>> _lists;
  // Each list's bucket key, so that a query wider than the buckets in use skips those outside it without reading
  // their members.
  std::vector<int64_t> _listKeys;
  // Sequence number → handle, NONE once removed; the sequence is the order of adding.
  std::vector<Handle> _bySequence;
  // The query's hits by sequence number, put back in order by sorting them or, when they are dense, by one bit per
  // sequence number read back in turn: whichever costs less, so that neither the fleet's size nor a few hits far
  // apart in its order make a query dear.
  mutable std::vector<uint32_t> _hits;
  mutable std::vector<uint64_t> _marks;
};

}  // namespace quorvale::routes
