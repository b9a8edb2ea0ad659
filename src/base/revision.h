#pragma once

#include <cstdint>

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

}  // namespace quorvale
