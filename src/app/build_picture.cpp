/*
 * Chooses what a building shows on the map, its picture and its label term, by first asking
 * whether it is a levelled building and otherwise using its plain sprite or title.
 */
#include "app/build_picture.h"

#include <algorithm>

#include "economy/build.h"
#include "economy/level_build.h"

namespace quorvale::app {

const std::string& BuildPicture(const economy::Build& build) {
  if (const auto* levelled = dynamic_cast<const economy::LevelBuild*>(&build)) {
    const auto& sprites = levelled->LevelSprites();
    // A level with no entry, or with an empty path, falls through to the building's own sprite.
    if (const auto it = sprites.find(levelled->Level()); it != sprites.end() && !it->second.empty()) {
      return it->second;
    }
  }
  return build.GetSprite();
}

std::optional<std::string> BuildLabelTerm(const economy::Build& build) {
  const std::string& description = build.Description();
  // An empty description counts as blank too, since all_of is true for an empty range.
  const bool blank = std::all_of(description.begin(), description.end(),
                                 [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
  if (blank) {
    return std::nullopt;
  }
  if (const auto* levelled = dynamic_cast<const economy::LevelBuild*>(&build); levelled && levelled->IsBaseBuild()) {
    return std::string(TERM_BUILDING_FOUNDATION);
  }
  return build.Title();
}

}  // namespace quorvale::app
