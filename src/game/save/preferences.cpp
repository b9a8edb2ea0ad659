#include "game/save/preferences.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"

namespace quorvale::game {

std::string Preferences::GetSaveData(const platform::PreferenceStore& store) {
  json::Json map = json::Json::object();
  for (std::string_view key : SAVE_KEYS) {
    if (key == SUBSCRIPTION_DAY_REWARD_TIME) {
      map[std::string(key)] = store.GetString(key, "");
    } else {
      map[std::string(key)] = store.GetInt(key, 0);
    }
  }
  return json::Dump(map);
}

namespace {

std::optional<int32_t> ParseInt(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || ptr != end) {
    return std::nullopt;
  }
  return value;
}

// The value's text form: a string as it stands, anything else as JSON.
std::string TextForm(const json::Json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

void Preferences::SetSaveData(platform::PreferenceStore& store, std::string_view mapText) {
  if (mapText.empty()) {
    return;
  }
  auto map = json::Parse(mapText, "settings");
  if (!map || !map->is_object()) {
    return;
  }
  for (std::string_view key : SAVE_KEYS) {
    auto it = map->find(key);
    if (it == map->end() || it->is_null()) {
      continue;
    }
    const std::string text = TextForm(*it);
    if (key == SUBSCRIPTION_DAY_REWARD_TIME) {
      store.SetString(key, text);
      continue;
    }
    if (auto value = ParseInt(text)) {
      // The map carries 0 for a player who never bought; that must neither create the key nor undo a purchase
      // recorded on this device.
      if (key == UniquePurchaseUser && *value <= 0) {
        continue;
      }
      store.SetInt(key, *value);
    } else {
      log::Warn("Setting {} ignored: \"{}\" is not an integer", key, text);
    }
  }
}

}  // namespace quorvale::game
