/*
 * Turns the JSON text of the map into a checked MapContent and answers two geometric questions:
 * which area holds a point, and where a cell's centre lies. LoadMapContent fetches the text and
 * hands it to MapContentFromText, which parses it and lets ReadContent walk the sections through
 * the small readers. Reading stops at the first fault, whose reason travels up through a shared
 * string. Fail then logs it and returns none, so a caller gets a fully read map or nothing.
 */
#include "economy/map_content.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "platform/data_files.h"

namespace quorvale::economy {

namespace {

constexpr std::string_view MAP_FILE = "content/map";
// Reserved: the legend may not give this character a meaning, since the row loop skips it before
// any lookup.
constexpr char OPEN_GROUND = '.';
// In world units: row 2 lies at y 1.5, row -1 at y -0.75.
constexpr float ROW_HEIGHT = 0.75F;

// Each reader names the member at fault in `error` and returns false; the caller prefixes where it was.
bool ReadCell(const json::Json& object, std::string_view key, hexmap::Cell& cell, std::string& error) {
  // Indexing a const nlohmann::json object with an absent key is undefined, so the presence test
  // has to come first.
  if (!object.contains(key) || !object[std::string(key)].is_object()) {
    error = fmt::format("\"{}\" is missing or not a cell object", key);
    return false;
  }
  const auto& value = object[std::string(key)];
  auto x = json::GetInt(value, "x");
  auto y = json::GetInt(value, "y");
  // An absent "z" becomes 0, but one that is present and not an integer stays empty and fails the
  // check below.
  auto z = value.contains("z") ? json::GetInt(value, "z") : std::optional<int32_t>(0);
  if (!x || !y || !z) {
    error = fmt::format("\"{}\" needs integer \"x\" and \"y\" (and \"z\" when given)", key);
    return false;
  }
  cell = {*x, *y, *z};
  return true;
}

bool ReadPoint(const json::Json& value, std::string_view what, hexmap::WorldPos& point, std::string& error) {
  // The readers refuse a member of anything that is not an object.
  const std::optional<double> x = json::GetNumber(value, "x");
  const std::optional<double> y = json::GetNumber(value, "y");
  const std::optional<double> z =
      value.is_object() && value.contains("z") ? json::GetNumber(value, "z") : std::optional<double>(0.0);
  // The members are read as doubles, and converting a double beyond the float range is undefined,
  // so the range is checked before the casts.
  constexpr double limit = std::numeric_limits<float>::max();
  if (!x || !y || !z || std::fabs(*x) > limit || std::fabs(*y) > limit || std::fabs(*z) > limit) {
    error = fmt::format("{} needs numbers \"x\" and \"y\" (and \"z\" when given) within the float range", what);
    return false;
  }
  point = {static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z)};
  return true;
}

// Expects a fresh `area`, because outline and builds are appended to, and an empty `error`,
// because the "centre" check tells a missing member from a malformed one by whether ReadPoint has
// written a reason. The area's number is not read here: ReadContent sets it for territories, and
// the starting area keeps 0.
bool ReadArea(const json::Json& value, std::string_view what, MapArea& area, std::string& error) {
  if (!value.is_object()) {
    error = fmt::format("{} is not an object", what);
    return false;
  }
  if (value.contains("name")) {
    auto name = json::GetString(value, "name");
    if (!name) {
      error = fmt::format("{}: \"name\" is not a string", what);
      return false;
    }
    area.name = *name;
  }
  if (!value.contains("centre") ||
      !ReadPoint(value["centre"], fmt::format("{}: \"centre\"", what), area.centre, error)) {
    if (error.empty()) {
      error = fmt::format("{}: \"centre\" is missing", what);
    }
    return false;
  }
  // Fewer than three corners enclose nothing. The last corner need not repeat the first, since
  // MapArea::Contains joins them itself.
  if (!value.contains("outline") || !value["outline"].is_array() || value["outline"].size() < 3) {
    error = fmt::format("{}: \"outline\" must be a list of at least three points", what);
    return false;
  }
  for (const auto& point : value["outline"]) {
    hexmap::WorldPos corner;
    if (!ReadPoint(point, fmt::format("{}: a point of \"outline\"", what), corner, error)) {
      return false;
    }
    area.outline.push_back(corner);
  }
  if (value.contains("builds")) {
    if (!value["builds"].is_array()) {
      error = fmt::format("{}: \"builds\" is not a list of building names", what);
      return false;
    }
    for (const auto& name : value["builds"]) {
      if (!name.is_string()) {
        error = fmt::format("{}: \"builds\" holds something that is not a building name", what);
        return false;
      }
      area.builds.push_back(name.get<std::string>());
    }
  }
  return true;
}

// Rows of characters, the first row at y = "top", each starting at x = "left"; '.' is open ground and every other
// character must be a key of "legend", which names what lies there.
bool ReadObstacles(const json::Json& value, MapContent& content, std::string& error) {
  if (!value.is_object()) {
    error = "\"obstacles\" is not an object";
    return false;
  }
  auto top = json::GetInt(value, "top");
  auto left = json::GetInt(value, "left");
  if (!top || !left) {
    error = "\"obstacles\" needs integer \"top\" and \"left\"";
    return false;
  }
  std::map<char, std::string> legend;
  if (!value.contains("legend") || !value["legend"].is_object()) {
    error = "\"obstacles\": \"legend\" is missing or not an object";
    return false;
  }
  for (const auto& [key, kind] : value["legend"].items()) {
    // Rows are matched byte by byte, so a key must be a single byte; a character that UTF-8 stores
    // in several bytes is refused here.
    if (key.size() != 1 || key[0] == OPEN_GROUND || !kind.is_string()) {
      error = fmt::format("\"obstacles\": legend entry \"{}\" must be one character other than '{}' naming a kind", key,
                          OPEN_GROUND);
      return false;
    }
    std::string name = kind.get<std::string>();
    // The kind names its cells' pictures.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      // Explicit ranges keep the result independent of the locale. An empty name needs its own
      // test above, as all_of is true for an empty range.
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
    if (!plain) {
      error = fmt::format(
          "\"obstacles\": legend entry \"{}\" names kind \"{}\"; a kind is lower-case letters and digits", key, name);
      return false;
    }
    legend[key[0]] = std::move(name);
  }
  if (!value.contains("rows") || !value["rows"].is_array()) {
    error = "\"obstacles\": \"rows\" is missing or not a list";
    return false;
  }
  // Rows run downwards from "top". With top 2 and left -3, the rows "..w" and "w" give obstacles
  // at (-1, 2) and (-3, 1). Error messages name a row by this y, not by its place in the list.
  int64_t y = *top;
  for (const auto& row : value["rows"]) {
    if (!row.is_string()) {
      error = fmt::format("\"obstacles\": row {} is not a string", y);
      return false;
    }
    const std::string text = row.get<std::string>();
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == OPEN_GROUND) {
        continue;
      }
      auto kind = legend.find(text[i]);
      if (kind == legend.end()) {
        error = fmt::format("\"obstacles\": row {} has '{}', which the legend does not name", y, text[i]);
        return false;
      }
      // Summed in 64 bits so that a "left" near the int32 limit cannot overflow before the check.
      // Two bounds are enough: x only grows from an int32 and y only falls from one.
      const int64_t x = *left + static_cast<int64_t>(i);
      if (x > std::numeric_limits<int32_t>::max() || y < std::numeric_limits<int32_t>::min()) {
        error = fmt::format("\"obstacles\": row {} runs past the range of a cell", y);
        return false;
      }
      content.obstacles.push_back({{static_cast<int32_t>(x), static_cast<int32_t>(y), 0}, kind->second});
    }
    // Empty and fully open rows use up a y as well, and rows may differ in length.
    --y;
  }
  return true;
}

