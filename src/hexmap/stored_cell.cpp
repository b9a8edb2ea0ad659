/*
 * Fills a cell axis by axis from a JSON object and gives up at the first bad coordinate, so no
 * partly read cell gets out.
 */
#include "hexmap/stored_cell.h"

#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

namespace quorvale::hexmap {

std::optional<Cell> ReadStoredCell(const json::Json& value) {
  if (!value.is_object()) {
    return std::nullopt;
  }
  Cell cell;
  for (auto [key, target] : {std::pair{"x", &cell.x}, std::pair{"y", &cell.y}, std::pair{"z", &cell.z}}) {
    if (!value.contains(key)) {
      continue;
    }
    const auto coordinate = json::GetInt(value, key);
    // Widened before abs, because the magnitude of the lowest int does not fit an int.
    if (!coordinate || std::abs(static_cast<long long>(*coordinate)) > MAX_STORED_COORDINATE) {
      return std::nullopt;
    }
    *target = *coordinate;
  }
  return cell;
}

}  // namespace quorvale::hexmap
