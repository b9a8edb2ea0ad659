#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quorvale {

// A change counter for a record that is saved. Every change takes the next number of one process-wide sequence, so a
// writer that remembers the largest number it has written knows, by comparison alone, whether anything it depends on
// changed since; and an object made after that write (even at a freed object's address) always counts as changed.
// A copy is a new object and takes a new number too.
class Revision {
 public:
  Revision() : _value(Next()) {}
  Revision(const Revision& /*other*/) : _value(Next()) {}
  Revision& operator=(const Revision& /*other*/) {
    Touch();
    return *this;
  }

  void Touch() { _value = Next(); }
  uint64_t Value() const { return _value; }

  // The number the last change anywhere took: when it has not moved since a save, nothing changed at all.
  static uint64_t Latest();

 private:
  static uint64_t Next();

  uint64_t _value;
};

// What a stored record made from a list of objects was saved from, so that the next save can tell without writing the
// record whether anything in it changed: the last change anywhere at that save, the largest counter the record
// showed, and the objects in order (taking one out of the list moves no counter).
class RecordState {
 public:
  // False only when the record was saved before, the same objects are listed in the same order, and nothing any of
  // them shows changed since. `revisionOf(object)` is the largest counter of what that object's part shows; it is
  // given each non-null element's pointer.
  template <typename List, typename RevisionOf>
  bool Changed(const List& list, RevisionOf revisionOf) const {
    if (!_known || list.size() != _order.size()) {
      return true;
    }
    for (std::size_t i = 0; i < _order.size(); ++i) {
      if (list[i].get() != _order[i]) {
        return true;
      }
    }
    if (Revision::Latest() == _latest) {
      return false;
    }
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& item) { return item && revisionOf(item.get()) > _revision; });
  }

  // The record as it is now was written (or found equal to what is stored).
  template <typename List, typename RevisionOf>
  void Saved(const List& list, RevisionOf revisionOf) {
    _order.clear();
    _revision = 0;
    for (const auto& item : list) {
      _order.push_back(item.get());
      if (item) {
        _revision = std::max(_revision, revisionOf(item.get()));
      }
    }
    _latest = Revision::Latest();
    _known = true;
  }

  // The next save writes whatever it finds.
  void Forget() { _known = false; }

 private:
  bool _known = false;
  uint64_t _latest = 0;
  uint64_t _revision = 0;
  std::vector<const void*> _order;
};

}  // namespace quorvale
