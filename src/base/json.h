#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quorvale::json {

// Members keep their insertion order, so records are written in declaration order.
using Json = nlohmann::ordered_json;

struct Limits {
  std::size_t maxBytes = 64u << 20;
  // nlohmann's copy, dump and destructor recurse once per level; this keeps them far from the stack's end.
  int maxDepth = 96;
};

// The one door for text from outside (stored records, content, server answers). Refuses, before building anything,
// a text larger or more deeply nested than the limits, and any malformed text; each refusal is logged with `what`
// (the key or file it came from). Never throws.
std::optional<Json> Parse(std::string_view text, std::string_view what, const Limits& limits = {});

// The checks Parse makes before building anything, for a reader that streams the text instead: false (logged) when
// the text is larger or more deeply nested than the limits.
bool WithinLimits(std::string_view text, std::string_view what, const Limits& limits = {});

// Depth of the deepest array or object in the text (strings skipped), stopping early once `stopAbove` is passed.
int NestingDepth(std::string_view text, int stopAbove);

// Compact text. Invalid UTF-8 in strings is replaced rather than thrown on.
std::string Dump(const Json& value);

// Pieces of compact text, each exactly what Dump writes for that value, for writers that stream a record instead of
// building a tree of it. A float is written as the double it converts to, as the tree holds it.
void AppendString(std::string& out, std::string_view text);
void AppendInt(std::string& out, int64_t value);
void AppendFloat(std::string& out, double value);
inline void AppendBool(std::string& out, bool value) {
  out += value ? "true" : "false";
}

// Typed reads that never throw: the member must exist and have the right JSON type.
std::optional<int32_t> GetInt(const Json& object, std::string_view key);
std::optional<double> GetNumber(const Json& object, std::string_view key);
std::optional<bool> GetBool(const Json& object, std::string_view key);
std::optional<std::string> GetString(const Json& object, std::string_view key);

}  // namespace quorvale::json
