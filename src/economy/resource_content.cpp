/*
 * Turns authored JSON into global resource records, all or nothing: one bad entry rejects the
 * whole text. LoadAuthoredGlobalResources fetches the text and hands it to
 * GlobalResourcesFromText, which parses it, fills each record through ReadAuthoredResource and
 * then checks the set of names. Error text grows on its way out: the small readers name the
 * member, ReadAuthoredResource puts the resource in front, and the outermost function adds the
 * source and logs the result once.
 */
#include "economy/resource_content.h"

#include <set>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "platform/data_files.h"

namespace quorvale::economy {

namespace {

constexpr std::string_view kGlobalResourcesPath = "content/global_resources";

std::string Quoted(std::string_view name) {
  return fmt::format("\"{}\"", name);
}

// Each reader leaves `target` alone when the member is missing and fails when it has another JSON type.
bool ReadString(const json::Json& entry, std::string_view key, std::string& target, std::string& error) {
  if (!entry.contains(key)) {
    return true;
  }
  auto value = json::GetString(entry, key);
  if (!value) {
    error = fmt::format("{} must be a string", Quoted(key));
    return false;
  }
  target = *value;
  return true;
}

bool ReadBool(const json::Json& entry, std::string_view key, bool& target, std::string& error) {
  if (!entry.contains(key)) {
    return true;
  }
  auto value = json::GetBool(entry, key);
  if (!value) {
    error = fmt::format("{} must be true or false", Quoted(key));
    return false;
  }
  target = *value;
  return true;
}

bool ReadCount(const json::Json& entry, std::string_view key, int32_t& target, std::string& error) {
  if (!entry.contains(key)) {
    return true;
  }
  auto value = json::GetInt(entry, key);
  // A negative number gets the same message as a wrong type, since both fall outside the range it
  // states.
  if (!value || *value < 0) {
    error = fmt::format("{} must be a whole number from 0 to 2147483647", Quoted(key));
    return false;
  }
  target = *value;
  return true;
}

}  // namespace

// Works in two stages: every member is checked into a local first, and the setters run only when
// all have passed. A failed entry therefore leaves `resource` as it was. The name is read before
// the rest because later messages quote it.
bool ReadAuthoredResource(const json::Json& entry, Resource& resource, std::string& error) {
  if (!entry.is_object()) {
    error = "a resource entry is not an object";
    return false;
  }
  auto name = json::GetString(entry, "name");
  if (!name || name->empty()) {
    error = "a resource entry has no \"name\" (a non-empty string)";
    return false;
  }
  auto fail = [&](const std::string& why) {
    error = fmt::format("resource \"{}\": {}", *name, why);
    return false;
  };
  auto title = json::GetString(entry, "title");
  if (!title) {
    return fail("\"title\" (a localization term) is missing or not a string");
  }
  auto typeName = json::GetString(entry, "type");
  auto type = typeName ? ParseResourceType(*typeName) : std::nullopt;
  // ALL is refused even if the parser accepts the word, because a record must have one concrete
  // type.
  if (!type || *type == ResourceType::ALL) {
    return fail("\"type\" must be \"LIQUID\", \"SOLID\" or \"LOOSE\"");
  }

  // The locals start from the record's present values, so a missing member keeps its default; a
  // plain Resource without "capacity" stays at 50. The object name falls back to the entry's own
  // name instead.
  int32_t capacity = resource.Capacity();
  int32_t priceHour = resource.PriceInfinityHour();
  int32_t priceDay = resource.PriceInfinityDay();
  bool infinity = resource.Infinity();
  bool visible = resource.Visible();
  std::string sprite = resource.Sprite();
  std::string objectName = *name;
  std::string why;
  // The chain stops at the first failure, so `why` describes that member alone.
  if (!ReadCount(entry, "capacity", capacity, why) || !ReadCount(entry, "priceInfinityHour", priceHour, why) ||
      !ReadCount(entry, "priceInfinityDay", priceDay, why) || !ReadBool(entry, "infinity", infinity, why) ||
      !ReadBool(entry, "visible", visible, why) || !ReadString(entry, "sprite", sprite, why) ||
      !ReadString(entry, "objectName", objectName, why)) {
    return fail(why);
  }
  float buyPrice = resource.BuyPrice();
  if (entry.contains("buyPrice")) {
    auto price = json::GetNumber(entry, "buyPrice");
    // Written as a negated >= so that NaN, which fails every ordered comparison, is refused too.
    if (!price || !(*price >= 0.0) || *price > 1e6) {
      return fail("\"buyPrice\" must be a number from 0 to 1000000");
    }
    buyPrice = static_cast<float>(*price);
  }

  // Nothing from here on can reject the entry.
  resource.SetName(*name);
  resource.SetTitle(*title);
  resource.SetType(*type);
  resource.SetCapacity(capacity);
  resource.SetBuyPrice(buyPrice);
  resource.SetPriceInfinityHour(priceHour);
  resource.SetPriceInfinityDay(priceDay);
  resource.SetInfinity(infinity);
  resource.SetVisible(visible);
  resource.SetSprite(std::move(sprite));
  resource.SetObjectName(std::move(objectName));
  return true;
}

std::optional<GlobalResourceList> GlobalResourcesFromText(std::string_view text, std::string_view what,
                                                          std::string* error) {
  // Returns an empty optional so that each check can log, report and leave in a single return
  // statement.
  auto fail = [&](const std::string& why) -> std::optional<GlobalResourceList> {
    std::string message = fmt::format("Content error in {}: {}", what, why);
    log::Error("{}", message);
    if (error != nullptr) {
      *error = message;
    }
    return std::nullopt;
  };
  auto root = json::Parse(text, what);
  if (!root) {
    return fail("not readable JSON (see the line above)");
  }
  if (!root->is_object() || !root->contains("globalResources") || !(*root)["globalResources"].is_array()) {
    return fail("expected an object with a \"globalResources\" array");
  }
  GlobalResourceList out;
  // The transparent comparator lets the lookup of required names below take a string_view without
  // building a string.
  std::set<std::string, std::less<>> names;
  for (const auto& entry : (*root)["globalResources"]) {
    auto resource = std::make_unique<GlobalResource>();
    std::string why;
    if (!ReadAuthoredResource(entry, *resource, why)) {
      return fail(why);
    }
    // Read after the common members so that the error can quote the name already stored in the
    // record. Without the member the record keeps its own default, whatever "capacity" says.
    int32_t defaultCapacity = resource->DefaultCapacity();
    if (!ReadCount(entry, "defaultCapacity", defaultCapacity, why)) {
      return fail(fmt::format("resource \"{}\": {}", resource->Name(), why));
    }
    resource->SetDefaultCapacity(defaultCapacity);
    // insert reports false for a name already in the set. A second entry fails the load instead of
    // replacing the first, and this must run before the move below empties `resource`.
    if (!names.insert(resource->Name()).second) {
      return fail(fmt::format("resource \"{}\" is listed twice", resource->Name()));
    }
    out.push_back(std::move(resource));
  }
  // Checked after the loop because the required entries may stand anywhere in the array.
  for (std::string_view required :
       {GlobalResource::NAME_PEOPLE, GlobalResource::NAME_ELECTRICITY, GlobalResource::NAME_BANKS}) {
    if (!names.contains(required)) {
      return fail(fmt::format("the global resource \"{}\" is missing", required));
    }
  }
  return out;
}

std::optional<GlobalResourceList> LoadAuthoredGlobalResources(const platform::DataFiles& files, std::string* error) {
  auto text = files.ReadText(kGlobalResourcesPath);
  if (!text) {
    std::string message = fmt::format("Content error in {}: the file is missing", kGlobalResourcesPath);
    log::Error("{}", message);
    if (error != nullptr) {
      *error = message;
    }
    return std::nullopt;
  }
  // The path doubles as the source name in error messages.
  return GlobalResourcesFromText(*text, kGlobalResourcesPath, error);
}

}  // namespace quorvale::economy
