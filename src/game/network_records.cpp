/*
 * Converts saved games between their in-memory records and the JSON exchanged with the save
 * server. Several members are themselves JSON kept as text: writing parses them and embeds them as
 * real arrays or objects, and reading dumps them back to text. Both writers share one routine for
 * the common members, and a load then adds its own. Reading is lenient per member: one that is
 * missing, null or of the wrong type leaves its default in place, and only text that is not a JSON
 * object fails as a whole.
 */
#include "game/network_records.h"

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"

namespace quorvale::game {

namespace {

using json::Json;

// Our own texts: a sub-record that somehow is not valid JSON is sent as the owner's empty form rather than
// poisoning the whole record.
Json Embedded(const std::string& text, Json fallback) {
  auto parsed = json::Parse(text, "saved-game member");
  return parsed ? std::move(*parsed) : std::move(fallback);
}

// A list that is not given is written as null and an empty one as [], a difference ReadBonus
// restores on the way back.
Json BonusToJson(const NetworkBonus& bonus) {
  Json record = Json::object();
  if (bonus.resources) {
    Json list = Json::array();
    for (const auto& r : *bonus.resources) {
      list.push_back(Json{{"Name", r.Name}, {"Count", r.Count}});
    }
    record["resources"] = std::move(list);
  } else {
    record["resources"] = nullptr;
  }
  if (bonus.harvests) {
    Json list = Json::array();
    for (const auto& h : *bonus.harvests) {
      list.push_back(Json{{"Name", h.Name}, {"Tier", h.Tier}});
    }
    record["harvests"] = std::move(list);
  } else {
    record["harvests"] = nullptr;
  }
  record["textEn"] = bonus.textEn;
  record["textRu"] = bonus.textRu;
  record["textDe"] = bonus.textDe;
  return record;
}

// No value becomes null, which reads back as not given; a value that does not parse becomes [],
// which reads back as given but empty.
Json OptionalArray(const std::optional<std::string>& text) {
  return text ? Embedded(*text, Json::array()) : Json(nullptr);
}

Json OptionalString(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Member names here must match those in NetworkLoad::FromJsonText, since a name changed on one
// side alone would silently read as missing.
void WriteSaveMembers(const NetworkSave& save, Json& record) {
  record["deviceId"] = save.deviceId;
  // Sent as a plain string, like roads, while harvests and globalResources are embedded as JSON.
  record["builds"] = save.builds;
  record["bonus"] = save.bonus ? BonusToJson(*save.bonus) : Json(nullptr);
  record["harvests"] = Embedded(save.harvests, Json::array());
  record["roads"] = save.roads;
  record["globalResources"] = Embedded(save.globalResources, Json::array());
  record["routeSpeeds"] = OptionalArray(save.routeSpeeds);
  record["routeSpeedsCount"] = save.routeSpeedsCount;
  record["paidColonists"] = OptionalArray(save.paidColonists);
  record["specialOffers"] = OptionalArray(save.specialOffers);
  record["settings"] = Embedded(save.settings, Json::object());
  // A profile that does not parse is sent as null, the same as having none, rather than as an
  // empty object that would read back as a profile.
  record["profile"] = save.profile ? Embedded(*save.profile, Json(nullptr)) : Json(nullptr);
  record["subscription"] = save.subscription;
}

// Reads one member, logging a member of the wrong type. Null and absent both mean "not given".
class Reader {
 public:
  // Keeps a reference only, so the JSON object must outlive the reader.
  explicit Reader(const Json& object) : _object(object) {}

  // The type test is passed as a pointer to one of Json's own is_... methods. The returned pointer
  // leads into the object being read and is valid only as long as that is.
  const Json* Member(const char* key, bool (Json::*isType)() const noexcept, const char* typeName) const {
    auto it = _object.find(key);
    if (it == _object.end() || it->is_null()) {
      return nullptr;
    }
    if (!((*it).*isType)()) {
      log::Warn("Saved game member {} is not {}; ignored", key, typeName);
      return nullptr;
    }
    return &*it;
  }

  // Leaves `out` untouched when the member is not usable, so the caller's default survives; Int,
  // Bool, ArrayText and ObjectText do the same.
  void String(const char* key, std::string& out) const {
    if (const Json* m = Member(key, &Json::is_string, "a string")) {
      out = m->get<std::string>();
    }
  }
  void Int(const char* key, int32_t& out) const {
    if (Member(key, &Json::is_number_integer, "an integer") != nullptr) {
      // The type test accepts any integer, so 3000000000 gets this far although it does not fit
      // int32_t; a separate warning tells this case from a wrong type.
      if (auto value = json::GetInt(_object, key)) {
        out = *value;
      } else {
        log::Warn("Saved game member {} is out of range; ignored", key);
      }
    }
  }
  void Bool(const char* key, bool& out) const {
    if (const Json* m = Member(key, &Json::is_boolean, "a boolean")) {
      out = m->get<bool>();
    }
  }
  void ArrayText(const char* key, std::string& out) const {
    if (const Json* m = Member(key, &Json::is_array, "an array")) {
      // The text is serialised anew, so its spacing may differ from what was received.
      out = json::Dump(*m);
    }
  }
  void OptionalArrayText(const char* key, std::optional<std::string>& out) const {
    // Cleared first, so a missing or mistyped array ends as no value instead of keeping what `out`
    // held before.
    out.reset();
    if (const Json* m = Member(key, &Json::is_array, "an array")) {
      out = json::Dump(*m);
    }
  }
  void ObjectText(const char* key, std::string& out) const {
    if (const Json* m = Member(key, &Json::is_object, "an object")) {
      out = json::Dump(*m);
    }
  }

 private:
  const Json& _object;
};

// Null comes from Member when the bonus is missing, null or not an object, and gives no bonus at
// all. Inside a bonus, a bad entry costs only itself and the rest of its list is kept.
std::optional<NetworkBonus> ReadBonus(const Json* member) {
  if (member == nullptr) {
    return std::nullopt;
  }
  NetworkBonus bonus;
  Reader reader(*member);
  if (const Json* list = reader.Member("resources", &Json::is_array, "an array")) {
    // Created before the loop, so an array that is empty, or whose entries are all skipped, still
    // counts as given.
    bonus.resources.emplace();
    for (const auto& entry : *list) {
      auto name = json::GetString(entry, "Name");
      if (!name) {
        log::Warn("Bonus resource without a name; ignored");
        continue;
      }
      // Only the name is required: an entry without a readable Count is kept with 0, as a vehicle
      // without a Tier is below.
      bonus.resources->push_back({*name, json::GetInt(entry, "Count").value_or(0)});
    }
  }
  if (const Json* list = reader.Member("harvests", &Json::is_array, "an array")) {
    bonus.harvests.emplace();
    for (const auto& entry : *list) {
      auto name = json::GetString(entry, "Name");
      if (!name) {
        log::Warn("Bonus vehicle without a name; ignored");
        continue;
      }
      bonus.harvests->push_back({*name, json::GetInt(entry, "Tier").value_or(0)});
    }
  }
  reader.String("textEn", bonus.textEn);
  reader.String("textRu", bonus.textRu);
  reader.String("textDe", bonus.textDe);
  return bonus;
}

// An empty auth object gives an Auth with no accounts set, which is distinct from no Auth when the
// member is missing.
std::optional<Auth> ReadAuth(const Json* member) {
  if (member == nullptr) {
    return std::nullopt;
  }
  Auth auth;
  Reader reader(*member);
  // Pairs each JSON name with the field it fills, so another network needs an entry here and one
  // in NetworkLoad::ToJsonText.
  for (auto [key, field] :
       {std::pair{"Facebook", &auth.Facebook}, std::pair{"Google", &auth.Google}, std::pair{"Apple", &auth.Apple}}) {
    if (const Json* m = reader.Member(key, &Json::is_string, "a string")) {
      *field = m->get<std::string>();
    }
  }
  return auth;
}

}  // namespace

std::string NetworkSave::ToJsonText() const {
  Json record = Json::object();
  WriteSaveMembers(*this, record);
  return json::Dump(record);
}

// Everything but the id keeps its default value.
NetworkLoad NetworkLoad::FromId(std::string id) {
  NetworkLoad load;
  load._id = std::move(id);
  return load;
}

std::string NetworkLoad::ToJsonText() const {
  Json record = Json::object();
  WriteSaveMembers(*this, record);
  record["_id"] = _id;
  record["serverTime"] = serverTime;
  record["date"] = date;
  if (auth) {
    record["auth"] = Json{{"Facebook", OptionalString(auth->Facebook)},
                          {"Google", OptionalString(auth->Google)},
                          {"Apple", OptionalString(auth->Apple)}};
  } else {
    record["auth"] = nullptr;
  }
  return json::Dump(record);
}

// Anything that parses to an object succeeds, so "{}" gives a load with every member at its
// default; callers cannot take a result as proof that particular members were present.
std::optional<NetworkLoad> NetworkLoad::FromJsonText(std::string_view text) {
  auto parsed = json::Parse(text, "saved game");
  if (!parsed) {
    return std::nullopt;
  }
  if (!parsed->is_object()) {
    log::Warn("Saved game is not a JSON object");
    return std::nullopt;
  }
  NetworkLoad load;
  Reader reader(*parsed);
  reader.String("deviceId", load.deviceId);
  reader.String("builds", load.builds);
  load.bonus = ReadBonus(reader.Member("bonus", &Json::is_object, "an object"));
  reader.ArrayText("harvests", load.harvests);
  reader.String("roads", load.roads);
  reader.ArrayText("globalResources", load.globalResources);
  reader.OptionalArrayText("routeSpeeds", load.routeSpeeds);
  reader.Int("routeSpeedsCount", load.routeSpeedsCount);
  reader.OptionalArrayText("paidColonists", load.paidColonists);
  reader.OptionalArrayText("specialOffers", load.specialOffers);
  reader.ObjectText("settings", load.settings);
  // No reset is needed as in OptionalArrayText, because `load` is new and its profile starts
  // without a value.
  if (const Json* profile = reader.Member("profile", &Json::is_object, "an object")) {
    load.profile = json::Dump(*profile);
  }
  reader.Bool("subscription", load.subscription);
  reader.String("_id", load._id);
  reader.Int("serverTime", load.serverTime);
  reader.Int("date", load.date);
  load.auth = ReadAuth(reader.Member("auth", &Json::is_object, "an object"));
  return load;
}

}  // namespace quorvale::game
