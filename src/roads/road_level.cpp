/*
 * Reads the road settings from JSON text into a RoadContent and checks each value as it goes.
 * LoadRoadContent fetches the text and hands it to ParseRoadContent, which resolves resource names
 * through the resource manager, so the catalogue has to be filled beforehand. The first problem
 * ends the parse through Fail, and the caller gets either complete content or nothing.
 */
#include "roads/road_level.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "economy/resource_manager.h"
#include "platform/data_files.h"

namespace quorvale::roads {

// Only the first placeholder is replaced: "road/{file}.png" with the name "ab" gives
// "road/ab.png". A folder without one comes back unchanged, though the parser rejects such
// folders.
std::string RoadLevel::GetTileFile(std::string_view name) const {
  std::string path = Folder;
  const auto at = path.find(FILE_PLACEHOLDER);
  if (at != std::string::npos) {
    path.replace(at, FILE_PLACEHOLDER.size(), name);
  }
  return path;
}

namespace {

using json::Json;

// Returns nullopt so that a caller can log, fill the optional error text and leave in one return
// statement. A null error pointer means the reason is only logged.
std::nullopt_t Fail(std::string reason, std::string* error) {
  reason = fmt::format("{}: {}", RoadContent::FILE, reason);
  log::Error("{}", reason);
  if (error != nullptr) {
    *error = reason;
  }
  return std::nullopt;
}

std::optional<platform::TileColor> ReadColor(const Json& value) {
  if (!value.is_array() || value.size() != 4) {
    return std::nullopt;
  }
  float parts[4];
  for (std::size_t i = 0; i < 4; ++i) {
    // The type is tested first because get throws on a value that is not a number. Whole numbers
    // pass as well, so [1, 0.5, 0, 1] is a valid colour.
    if (!value[i].is_number() || value[i].get<double>() < 0.0 || value[i].get<double>() > 1.0) {
      return std::nullopt;
    }
    parts[i] = value[i].get<float>();
  }
  return platform::TileColor{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace

std::optional<RoadContent> ParseRoadContent(std::string_view text, const economy::ResourceManager& resources,
                                            std::string* error) {
  const auto parsed = json::Parse(text, RoadContent::FILE);
  if (!parsed || !parsed->is_object()) {
    return Fail("not a JSON object", error);
  }
  RoadContent content;
  // Each key is paired with the member it fills, so both texts share one check.
  for (auto [key, target] :
       {std::pair{"obstacleTile", &content.obstacleTile}, std::pair{"highlightTile", &content.highlightTile}}) {
    const auto value = json::GetString(*parsed, key);
    if (!value || value->empty()) {
      return Fail(fmt::format("\"{}\" must be a non-empty text", key), error);
    }
    *target = *value;
  }
  const auto color = parsed->find("highlightColor");
  if (color == parsed->end() || !ReadColor(*color)) {
    return Fail("\"highlightColor\" must be four numbers from 0 to 1 (red, green, blue, alpha)", error);
  }
  content.highlightColor = *ReadColor(*color);

  const auto levels = parsed->find("levels");
  if (levels == parsed->end() || !levels->is_array() || levels->empty()) {
    return Fail("\"levels\" must be a non-empty list", error);
  }
  for (const Json& entry : *levels) {
    if (!entry.is_object()) {
      return Fail("a level entry is not an object", error);
    }
    RoadLevel level;
    const auto number = json::GetInt(entry, "level");
    if (!number || *number < 1) {
      return Fail("a level entry lacks a positive integer \"level\"", error);
    }
    level.Level = *number;
    const std::string where = fmt::format("level {}", level.Level);
    // Compared with the entries accepted so far, so the second of two equal numbers is the one
    // reported. Entries may come in any order and are kept in that order.
    if (std::any_of(content.levels.begin(), content.levels.end(),
                    [&](const RoadLevel& other) { return other.Level == level.Level; })) {
      return Fail(where + " is listed twice", error);
    }
    // A missing speed keeps the default of RoadLevel; a present but invalid one fails the whole
    // parse.
    if (entry.contains("speed")) {
      const auto speed = json::GetNumber(entry, "speed");
      // The range is checked as a double because converting a value beyond float's range is
      // undefined: 1e38 passes, 1e39 is refused.
      if (!speed || !std::isfinite(*speed) || *speed <= 0.0 || *speed > std::numeric_limits<float>::max()) {
        return Fail(where + ": \"speed\" must be a positive number", error);
      }
      level.Speed = static_cast<float>(*speed);
    }
    const auto folder = json::GetString(entry, "folder");
    if (!folder || folder->find(RoadLevel::FILE_PLACEHOLDER) == std::string::npos) {
      return Fail(where + ": \"folder\" must be a text containing \"{file}\"", error);
    }
    level.Folder = *folder;
    const auto resource = json::GetString(entry, "resource");
    if (!resource) {
      return Fail(where + ": \"resource\" must name a resource", error);
    }
    level.Resource = resources.Get(*resource);
    if (level.Resource == nullptr) {
      return Fail(fmt::format("{}: \"resource\" names \"{}\", which is not in the catalogue", where, *resource), error);
    }
    for (auto [key, target] :
         {std::pair{"resourceCount", &level.ResourceCount}, std::pair{"profileLevel", &level.ProfileLevel}}) {
      // Both counts are optional and keep their defaults when absent; zero is allowed.
      if (!entry.contains(key)) {
        continue;
      }
      const auto value = json::GetInt(entry, key);
      if (!value || *value < 0) {
        return Fail(fmt::format("{}: \"{}\" must be a non-negative integer", where, key), error);
      }
      *target = *value;
    }
    content.levels.push_back(std::move(level));
  }
  // Can only be checked after the loop, since level 1 need not be the first entry.
  if (std::none_of(content.levels.begin(), content.levels.end(),
                   [](const RoadLevel& level) { return level.Level == 1; })) {
    return Fail("level 1 is missing; every unknown level falls back on it", error);
  }
  return content;
}

// A missing file and invalid content both give nullopt; only the error text tells them apart.
std::optional<RoadContent> LoadRoadContent(const platform::DataFiles& dataFiles,
                                           const economy::ResourceManager& resources, std::string* error) {
  const auto text = dataFiles.ReadText(RoadContent::FILE);
  if (!text) {
    return Fail("missing", error);
  }
  return ParseRoadContent(*text, resources, error);
}

}  // namespace quorvale::roads
