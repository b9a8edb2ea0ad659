#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/random.h"
#include "common/stored_keys.h"
#include "platform/game_services.h"
#include "platform/localization.h"
#include "platform/preference_store.h"

namespace quorvale::common {

class Utils {
 public:
  static constexpr std::string_view RANDOM_ALPHABET = "ABCDEFGHIJKLMNPQRSTUVWXYZ123456789";
  static constexpr std::string_view DEVICE_ID_KEY = keys::DEVICE_ID;

  // The player identity sent with every server request: the platform player id, else the stored device id ("-").
  static std::string DeviceId(const platform::GameServices& services, const platform::PreferenceStore& store);
  static bool IsEditor() { return false; }

  // A negative length gives an empty text. The overload without a generator seeds a fresh one from entropy.
  static std::string RandomString(int length);
  static std::string RandomString(int length, Random& random);

  // Time left until `date` (Unix seconds) as "1d 5h", "2h 10m", "1m 30s" or "45s" with the translated suffixes.
  // The parts are those of the signed span, truncated toward zero, so a past date reads as "-30s" or "0s".
  static std::string GetStringTime(int date, const platform::Localization& localization);

  // Parses "?a=1&b=&c" into a -> "1", b -> "", c -> "". Keys and values are unescaped as form-encoded query text:
  // "%XX" becomes its byte and "+" a space; a malformed "%" escape stays as written. When a key occurs twice the
  // later value wins. A piece "a=1=2" keeps only "1", the text up to the second "=".
  static std::map<std::string, std::string> GetRequestParameters(std::string_view parametersString);

  // The first key (in the map's order) whose value equals `value`, or an empty key when none does.
  template <typename Map, typename Value>
  static typename Map::key_type KeyByValue(const Map& map, const Value& value) {
    for (const auto& [key, mapped] : map) {
      if (mapped == value) {
        return key;
      }
    }
    return typename Map::key_type{};
  }
};

}  // namespace quorvale::common
