#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quorvale::hexmap {

// The searches' open list. Dequeue returns the item with the smallest priority and, among equal priorities, the one
// enqueued first; the searches' results depend on that tie-break. A binary heap keyed on (priority, insertion
// number) gives exactly that order without scanning every entry, which matters because a hopeless search keeps up
// to a thousand entries open while it expands tens of thousands of cells.
template <typename T>
class PriorityQueue {
 public:
  void Enqueue(T item, double priority) {
    elements.push_back(Element{std::move(item), priority, _inserted++});
    std::push_heap(elements.begin(), elements.end(), Later);
  }

  // The queue must not be empty (check Count first).
  T Dequeue() {
    assert(!elements.empty());
    std::pop_heap(elements.begin(), elements.end(), Later);
    T item = std::move(elements.back().item);
    elements.pop_back();
    return item;
  }

  std::size_t Count() const { return elements.size(); }

  // Keeps the storage, so a queue reused across searches stops allocating once it has grown.
  void Clear() {
    elements.clear();
    _inserted = 0;
  }

  void Reserve(std::size_t count) { elements.reserve(count); }

 private:
  struct Element {
    T item;
    double priority;
    uint64_t order;
  };

  // std's heap functions keep the "largest" element at the front; "largest" here is the one to dequeue first.
  static bool Later(const Element& a, const Element& b) {
    if (a.priority != b.priority) {
      return a.priority > b.priority;
    }
    return a.order > b.order;
  }

  std::vector<Element> elements;
  uint64_t _inserted = 0;
};

}  // namespace quorvale::hexmap
