#pragma once

namespace quorvale::tool {

// Each takes the arguments after its own name and prints JSON; wrong arguments give one line on stderr and exit 2.
// path [--obstacles "x,y;x,y;..."] [--roads FILE] FX,FY TX,TY
int RunPath(int argc, char** argv);
// line AX,AY BX,BY
int RunLine(int argc, char** argv);
// stretch X,Y --roads FILE
int RunStretch(int argc, char** argv);
// waypoints --roads FILE X,Y X,Y ...
int RunWaypoints(int argc, char** argv);

}  // namespace quorvale::tool
