/*
 * Guards, reads and writes JSON text. Parsing checks the size, then scans the raw characters for
 * depth, and only then builds a tree, so the recursive tree code never meets text over the limits.
 * Writing goes through Dump or through the append functions, which extend a caller's string piece
 * by piece. The typed getters share one lookup and answer an absent member, a wrong type and a
 * non-object alike with an empty optional.
 */
#include "base/json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/log.h"

namespace quorvale::json {

// Counts brackets without matching their kinds, as syntax is left to the parser. The text ["]",{}]
// gives 2, because the bracket inside the string is skipped.
int NestingDepth(std::string_view text, int stopAbove) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string, while the quote after an escaped backslash does.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          // With stopAbove at 96 the scan ends on the 97th open level, so a result above the limit
          // says only "too deep", not the full depth.
          if (deepest > stopAbove) {
            return deepest;
          }
        }
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

bool WithinLimits(std::string_view text, std::string_view what, const Limits& limits) {
  if (text.size() > limits.maxBytes) {
    log::Warn("JSON {} refused: {} bytes is over the limit of {}", what, text.size(), limits.maxBytes);
    return false;
  }
  if (NestingDepth(text, limits.maxDepth) > limits.maxDepth) {
    log::Warn("JSON {} refused: nested deeper than {}", what, limits.maxDepth);
    return false;
  }
  return true;
}

std::optional<Json> Parse(std::string_view text, std::string_view what, const Limits& limits) {
  if (!WithinLimits(text, what, limits)) {
    return std::nullopt;
  }
  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a syntax error comes back as a discarded value, which has to be caught
  // here before anyone uses it.
  if (value.is_discarded()) {
    log::Warn("JSON {} is malformed", what);
    return std::nullopt;
  }
  return value;
}

std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AppendString(std::string& out, std::string_view text) {
  // Names and terms are plain ASCII; anything needing an escape or a UTF-8 check takes the tree's own writer, which
  // is slow but the same by construction.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      // Nothing has been appended yet, so Dump can write the whole text, quotes included.
      out += Dump(Json(std::string(text)));
      return;
    }
  }
  out += '"';
  out.append(text);
  out += '"';
}

void AppendInt(std::string& out, int64_t value) {
  // The longest int64_t takes 20 characters with its minus sign, so the conversion cannot run out
  // of room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendFloat(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // The tree's writer formats numbers with this routine; calling it keeps every digit and exponent form the same.
  char buffer[64];
  const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}

namespace {

const Json* Member(const Json& object, std::string_view key) {
  if (!object.is_object()) {
    return nullptr;
  }
  // The returned pointer leads into the object itself and holds only while that object lives
  // unchanged.
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

std::optional<int32_t> GetInt(const Json& object, std::string_view key) {
  const Json* member = Member(object, key);
  if (member == nullptr) {
    return std::nullopt;
  }
  // True for signed and unsigned integers alike; 5.0 is held as a float and is refused.
  if (member->is_number_integer()) {
    auto wide = member->get<int64_t>();
    // 18446744073709551615 would become -1 in wide and pass the range check below, so such values
    // are turned away first.
    if (member->is_number_unsigned() && member->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
      return std::nullopt;
    }
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<int32_t>(wide);
  }
  return std::nullopt;
}

std::optional<double> GetNumber(const Json& object, std::string_view key) {
  const Json* member = Member(object, key);
  if (member == nullptr || !member->is_number()) {
    return std::nullopt;
  }
  return member->get<double>();
}

std::optional<bool> GetBool(const Json& object, std::string_view key) {
  const Json* member = Member(object, key);
  if (member == nullptr || !member->is_boolean()) {
    return std::nullopt;
  }
  return member->get<bool>();
}

std::optional<std::string> GetString(const Json& object, std::string_view key) {
  const Json* member = Member(object, key);
  if (member == nullptr || !member->is_string()) {
    return std::nullopt;
  }
  return member->get<std::string>();
}

}  // namespace quorvale::json
