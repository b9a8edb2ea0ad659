#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quorvale::keys {

// Every key the game keeps in the preference store, spelled once. Owners name their keys after these; the registry
// below adds each key's kind and the default its reader falls back to when the key is missing.

inline constexpr std::string_view BUILDS = "builds";
inline constexpr std::string_view SAVE_DATE_AD_INF = "SAVE_DATE_AD_INF";
inline constexpr std::string_view ROADS = "roads";
inline constexpr std::string_view HARVESTS = "harvests";
inline constexpr std::string_view ROUTE_SPEEDS = "routeSpeeds";
inline constexpr std::string_view ROUTE_SPEEDS_COUNT = "routeSpeedsCount";
inline constexpr std::string_view COLONISTS = "colonists";
inline constexpr std::string_view GLOBAL_RESOURCES = "global_resources";
inline constexpr std::string_view PROFILE = "profile";
inline constexpr std::string_view LAST_DATE = "last_date";
inline constexpr std::string_view SPECIAL_OFFERS = "special_offers";
inline constexpr std::string_view SPECIAL_OFFER_TIMER = "SPECIAL_OFFER_TIMER";
inline constexpr std::string_view SPECIAL_OFFER_ADDED_TIME = "SPECIAL_OFFER_ADDED_TIME";
inline constexpr std::string_view CURRENT_SPECIAL_OFFER = "CURRENT_SPECIAL_OFFER";
inline constexpr std::string_view LAST_SPECIAL_OFFER = "LAST_SPECIAL_OFFER";
inline constexpr std::string_view SUBSCRIPTION_DAY_REWARD_TIME = "SUBSCRIPTION_DAY_REWARD_TIME";
inline constexpr std::string_view SUBSCRIPTION = "Subscription";
inline constexpr std::string_view BONUS_BANKS_SHOWN = "BONUS_BANKS_SHOWN";
inline constexpr std::string_view RANDOM_AD_TIMER = "RANDOM_AD_TIMER";
inline constexpr std::string_view UNIQUE_PURCHASE = "Unique_PU";
inline constexpr std::string_view SAVE_DATE_AD_ROUTE = "SAVE_DATE_AD_ROUTE";
inline constexpr std::string_view SAVE_DATE_AD_HARVEST = "SAVE_DATE_AD_HARVEST";
// What buildings and routes made, carried and used, minute by minute; a record of its own that no peer reads.
inline constexpr std::string_view PRODUCTION_STATS = "production_stats";
inline constexpr std::string_view SHOP_AD_SIMPLE_COMPONENT_TIME = "SHOP_AD_SIMPLE_COMPONENT_TIME";
inline constexpr std::string_view TUTORIAL = "Tutorial";
inline constexpr std::string_view TUTORIAL_ROAD = "TutorialRoad";
inline constexpr std::string_view FIRST_RUN = "FirstRun";
inline constexpr std::string_view DEVICE_ID = "DeviceId";
inline constexpr std::string_view REFERRER_URL = "ReferrerUrl";
inline constexpr std::string_view SOUND = "sound";
inline constexpr std::string_view MUSIC = "music";
inline constexpr std::string_view NOTIFY = "notify";
inline constexpr std::string_view PROGRESS = "progress";
inline constexpr std::string_view SESSION = "session";
inline constexpr std::string_view START_DATE = "startDate";
inline constexpr std::string_view ELAPSED_DAYS = "elapsedDays";
inline constexpr std::string_view LEVEL_TIME_SPENT = "level_time_spent";
inline constexpr std::string_view TIME = "time";
// Local games kept before a download replaced them.
inline constexpr std::string_view SAVE_BACKUPS = "save_backups";

// Families of keys: the prefix followed by a name (a tutorial step, a store product).
inline constexpr std::string_view TUTORIAL_STEPS_PREFIX = "TutorialSteps";
inline constexpr std::string_view PRICE_PREFIX = "Price_";
inline constexpr std::string_view TUTORIAL_STEPS_ROUTE_SCROLL = "TutorialStepsROUTE_SCROLL";

enum class Kind { Text, Int, Float };

struct StoredKey {
  std::string_view name;
  Kind kind;
  // The reader's fallback when the key is missing: the text for Text keys, the number for Int and Float keys. An
  // empty text means the owner keeps its authored or built-in state.
  std::string_view defaultText;
  int32_t defaultNumber;
  // True for a family: `name` is a prefix that a step or product name completes.
  bool prefix = false;
};

inline constexpr auto REGISTRY = std::to_array<StoredKey>({
    {BUILDS, Kind::Text, "[]", 0},
    {SAVE_DATE_AD_INF, Kind::Int, "", 0},
    {ROADS, Kind::Text, "[]", 0},
    {HARVESTS, Kind::Text, "[]", 0},
    {ROUTE_SPEEDS, Kind::Text, "[]", 0},
    {ROUTE_SPEEDS_COUNT, Kind::Int, "", 10},
    {COLONISTS, Kind::Text, "[]", 0},
    {GLOBAL_RESOURCES, Kind::Text, "", 0},
    {PROFILE, Kind::Text, "", 0},
    {LAST_DATE, Kind::Int, "", 0},
    {SPECIAL_OFFERS, Kind::Text, "", 0},
    {SPECIAL_OFFER_TIMER, Kind::Int, "", -1},
    {SPECIAL_OFFER_ADDED_TIME, Kind::Int, "", 0},
    {CURRENT_SPECIAL_OFFER, Kind::Int, "", -1},
    {LAST_SPECIAL_OFFER, Kind::Int, "", -1},
    {SUBSCRIPTION_DAY_REWARD_TIME, Kind::Text, "1970-01-01", 0},
    {SUBSCRIPTION, Kind::Int, "", 0},
    {BONUS_BANKS_SHOWN, Kind::Int, "", 0},
    {PRICE_PREFIX, Kind::Text, "", 0, true},
    {RANDOM_AD_TIMER, Kind::Int, "", -1},
    {UNIQUE_PURCHASE, Kind::Int, "", -1},
    {SAVE_DATE_AD_ROUTE, Kind::Int, "", 0},
    {SAVE_DATE_AD_HARVEST, Kind::Int, "", 0},
    {PRODUCTION_STATS, Kind::Text, "", 0},
    {SHOP_AD_SIMPLE_COMPONENT_TIME, Kind::Int, "", 0},
    {TUTORIAL, Kind::Int, "", 0},
    {TUTORIAL_ROAD, Kind::Int, "", 0},
    {TUTORIAL_STEPS_PREFIX, Kind::Int, "", 0, true},
    {FIRST_RUN, Kind::Int, "", 1},
    {DEVICE_ID, Kind::Text, "-", 0},
    {REFERRER_URL, Kind::Text, "", 0},
    {SOUND, Kind::Int, "", 1},
    {MUSIC, Kind::Int, "", 1},
    {NOTIFY, Kind::Int, "", 1},
    {PROGRESS, Kind::Int, "", 0},
    {SESSION, Kind::Int, "", 0},
    {START_DATE, Kind::Int, "", 0},
    {ELAPSED_DAYS, Kind::Int, "", 0},
    {LEVEL_TIME_SPENT, Kind::Int, "", 0},
    {TIME, Kind::Float, "", 0},
    {SAVE_BACKUPS, Kind::Text, "", 0},
});

// The registry's entry for a stored key (a family's for a prefixed one); null for a key the game does not know.
constexpr const StoredKey* Find(std::string_view key) {
  for (const StoredKey& entry : REGISTRY) {
    if (entry.prefix ? key.starts_with(entry.name) && key.size() > entry.name.size() : key == entry.name) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace quorvale::keys
