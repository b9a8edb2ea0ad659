/*
 * Feeds a table of JSON texts to ReadStoredCell and expects a Cell only for objects whose
 * coordinates are integers within MAX_STORED_COORDINATE of zero.
 */
#include "hexmap/stored_cell.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quorvale::hexmap {
namespace {

TEST(StoredCellTest, ReadsIntegerCoordinatesWithinTheMapsReach) {
  struct Case {
    std::string text;
    std::optional<Cell> cell;
  };
  const std::string edge = std::to_string(MAX_STORED_COORDINATE);
  // One past the limit, so the pair pins the bound as inclusive: edge and -edge are read, one step
  // further in either direction is not.
  const std::string beyond = std::to_string(MAX_STORED_COORDINATE + 1);
  // An absent coordinate reads as 0, so {"y": 5} gives (0, 5, 0).
  const Case cases[] = {
      {R"({"x": 3, "y": -2, "z": 0})", Cell{3, -2, 0}},
      {R"({"y": 5})", Cell{0, 5, 0}},
      {"{\"x\": " + edge + ", \"y\": -" + edge + "}", Cell{MAX_STORED_COORDINATE, -MAX_STORED_COORDINATE, 0}},
      // Beyond the reach the neighbour and distance arithmetic would overflow on the way to int limits.
      {"{\"x\": " + beyond + ", \"y\": 0}", std::nullopt},
      {"{\"x\": 0, \"y\": -" + beyond + "}", std::nullopt},
      {R"({"x": -2147483648, "y": 0})", std::nullopt},
      {R"({"x": "1", "y": 0})", std::nullopt},
      {R"([1, 2])", std::nullopt},
      {R"(null)", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadStoredCell(json::Json::parse(c.text)), c.cell);
  }
}

}  // namespace
}  // namespace quorvale::hexmap
