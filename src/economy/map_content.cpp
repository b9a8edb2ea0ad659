#include "economy/map_content.h"

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "platform/data_files.h"

namespace quorvale::economy {

namespace {

constexpr std::string_view MAP_FILE = "content/map";

bool ReadCell(const json::Json& object, std::string_view key, hexmap::Cell& cell, std::string& error) {
  if (!object.contains(key) || !object[std::string(key)].is_object()) {
    error = fmt::format("\"{}\" is missing or not a cell object", key);
    return false;
  }
  const auto& value = object[std::string(key)];
  auto x = json::GetInt(value, "x");
  auto y = json::GetInt(value, "y");
  auto z = value.contains("z") ? json::GetInt(value, "z") : std::optional<int32_t>(0);
  if (!x || !y || !z) {
    error = fmt::format("\"{}\" needs integer \"x\" and \"y\" (and \"z\" when given)", key);
    return false;
  }
  cell = {*x, *y, *z};
  return true;
}

std::optional<MapContent> Fail(std::string_view what, const std::string& reason, std::string* error) {
  const std::string message = fmt::format("{}: {}", what, reason);
  log::Error("{}", message);
  if (error != nullptr) {
    *error = message;
  }
  return std::nullopt;
}

}  // namespace

std::optional<MapContent> MapContentFromText(std::string_view text, std::string_view what, std::string* error) {
  auto root = json::Parse(text, what);
  if (!root || !root->is_object()) {
    return Fail(what, "not a JSON object", error);
  }
  if (!root->contains("waterFactory") || !(*root)["waterFactory"].is_object()) {
    return Fail(what, "\"waterFactory\" is missing or not an object", error);
  }
  const auto& waterFactory = (*root)["waterFactory"];
  MapContent content;
  std::string reason;
  if (!ReadCell(waterFactory, "entrance", content.waterFactoryEntrance, reason) ||
      !ReadCell(waterFactory, "roadEnd", content.waterFactoryRoadEnd, reason)) {
    return Fail(what, "waterFactory: " + reason, error);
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