// Returns an empty optional so that callers can log, report and leave in one return statement; a
// null `error` means the message is only logged.
std::optional<MapContent> Fail(std::string_view what, const std::string& reason, std::string* error) {
  const std::string message = fmt::format("{}: {}", what, reason);
  log::Error("{}", message);
  if (error != nullptr) {
    *error = message;
  }
  return std::nullopt;
}

// `reason` must be empty on entry, as the checks for a missing member below depend on it. On
// false, `content` may be partly filled and has to be discarded.
bool ReadContent(const json::Json& root, MapContent& content, std::string& reason) {
  if (!root.contains("waterFactory") || !root["waterFactory"].is_object()) {
    reason = "\"waterFactory\" is missing or not an object";
    return false;
  }
  const auto& waterFactory = root["waterFactory"];
  if (!ReadCell(waterFactory, "entrance", content.waterFactoryEntrance, reason) ||
      !ReadCell(waterFactory, "roadEnd", content.waterFactoryRoadEnd, reason)) {
    reason = "waterFactory: " + reason;
    return false;
  }
  if (!root.contains("roadTutorial") || !root["roadTutorial"].is_object()) {
    reason = "\"roadTutorial\" is missing or not an object";
    return false;
  }
  const auto& tutorial = root["roadTutorial"];
  RoadTutorialCells& cells = content.roadTutorial;
  if (!ReadCell(tutorial, "start", cells.start, reason) || !ReadCell(tutorial, "hint", cells.hint, reason) ||
      !ReadCell(tutorial, "target", cells.target, reason) ||
      !ReadPoint(tutorial.contains("pointerTarget") ? tutorial["pointerTarget"] : json::Json(), "\"pointerTarget\"",
                 cells.pointerTarget, reason)) {
    reason = "roadTutorial: " + reason;
    return false;
  }
  // A missing "bounds" becomes a JSON null, whose members the readers refuse, so absent and
  // malformed bounds share one error. Equal ends pass, giving a map one cell wide or high.
  const json::Json bounds = root.contains("bounds") ? root["bounds"] : json::Json();
  const std::optional<int32_t> xMin = json::GetInt(bounds, "xMin");
  const std::optional<int32_t> yMin = json::GetInt(bounds, "yMin");
  const std::optional<int32_t> xMax = json::GetInt(bounds, "xMax");
  const std::optional<int32_t> yMax = json::GetInt(bounds, "yMax");
  if (!xMin || !yMin || !xMax || !yMax || *xMin > *xMax || *yMin > *yMax) {
    reason = "\"bounds\" needs integers \"xMin\" <= \"xMax\" and \"yMin\" <= \"yMax\"";
    return false;
  }
  content.bounds = {*xMin, *yMin, *xMax, *yMax};
  if (!root.contains("obstacles") || !ReadObstacles(root["obstacles"], content, reason)) {
    if (reason.empty()) {
      reason = "\"obstacles\" is missing";
    }
    return false;
  }
  if (!root.contains("startingArea") ||
      !ReadArea(root["startingArea"], "\"startingArea\"", content.startingArea, reason)) {
    if (reason.empty()) {
      reason = "\"startingArea\" is missing";
    }
    return false;
  }
  if (!root.contains("territories") || !root["territories"].is_array()) {
    reason = "\"territories\" is missing or not a list";
    return false;
  }
  for (const auto& entry : root["territories"]) {
    MapArea area;
    const std::string what = fmt::format("territory {}", content.territories.size() + 1);
    if (!ReadArea(entry, what, area, reason)) {
      return false;
    }
    // The lab's level is the territory's number and its index in the list.
    auto number = json::GetInt(entry, "number");
    // The size is taken before the push, so the third entry sees 2 and must carry number 3. This
    // keeps territory N at index N - 1.
    if (!number || *number != static_cast<int32_t>(content.territories.size()) + 1) {
      reason = fmt::format("{}: \"number\" must be {}, its place in the list", what, content.territories.size() + 1);
      return false;
    }
    area.number = *number;
    content.territories.push_back(std::move(area));
  }
  return true;
}

}  // namespace

