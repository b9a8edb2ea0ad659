/*
 * Lists, exports, reads or writes entries of a profile's preference store from a shell. RunPrefs
 * first sorts options from plain arguments, then checks the verb and its argument count, and only
 * then opens the store, so a wrong verb or count never touches it. The type names that TypeName
 * gives are the ones ParseValue accepts, which lets set reuse the kind of a stored value. Wrong
 * usage exits with 2, a failed read or write with 1.
 */
#include "tools/prefs_command.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "platform/fs/profile_folder.h"
#include "platform/sqlite/sqlite_preference_store.h"

namespace quorvale::tool {

namespace {

using platform::PrefValue;

// The indexes follow the order of PrefValue's alternatives, so reordering that variant would
// mislabel values without a compile error.
const char* TypeName(const PrefValue& value) {
  switch (value.index()) {
    case 0:
      return "string";
    case 1:
      return "int";
    default:
      return "float";
  }
}

json::Json ToJson(const PrefValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    return *text;
  }
  if (const auto* number = std::get_if<int32_t>(&value)) {
    return *number;
  }
  return std::get<float>(value);
}

void PrintUsage() {
  std::cerr << "usage: quorvale-tool " << PREFS_USAGE << "\n";
}

std::optional<PrefValue> ParseValue(std::string_view text, std::string_view type) {
  if (type == "string") {
    return PrefValue(std::string(text));
  }
  if (type == "int") {
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
      return std::nullopt;
    }
    return PrefValue(value);
  }
  // Any type other than string and int is read as a float. stof throws on text that isn't a number
  // or is out of range, and stops early on 1.5x, where used is 3 and the size 4.
  try {
    std::size_t used = 0;
    const float value = std::stof(std::string(text), &used);
    if (used != text.size()) {
      return std::nullopt;
    }
    return PrefValue(value);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

int RunPrefs(int argc, char** argv) {
  std::vector<std::string_view> positional;
  std::filesystem::path profile = platform::DefaultProfileFolder();
  std::string type;
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A trailing --profile with no folder after it becomes a plain argument, so list --profile
    // counts two and ends in the usage message.
    if (arg == "--profile" && i + 1 < argc) {
      profile = argv[++i];
    } else if (arg == "--int" || arg == "--float" || arg == "--string") {
      type = std::string(arg.substr(2));
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty()) {
    PrintUsage();
    return 2;
  }
  const std::string_view verb = positional[0];
  const bool known = (verb == "list" || verb == "export") ? positional.size() == 1
                     : verb == "get"                      ? positional.size() == 2
                     : verb == "set"                      ? positional.size() == 3
                                                          : false;
  if (!known) {
    PrintUsage();
    return 2;
  }
  auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
  if (!store) {
    std::cerr << "prefs: cannot open the store in " << profile << "\n";
    return 1;
  }

  if (verb == "list" || verb == "export") {
    json::Json out = verb == "list" ? json::Json::array() : json::Json::object();
    for (const auto& key : store->Keys()) {
      auto value = store->Get(key);
      if (!value) {
        continue;
      }
      if (verb == "list") {
        out.push_back(json::Json{{"key", key}, {"type", TypeName(*value)}});
      } else {
        out[key] = ToJson(*value);
      }
    }
    // Stored text may hold bytes that aren't valid UTF-8. The replace handler substitutes them,
    // where the default one would throw.
    std::cout << out.dump(2, ' ', false, json::Json::error_handler_t::replace) << "\n";
    return 0;
  }

  const std::string_view key = positional[1];
  if (verb == "get") {
    auto value = store->Get(key);
    if (!value) {
      std::cerr << "prefs: no key " << key << "\n";
      return 1;
    }
    // Text is printed raw, without the quotes and escapes JSON would add.
    if (const auto* text = std::get_if<std::string>(&*value)) {
      std::cout << *text << "\n";
    } else {
      std::cout << ToJson(*value).dump() << "\n";
    }
    return 0;
  }

  // set: the value keeps the kind the key already has, unless one is asked for; a new key is text.
  if (type.empty()) {
    auto existing = store->Get(key);
    type = existing ? TypeName(*existing) : "string";
  }
  auto value = ParseValue(positional[2], type);
  if (!value) {
    std::cerr << "prefs: \"" << positional[2] << "\" is not a " << type << "\n";
    return 1;
  }
  store->Set(key, std::move(*value));
  // Exit code 0 is given only after the flush has succeeded, not as soon as the value is set.
  if (!store->Flush()) {
    std::cerr << "prefs: the store could not be written\n";
    return 1;
  }
  return 0;
}

}  // namespace quorvale::tool
