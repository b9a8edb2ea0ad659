#pragma once

#include <string>

#include "hexmap/road.h"

namespace quorvale::roads {

// The stored "roads" text of a table, byte for byte what hexmap::RoadTableToJson writes, without building a JSON
// tree first: the record of a large network is written after every edit and must stay well inside a frame.
std::string RoadRecordText(const hexmap::RoadTable& table);

}  // namespace quorvale::roads
