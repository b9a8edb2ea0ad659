#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/stored_keys.h"
#include "platform/preference_store.h"

namespace quorvale::game {

// The store keys that travel inside the saved-game record as its "settings" map.
class Preferences {
 public:
  static constexpr std::string_view SPECIAL_OFFER_TIMER = keys::SPECIAL_OFFER_TIMER;
  static constexpr std::string_view SPECIAL_OFFER_ADDED_TIME = keys::SPECIAL_OFFER_ADDED_TIME;
  static constexpr std::string_view CURRENT_SPECIAL_OFFER = keys::CURRENT_SPECIAL_OFFER;
  static constexpr std::string_view SUBSCRIPTION_DAY_REWARD_TIME = keys::SUBSCRIPTION_DAY_REWARD_TIME;
  static constexpr std::string_view LAST_SPECIAL_OFFER = keys::LAST_SPECIAL_OFFER;
  static constexpr std::string_view RANDOM_AD_TIMER = keys::RANDOM_AD_TIMER;
  static constexpr std::string_view BONUS_BANKS_SHOWN = keys::BONUS_BANKS_SHOWN;
  static constexpr std::string_view UniquePurchaseUser = "Unique_PU";

  // In the order the map is written.
  static constexpr std::array<std::string_view, 8> SAVE_KEYS = {
      SPECIAL_OFFER_TIMER, SPECIAL_OFFER_ADDED_TIME, CURRENT_SPECIAL_OFFER, SUBSCRIPTION_DAY_REWARD_TIME,
      LAST_SPECIAL_OFFER,  RANDOM_AD_TIMER,          BONUS_BANKS_SHOWN,     UniquePurchaseUser};

  // The settings map as JSON object text; missing integers read 0 and a missing reward date reads "".
  static std::string GetSaveData(const platform::PreferenceStore& store);
  // Applies a settings map given as JSON text. "null", an empty text or a non-object changes nothing; keys absent
  // from the map are left alone; an integer key whose value is not an integer is skipped with a log line.
  // Does not flush.
  static void SetSaveData(platform::PreferenceStore& store, std::string_view mapText);
};

}  // namespace quorvale::game
