#pragma once

#include <cstdint>

namespace quorvale::hexmap {

// The six neighbour directions. Their order is the order in which neighbours are visited everywhere: the searches
// insert neighbours in this order (it decides their tie-breaks) and road tile patterns use it as character order.
enum class Direction : int32_t {
  RIGHT_UP = 0,
  RIGHT = 1,
  RIGHT_DOWN = 2,
  LEFT_DOWN = 3,
  LEFT = 4,
  LEFT_UP = 5,
};

inline constexpr int DIRECTION_COUNT = 6;

}  // namespace quorvale::hexmap
