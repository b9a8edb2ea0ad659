#pragma once

#include "hexmap/cell.h"

namespace quorvale::common {

class Extension {
 public:
  // The direction of `v` as a cell: scaled to unit length in floats (zero below a length of 0.00001), each
  // component rounded to the nearest integer, halves to even.
  static hexmap::Cell Normalize(hexmap::Cell v);
  // The lowest int has no positive counterpart and becomes the highest.
  static hexmap::Cell Abs(hexmap::Cell v);
  // Truncates toward zero; components outside the int range are clamped to it and NaN reads as 0.
  static hexmap::Cell ToCell(hexmap::WorldPos position);
  // Marks the cell as absent (x = y = -1), keeping z.
  static void DropXY(hexmap::Cell& v);

  template <typename Set, typename Sequence>
  static void AddRange(Set& set, const Sequence& sequence) {
    for (const auto& element : sequence) {
      set.insert(element);
    }
  }
};

}  // namespace quorvale::common
