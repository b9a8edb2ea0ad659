#pragma once

#include "app/ui_targets.h"

namespace quorvale::app::layout_checks {

// Layout checks with a thousandth of a pixel of slack, so that rounding in the layout maths is no fault.
inline bool Inside(const UiRect& inner, const UiRect& outer) {
  constexpr float E = 1e-3F;
  return inner.x >= outer.x - E && inner.y >= outer.y - E && inner.x + inner.width <= outer.x + outer.width + E &&
         inner.y + inner.height <= outer.y + outer.height + E;
}

inline bool Overlap(const UiRect& a, const UiRect& b) {
  constexpr float E = 1e-3F;
  return a.x < b.x + b.width - E && b.x < a.x + a.width - E && a.y < b.y + b.height - E && b.y < a.y + a.height - E;
}

}  // namespace quorvale::app::layout_checks
