#pragma once

#include <optional>
#include <string>

namespace quorvale::economy {
class Build;
}

namespace quorvale::app {

inline constexpr const char* TERM_BUILDING_FOUNDATION = "BuildingFoundation";

// The picture a building shows on the map: a levelled building's picture for its current level when the content
// has one, else its construction picture while in construction, else its picture.
const std::string& BuildPicture(const economy::Build& build);

// The term its name label shows, or nullopt when the building has no label (a blank description): the foundation
// term while a levelled building is in construction, else its title.
std::optional<std::string> BuildLabelTerm(const economy::Build& build);

}  // namespace quorvale::app
