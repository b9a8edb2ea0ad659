#pragma once

#include <string_view>

namespace quorvale::tool {

inline constexpr std::string_view ROAD_TILES_USAGE = "road-tiles --roads FILE [--data DIR]";

// For a stored "roads" record, one JSON object per line and road cell, in the table's order:
// {"cell":[x,y],"tile":NAME,"path":IMAGE,"tie":BOOL,"lamp":BOOL,"lampRotation":DEGREES}. The tile name is empty (and
// so is its path) for a cell without links. Wrong arguments or an unreadable record: one line on stderr, exit 2;
// unreadable content: exit 1.
int RunRoadTiles(int argc, char** argv);

}  // namespace quorvale::tool
