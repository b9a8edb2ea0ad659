#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hexmap/cell.h"

namespace quorvale::platform {
class DataFiles;
}

namespace quorvale::economy {

// Cells of the authored map that the buildings' rules name; another map brings its own.
struct MapContent {
  // Once the water factory works, its entrance moves here and its road runs to `waterFactoryRoadEnd`.
  hexmap::Cell waterFactoryEntrance;
  hexmap::Cell waterFactoryRoadEnd;
};

// Reads "content/map". None on a content error, which is logged and also written to `error` when given.
std::optional<MapContent> LoadMapContent(const platform::DataFiles& files, std::string* error = nullptr);
std::optional<MapContent> MapContentFromText(std::string_view text, std::string_view what,
                                             std::string* error = nullptr);

}  // namespace quorvale::economy
