/*
 * Writes resource records as JSON and reads the stored part of them back. ToJson builds a tree
 * while AppendJson appends text straight to a string; both give a record the same members, so a
 * change to one belongs in the other. Reading takes back only name, count, capacity, visibility
 * and infinity date, and ignores the other written members. Absent slots are written as null and
 * read as empty optionals, which keeps list positions intact.
 */
#include "economy/resource_json.h"

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "platform/localization.h"

namespace quorvale::economy {

json::Json ToJson(const Resource& resource, const platform::Localization& localization) {
  json::Json out = json::Json::object();
  // The check is on the object's dynamic type, so a global record gets its extra member even when
  // it arrives as a plain Resource.
  if (const auto* global = dynamic_cast<const GlobalResource*>(&resource)) {
    out["DefaultCapacity"] = global->DefaultCapacity();
  }
  out["Name"] = resource.Name();
  out["Count"] = resource.Count();
  out["Capacity"] = resource.Capacity();
  // The nested braces make an object with one member, {"mTerm": "Resource/Stone"}, not a bare
  // string.
  out["Title"] = json::Json{{"mTerm", resource.Title()}};
  // Depends on the language in use, so the same record can give different text.
  out["TypeTitle"] = resource.TypeTitle(localization);
  out["Visible"] = resource.Visible();
  out["InfinityDate"] = resource.InfinityDate();
  // Differs from "Name" above only in case: this one is the object name, which carries "(Clone)"
  // on copies.
  out["name"] = resource.ObjectName();
  out["hideFlags"] = 0;
  return out;
}

json::Json ToJson(const ResourceList& resources, const platform::Localization& localization) {
  json::Json out = json::Json::array();
  for (const auto& resource : resources) {
    out.push_back(resource ? ToJson(*resource, localization) : json::Json(nullptr));
  }
  return out;
}

json::Json ToJson(const GlobalResourceList& resources, const platform::Localization& localization) {
  json::Json out = json::Json::array();
  for (const auto& resource : resources) {
    out.push_back(resource ? ToJson(*resource, localization) : json::Json(nullptr));
  }
  return out;
}

// The commas and braces sit inside the literals, so the branch below also decides which member
// opens the object. A new member must bring its own leading comma.
void AppendJson(std::string& out, const Resource& resource, const platform::Localization& localization) {
  if (const auto* global = dynamic_cast<const GlobalResource*>(&resource)) {
    out += R"({"DefaultCapacity":)";
    json::AppendInt(out, global->DefaultCapacity());
    out += R"(,"Name":)";
  } else {
    out += R"({"Name":)";
  }
  json::AppendString(out, resource.Name());
  out += R"(,"Count":)";
  json::AppendInt(out, resource.Count());
  out += R"(,"Capacity":)";
  json::AppendInt(out, resource.Capacity());
  out += R"(,"Title":{"mTerm":)";
  json::AppendString(out, resource.Title());
  out += R"(},"TypeTitle":)";
  json::AppendString(out, resource.TypeTitle(localization));
  out += R"(,"Visible":)";
  json::AppendBool(out, resource.Visible());
  out += R"(,"InfinityDate":)";
  json::AppendInt(out, resource.InfinityDate());
  out += R"(,"name":)";
  json::AppendString(out, resource.ObjectName());
  out += R"(,"hideFlags":0})";
}

void AppendJson(std::string& out, const ResourceList& resources, const platform::Localization& localization) {
  out += '[';
  bool first = true;
  for (const auto& resource : resources) {
    // The comma goes before every entry but the first, null ones included, as in
    // [{...},null,{...}].
    if (!first) {
      out += ',';
    }
    first = false;
    if (resource) {
      AppendJson(out, *resource, localization);
    } else {
      out += "null";
    }
  }
  out += ']';
}

namespace {

// Reads an optional member into `target`; false when the member is there with another JSON type.
template <typename T, typename Getter>
bool ReadOptional(const json::Json& entry, std::string_view key, T& target, Getter get) {
  // A missing member counts as success and leaves the default in `target`; only a present member
  // that the getter rejects is a failure.
  if (!entry.contains(key)) {
    return true;
  }
  auto value = get(entry, key);
  if (!value) {
    return false;
  }
  target = *value;
  return true;
}

}  // namespace

std::optional<StoredResource> ReadStoredResource(const json::Json& entry, std::string_view what) {
  // Null is how an absent slot is written, so it passes without a warning, unlike the malformed
  // entries below.
  if (entry.is_null()) {
    return std::nullopt;
  }
  if (!entry.is_object()) {
    log::Warn("{}: a resource entry is not an object, read as an absent slot", what);
    return std::nullopt;
  }
  StoredResource stored;
  // Name is read first so that the warning can quote it when a later member is bad. The chain
  // stops there, and the partly filled record is dropped.
  bool ok = ReadOptional(entry, "Name", stored.name, json::GetString) &&
            ReadOptional(entry, "Count", stored.count, json::GetInt) &&
            ReadOptional(entry, "Capacity", stored.capacity, json::GetInt) &&
            ReadOptional(entry, "Visible", stored.visible, json::GetBool) &&
            ReadOptional(entry, "InfinityDate", stored.infinityDate, json::GetInt);
  if (!ok) {
    log::Warn("{}: resource entry \"{}\" has a member of the wrong type, read as an absent slot", what, stored.name);
    return std::nullopt;
  }
  return stored;
}

std::vector<std::optional<StoredResource>> ReadStoredResources(const json::Json& entries, std::string_view what) {
  std::vector<std::optional<StoredResource>> out;
  if (!entries.is_array()) {
    // A null list is read as empty in silence; any other non-array is logged.
    if (!entries.is_null()) {
      log::Warn("{}: resource list is not an array, read as empty", what);
    }
    return out;
  }
  out.reserve(entries.size());
  for (const auto& entry : entries) {
    // Each entry adds exactly one element, so indexes match the stored list: [{...}, null, 5]
    // gives three elements, the last two absent, and warns only about the 5.
    out.push_back(ReadStoredResource(entry, what));
  }
  return out;
}

}  // namespace quorvale::economy
