#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvale::game {

// The saved game as it travels to and from the save server. Sub-records whose owners keep their own stored form
// (vehicles, route speed-ups, colonists, offers, global resources, the settings map, the profile) are carried as
// their JSON text, exactly as the owner stores it, so this record never needs to know their shapes.

struct BonusResource {
  std::string Name;
  int32_t Count = 0;
};

struct BonusHarvest {
  std::string Name;
  int32_t Tier = 0;
};

struct NetworkBonus {
  std::optional<std::vector<BonusResource>> resources;
  std::optional<std::vector<BonusHarvest>> harvests;
  std::string textEn;
  std::string textRu;
  std::string textDe;
};

struct Auth {
  std::optional<std::string> Facebook;
  std::optional<std::string> Google;
  std::optional<std::string> Apple;
};

struct NetworkSave {
  std::string deviceId;
  std::string builds = "[]";  // the whole "builds" text, embedded as a string
  std::optional<NetworkBonus> bonus;
  std::string harvests = "[]";  // JSON array text
  std::string roads;            // the "roads" text in the compressed form
  std::string globalResources = "[]";
  // The three lists below are null in a downloaded record that does not carry them.
  std::optional<std::string> routeSpeeds = "[]";
  int32_t routeSpeedsCount = 10;
  std::optional<std::string> paidColonists = "[]";
  std::optional<std::string> specialOffers = "[]";
  std::string settings = "{}";         // JSON object text
  std::optional<std::string> profile;  // JSON object text; null when the record carries none
  bool subscription = false;

  std::string ToJsonText() const;
};

struct NetworkLoad : NetworkSave {
  std::string _id;
  int32_t serverTime = 0;
  int32_t date = 0;
  std::optional<Auth> auth;

  // A record with only its identifier, for a player who starts afresh.
  static NetworkLoad FromId(std::string id);
  // A server answer. Null when the text is not a JSON object (logged). Members of the wrong type are logged and
  // keep their defaults, so one bad member cannot cost the player the rest of the game.
  static std::optional<NetworkLoad> FromJsonText(std::string_view text);
  std::string ToJsonText() const;
};

}  // namespace quorvale::game
