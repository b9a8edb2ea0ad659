#pragma once

#include <optional>

#include "base/json.h"
#include "hexmap/cell.h"

namespace quorvale::hexmap {

// Stored cells lie within this distance of the origin on each axis. The map is a few hundred cells across; a stored
// coordinate far beyond it would overflow the hex arithmetic (neighbours, distances, cube conversion) on a damaged
// or hand-edited record.
inline constexpr int MAX_STORED_COORDINATE = 1 << 20;

// A stored cell: an object whose "x", "y", "z" are integers when present (missing ones read as 0). None for any other
// value, or for a coordinate beyond MAX_STORED_COORDINATE.
std::optional<Cell> ReadStoredCell(const json::Json& value);

}  // namespace quorvale::hexmap
