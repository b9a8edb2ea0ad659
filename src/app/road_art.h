#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quorvale::app {

// What a road tile's image path says about the picture: which of the six sides it leaves by (in direction order,
// right-up first), whether it is the alternate picture of a straight piece, and the road level of its folder. Lets
// the face draw every road picture from its name when no image file stands at the path.
struct RoadImageName {
  std::array<bool, 6> links{};
  bool tie = false;
  int level = 1;

  friend bool operator==(const RoadImageName&, const RoadImageName&) = default;
};

// Nullopt when the file name (before its extension) is not six "0"/"1" characters with at least one "1",
// optionally followed by the tie mark "_". The level is the number after the last "level" in the folders, else 1.
std::optional<RoadImageName> ParseRoadImageName(std::string_view path);

// A point of a road picture in the picture's own square: (0, 0) top left, (1, 1) bottom right; the hex fills it,
// pointy ends at the top and bottom.
struct PicturePoint {
  float x = 0.0F;
  float y = 0.0F;
};

// Where the road leaving by direction `side` (0 right-up ... 5 left-up) meets the hex's edge: the middle of the
// edge shared with that neighbour.
PicturePoint RoadArmEnd(int side);

// The six corners of the hex in the same square, clockwise from the top.
std::array<PicturePoint, 6> HexCorners();

}  // namespace quorvale::app