// Works in x and y and ignores z. An outline without corners contains nothing.
bool MapArea::Contains(hexmap::WorldPos point) const {
  // Even-odd rule: a ray to the right crosses the outline an odd number of times from inside.
  bool inside = false;
  // `j` trails `i` by one and starts at the last corner, so the closing edge is tested too. For an
  // empty outline the subtraction wraps around, but the loop body never runs.
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const hexmap::WorldPos& a = outline[i];
    const hexmap::WorldPos& b = outline[j];
    // An edge counts when exactly one end lies above the point, so a corner at the point's height
    // is not counted twice, and a level edge is skipped before the division by its zero height. In
    // the square (0,0) to (2,2), the point (1,1) crosses the right edge at x = 2 but not the left
    // one at x = 0: one crossing, inside. A point on the left edge counts as inside, one on the
    // right edge as outside.
    if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return !outline.empty() && inside;
}

// Where outlines overlap, the lowest-numbered territory wins, and the starting area comes last.
// The pointer refers into this object, so it must not outlive it or a change to the territory
// list.
const MapArea* MapContent::AreaAt(hexmap::WorldPos point) const {
  for (const MapArea& territory : territories) {
    if (territory.Contains(point)) {
      return &territory;
    }
  }
  return startingArea.Contains(point) ? &startingArea : nullptr;
}

hexmap::WorldPos MapCellCentre(hexmap::Cell cell) {
  // The bit test also recognises negative odd rows, for which `% 2` would give -1: cell (2, -3)
  // has its centre at (2.5, -2.25).
  const float shift = (cell.y & 1) != 0 ? 0.5F : 0.0F;
  return {static_cast<float>(cell.x) + shift, static_cast<float>(cell.y) * ROW_HEIGHT, 0.0F};
}

std::optional<MapContent> MapContentFromText(std::string_view text, std::string_view what, std::string* error) {
  auto root = json::Parse(text, what);
  if (!root || !root->is_object()) {
    return Fail(what, "not a JSON object", error);
  }
  MapContent content;
  // Starts empty, which the readers rely on to detect members that were never read.
  std::string reason;
  if (!ReadContent(*root, content, reason)) {
    return Fail(what, reason, error);
  }
  return content;
}

std::optional<MapContent> LoadMapContent(const platform::DataFiles& files, std::string* error) {
  auto text = files.ReadText(MAP_FILE);
  if (!text) {
    return Fail(MAP_FILE, "missing", error);
  }
  return MapContentFromText(*text, MAP_FILE, error);
}

}  // namespace quorvale::economy
