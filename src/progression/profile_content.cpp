/*
 * Reads the profile's level table and its level-up pictures from JSON, checking each value as it
 * is copied into plain structs. LoadProfileContent goes through ParseProfileLevels first and turns
 * to the pictures afterwards, because a picture is accepted only for a level the table holds. The
 * first fault ends the load: Fail logs it, hands the text to the caller and yields an empty
 * optional, so a half-read result does not get out.
 */
#include "progression/profile_content.h"

#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "platform/data_files.h"

namespace quorvale::progression {

namespace {

// One message serves both the log and the caller, who may pass a null `error`. Returning nullopt_t
// lets functions with different optional results end in a plain `return Fail(...)`.
std::nullopt_t Fail(std::string_view file, const std::string& reason, std::string* error) {
  std::string text = fmt::format("{}: {}", file, reason);
  log::Error("{}", text);
  if (error != nullptr) {
    *error = std::move(text);
  }
  return std::nullopt;
}

// A level key: a decimal number from 1, nothing around it.
std::optional<int32_t> LevelKey(std::string_view key) {
  int32_t value = 0;
  const char* end = key.data() + key.size();
  // from_chars skips no spaces and takes no plus sign, and `ptr != end` catches leftovers: "7"
  // gives 7, while " 7", "7a", "0", "-2" and a number too large for int32_t are refused. Leading
  // zeros pass, so "07" is 7 as well.
  const auto [ptr, failure] = std::from_chars(key.data(), end, value);
  if (key.empty() || failure != std::errc{} || ptr != end || value < 1) {
    return std::nullopt;
  }
  return value;
}

// A negative value comes back empty, just like one GetInt could not read, so callers need a single
// check. For an optional member they test `contains` first, or its absence would count as a fault.
std::optional<int32_t> NonNegative(const json::Json& entry, std::string_view key) {
  auto value = json::GetInt(entry, key);
  if (!value || *value < 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::map<int32_t, ProfileLevel>> ParseProfileLevels(std::string_view text, const KnownResource& known,
                                                                  std::string* error) {
  const std::string_view file = ProfileContent::LEVELS_FILE;
  const auto parsed = json::Parse(text, file);
  // An empty object is refused too, so a returned table holds at least one level.
  if (!parsed || !parsed->is_object() || parsed->empty()) {
    return Fail(file, "not a JSON object of levels", error);
  }
  std::map<int32_t, ProfileLevel> levels;
  for (const auto& [key, entry] : parsed->items()) {
    const auto number = LevelKey(key);
    if (!number) {
      return Fail(file, fmt::format("\"{}\" is not a level number from 1", key), error);
    }
    const std::string where = fmt::format("level {}", *number);
    if (!entry.is_object()) {
      return Fail(file, where + " is not an object", error);
    }
    ProfileLevel level;
    const auto exp = NonNegative(entry, "Exp");
    if (!exp) {
      return Fail(file, where + ": \"Exp\" must be a non-negative integer", error);
    }
    level.Exp = *exp;
    if (entry.contains("ExplorationLabLevel")) {
      const auto lab = NonNegative(entry, "ExplorationLabLevel");
      if (!lab) {
        return Fail(file, where + ": \"ExplorationLabLevel\" must be a non-negative integer", error);
      }
      level.ExplorationLabLevel = *lab;
    }
    if (entry.contains("Bonus")) {
      const json::Json& bonus = entry["Bonus"];
      if (!bonus.is_array()) {
        return Fail(file, where + ": \"Bonus\" must be a list", error);
      }
      for (const json::Json& item : bonus) {
        // A missing part becomes a null Json, which is no object, so an item of the wrong kind and
        // one without "Resource" both end in the message below.
        const json::Json resource = item.is_object() && item.contains("Resource") ? item["Resource"] : json::Json();
        const auto name = resource.is_object() ? json::GetString(resource, "Name") : std::nullopt;
        if (!name) {
          return Fail(file, where + ": a \"Bonus\" entry lacks \"Resource\": {\"Name\": …}", error);
        }
        const auto count = item.is_object() ? json::GetInt(item, "Count") : std::nullopt;
        if (!count || *count < 1) {
          return Fail(file, fmt::format("{}: the bonus of {} needs a \"Count\" from 1", where, *name), error);
        }
        // An empty `known` switches this check off, and the names then pass as written.
        if (known && !known(*name)) {
          return Fail(file, fmt::format("{}: the bonus names {}, which is no resource", where, *name), error);
        }
        level.Bonus.push_back({*name, *count});
      }
    }
    // Two different keys can mean one number, as "7" and "07" do. Without this test emplace would
    // quietly keep the first entry and drop the second.
    if (levels.contains(*number)) {
      return Fail(file, where + " is listed twice", error);
    }
    levels.emplace(*number, std::move(level));
  }
  return levels;
}

std::optional<ProfileContent> LoadProfileContent(const platform::DataFiles& files, const KnownResource& known,
                                                 std::string* error) {
  ProfileContent content;
  const auto levelsText = files.ReadText(ProfileContent::LEVELS_FILE);
  if (!levelsText) {
    return Fail(ProfileContent::LEVELS_FILE, "missing", error);
  }
  auto levels = ParseProfileLevels(*levelsText, known, error);
  // ParseProfileLevels has already logged the fault and filled `error`, so another Fail here would
  // replace the exact reason with a vaguer one.
  if (!levels) {
    return std::nullopt;
  }
  content.levels = std::move(*levels);

  const std::string_view file = ProfileContent::PICTURES_FILE;
  const auto picturesText = files.ReadText(file);
  if (!picturesText) {
    return Fail(file, "missing", error);
  }
  const auto pictures = json::Parse(*picturesText, file);
  if (!pictures || !pictures->is_object()) {
    return Fail(file, "not a JSON object", error);
  }
  const auto lab = json::GetString(*pictures, "explorationLab");
  if (!lab || lab->empty()) {
    return Fail(file, "\"explorationLab\" must be a picture path", error);
  }
  content.explorationLabSprite = *lab;
  // The per-level pictures are optional; without them the map stays empty, and only the lab
  // picture is required.
  if (pictures->contains("levels")) {
    const json::Json& byLevel = (*pictures)["levels"];
    if (!byLevel.is_object()) {
      return Fail(file, "\"levels\" must be an object of level → picture", error);
    }
    for (const auto& [key, picture] : byLevel.items()) {
      const auto number = LevelKey(key);
      if (!number || !picture.is_string() || picture.get<std::string>().empty()) {
        return Fail(file, fmt::format("\"levels\": \"{}\" must be a level number with a picture path", key), error);
      }
      // Relies on content.levels being filled above: with a table of levels 1 to 10, a picture for
      // level 12 stops the load.
      if (!content.levels.contains(*number)) {
        return Fail(file, fmt::format("\"levels\": level {} is not in {}", *number, ProfileContent::LEVELS_FILE),
                    error);
      }
      content.bonusLevelSprites.emplace(*number, picture.get<std::string>());
    }
  }
  return content;
}

}  // namespace quorvale::progression
