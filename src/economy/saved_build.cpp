#include "economy/saved_build.h"

#include <nlohmann/json.hpp>

#include "economy/build.h"

namespace quorvale::economy {

json::Json ToJson(const Build& build, const platform::Localization&) {
  json::Json out = json::Json::object();
  out["Name"] = build.Name();
  return out;
}
std::optional<SavedBuild> ReadSavedBuild(const json::Json&, std::string_view) {
  return std::nullopt;
}
std::vector<SavedBuild> ReadSavedBuilds(const json::Json&, std::string_view) {
  return {};
}

}  // namespace quorvale::economy
