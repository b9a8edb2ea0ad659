/*
 * Does per-component arithmetic on cells, with helpers that settle ties, the lowest int and floats
 * outside the int range. Normalize, Abs and ToCell return a new cell, while DropXY edits the one
 * it is given.
 */
#include "common/extension.h"

#include <cmath>
#include <limits>

namespace quorvale::common {

namespace {

constexpr float MIN_LENGTH = 0.00001F;

// Halves go to the even neighbour whatever rounding mode the thread is in.
int RoundHalfEven(float value) {
  const float down = std::floor(value);
  const float fraction = value - down;
  float rounded = down;
  // An exact half moves up only from an odd floor: 0.5 stays at 0, 1.5 becomes 2, and -0.5, whose
  // floor is -1, becomes 0.
  if (fraction > 0.5F || (fraction == 0.5F && std::fmod(down, 2.0F) != 0.0F)) {
    rounded = down + 1.0F;
  }
  return static_cast<int>(rounded);
}

int AbsSaturated(int value) {
  if (value == std::numeric_limits<int>::min()) {
    return std::numeric_limits<int>::max();
  }
  return value < 0 ? -value : value;
}

int TruncateClamped(float value) {
  if (std::isnan(value)) {
    return 0;
  }
  // 2^31 is exactly representable; every float below it truncates into range.
  constexpr float LIMIT = 2147483648.0F;
  if (value >= LIMIT) {
    return std::numeric_limits<int>::max();
  }
  if (value <= -LIMIT) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(value);
}

}  // namespace

hexmap::Cell Extension::Normalize(hexmap::Cell v) {
  const auto x = static_cast<float>(v.x);
  const auto y = static_cast<float>(v.y);
  const auto z = static_cast<float>(v.z);
  const float length = std::sqrt(x * x + y * y + z * z);
  // Returns before the division, which a zero length would turn into NaN.
  if (length <= MIN_LENGTH) {
    return {};
  }
  // For (3, 1, 0) the length is about 3.16, so 0.95 and 0.32 round to (1, 0, 0).
  return {RoundHalfEven(x / length), RoundHalfEven(y / length), RoundHalfEven(z / length)};
}

hexmap::Cell Extension::Abs(hexmap::Cell v) {
  return {AbsSaturated(v.x), AbsSaturated(v.y), AbsSaturated(v.z)};
}

hexmap::Cell Extension::ToCell(hexmap::WorldPos position) {
  return {TruncateClamped(position.x), TruncateClamped(position.y), TruncateClamped(position.z)};
}

void Extension::DropXY(hexmap::Cell& v) {
  v.x = -1;
  v.y = -1;
}

}  // namespace quorvale::common
