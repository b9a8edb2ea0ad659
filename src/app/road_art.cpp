/*
 * Reads road pictures' names and supplies the geometry for drawing them. Parsing and geometry
 * share no state, only the numbering of sides. Link i of a parsed name, RoadArmEnd(i) and the edge
 * from corner i to the next corner of HexCorners all mean the same side.
 */
#include "app/road_art.h"

namespace quorvale::app {

namespace {

// Neighbour centres relative to a cell in world units (y up): rows are 0.75 apart and alternate half a hex.
constexpr std::array<PicturePoint, 6> NEIGHBOUR_OFFSETS = {{
    {0.5F, 0.75F},
    {1.0F, 0.0F},
    {0.5F, -0.75F},
    {-0.5F, -0.75F},
    {-1.0F, 0.0F},
    {-0.5F, 0.75F},
}};

}  // namespace

std::optional<RoadImageName> ParseRoadImageName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view folders = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Cuts at the first dot, so "100100.a.png" still reads as "100100".
  if (const std::size_t dot = file.find('.'); dot != std::string_view::npos) {
    file = file.substr(0, dot);
  }
  RoadImageName name;
  if (file.size() == 7 && file.back() == '_') {
    name.tie = true;
    file.remove_suffix(1);
  }
  if (file.size() != 6) {
    return std::nullopt;
  }
  bool any = false;
  for (std::size_t i = 0; i < 6; ++i) {
    if (file[i] != '0' && file[i] != '1') {
      return std::nullopt;
    }
    name.links[i] = file[i] == '1';
    any = any || name.links[i];
  }
  if (!any) {
    return std::nullopt;
  }
  // Zero or missing digits keep level 1. The bound on value ends the loop after four digits, so
  // "level12345" gives 1234 and the int cannot overflow.
  if (const std::size_t level = folders.rfind("level"); level != std::string_view::npos) {
    int value = 0;
    std::size_t at = level + 5;
    while (at < folders.size() && folders[at] >= '0' && folders[at] <= '9' && value < 1000) {
      value = value * 10 + (folders[at] - '0');
      ++at;
    }
    if (value > 0) {
      name.level = value;
    }
  }
  return name;
}

PicturePoint RoadArmEnd(int side) {
  // The second remainder brings negative sides into range: -1 becomes 5, and 6 becomes 0.
  const PicturePoint offset = NEIGHBOUR_OFFSETS[static_cast<std::size_t>(((side % 6) + 6) % 6)];
  // Half way to the neighbour's centre, in the picture's y-down square around the centre (0.5, 0.5).
  return {0.5F + offset.x * 0.5F, 0.5F - offset.y * 0.5F};
}

std::array<PicturePoint, 6> HexCorners() {
  return {{{0.5F, 0.0F}, {1.0F, 0.25F}, {1.0F, 0.75F}, {0.5F, 1.0F}, {0.0F, 0.75F}, {0.0F, 0.25F}}};
}

}  // namespace quorvale::app
