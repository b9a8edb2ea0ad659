#pragma once

#include <string_view>

namespace quorvale::tool {

// Each takes the arguments after its own name and prints JSON; wrong arguments give one line on stderr and exit 2.
inline constexpr std::string_view PATH_USAGE = "path [--obstacles \"x,y;...\"] [--roads FILE] FX,FY TX,TY";
inline constexpr std::string_view LINE_USAGE = "line AX,AY BX,BY";
inline constexpr std::string_view STRETCH_USAGE = "stretch X,Y --roads FILE";
inline constexpr std::string_view WAYPOINTS_USAGE = "waypoints --roads FILE X,Y X,Y ...";

int RunPath(int argc, char** argv);
int RunLine(int argc, char** argv);
int RunStretch(int argc, char** argv);
int RunWaypoints(int argc, char** argv);

}  // namespace quorvale::tool
