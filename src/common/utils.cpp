/*
 * Gathers stateless helpers for choosing the player identity, drawing random codes, wording a
 * remaining time and splitting a query string. The random overload without a generator seeds one
 * and passes it to the other, so both draw the same way. The query parser cuts the text into
 * pieces first and then unescapes each key and value through Unescape, which relies on HexDigit to
 * tell a real escape from a stray percent sign.
 */
#include "common/utils.h"

#include <cstdint>
#include <optional>

#include <fmt/core.h>

#include "base/log.h"
#include "common/epoch.h"

namespace quorvale::common {

namespace {

constexpr std::string_view TEST_PLAYER_ID = "TestPlayerID";

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return std::nullopt;
}

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
      continue;
    }
    // Both digits must lie inside the text, so "%4" at the end is copied as it stands, while "%41"
    // becomes "A".
    if (c == '%' && i + 2 < text.size()) {
      const auto high = HexDigit(text[i + 1]);
      const auto low = HexDigit(text[i + 2]);
      if (high && low) {
        out.push_back(static_cast<char>((*high << 4) | *low));
        i += 2;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string Utils::DeviceId(const platform::GameServices& services, const platform::PreferenceStore& store) {
  std::string playerId = services.PlayerId();
  log::Info("Cloud.PlayerID {}", playerId);
  // The test id counts as no id, so the stored one is used in its place.
  if (!playerId.empty() && playerId != TEST_PLAYER_ID) {
    return playerId;
  }
  return store.GetString(DEVICE_ID_KEY, "-");
}

std::string Utils::RandomString(int length) {
  Random random(Random::EntropySeed());
  return RandomString(length, random);
}

std::string Utils::RandomString(int length, Random& random) {
  std::string out;
  if (length <= 0) {
    return out;
  }
  out.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    out.push_back(RANDOM_ALPHABET[random.Below(static_cast<uint32_t>(RANDOM_ALPHABET.size()))]);
  }
  return out;
}

std::string Utils::GetStringTime(int date, const platform::Localization& localization) {
  const int64_t span = static_cast<int64_t>(date) - Epoch::Current();
  // A span of 104400 seconds gives 1 day and 29 % 24 = 5 hours. A zero or negative span fails the
  // three tests below and reaches the seconds line.
  const int64_t days = span / 86400;
  const int64_t hours = span / 3600 % 24;
  const int64_t minutes = span / 60 % 60;
  const int64_t seconds = span % 60;
  if (days > 0) {
    return fmt::format("{}{} {}{}", days, localization.Get("Colonists/DayShort"), hours,
                       localization.Get("Colonists/HourShort"));
  }
  if (hours > 0) {
    return fmt::format("{}{} {}{}", hours, localization.Get("Colonists/HourShort"), minutes,
                       localization.Get("Colonists/MinuteShort"));
  }
  if (minutes > 0) {
    return fmt::format("{}{} {}{}", minutes, localization.Get("Colonists/MinuteShort"), seconds,
                       localization.Get("Colonists/SecondShort"));
  }
  return fmt::format("{}{}", seconds, localization.Get("Colonists/SecondShort"));
}

std::map<std::string, std::string> Utils::GetRequestParameters(std::string_view parametersString) {
  std::map<std::string, std::string> parameters;
  std::size_t start = 0;
  // Equality lets a trailing separator yield one last empty piece, which is skipped; substr at
  // exactly the size is valid.
  while (start <= parametersString.size()) {
    const std::size_t end = parametersString.find_first_of("?&", start);
    const std::string_view piece =
        parametersString.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!piece.empty()) {
      const std::size_t equals = piece.find('=');
      std::string_view key = piece.substr(0, equals);
      std::string_view value;
      if (equals != std::string_view::npos) {
        value = piece.substr(equals + 1);
        value = value.substr(0, value.find('='));
      }
      // Unescaping after the split keeps an escaped separator inside its value: "a=1%262" gives a
      // -> "1&2".
      parameters[Unescape(key)] = Unescape(value);
    }
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  return parameters;
}

}  // namespace quorvale::common
