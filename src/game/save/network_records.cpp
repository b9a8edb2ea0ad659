/*
 * Turns the saved game into JSON text for the server and reads a server answer back into a
 * NetworkLoad. Writing builds a tree through WriteSaveMembers, which both ToJsonText methods
 * share. Reading runs a streaming parser over the answer: LoadReader looks up each top-level key
 * in the FIELDS table, stores plain values directly and has CompactWriter collect nested arrays
 * and objects as text. Only the bonus and the account links are then parsed into small trees. A
 * wrongly typed member is logged and skipped, while malformed JSON rejects the whole record.
 */
#include "game/save/network_records.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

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

// An absent list is written as null and an empty one as [], and ReadBonus keeps the two apart when
// it reads them back.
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

// An absent text becomes null, while a text that does not parse becomes an empty array.
Json OptionalArray(const std::optional<std::string>& text) {
  return text ? Embedded(*text, Json::array()) : Json(nullptr);
}

Json OptionalString(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// The builds and roads go out as JSON strings, whereas the other texts are embedded as real arrays
// or objects. The kinds in FIELDS mirror this, so changing the form of a member here means
// changing its kind there too.
void WriteSaveMembers(const NetworkSave& save, Json& record) {
  record["deviceId"] = save.deviceId;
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
  record["profile"] = save.profile ? Embedded(*save.profile, Json(nullptr)) : Json(nullptr);
  record["subscription"] = save.subscription;
}

// Reads one member of a small sub-record, logging a member of the wrong type. Null and absent both mean "not given".
class Reader {
 public:
  explicit Reader(const Json& object) : _object(object) {}

  // The result points into the object given to the constructor, so it must not be used after that
  // tree is gone. The caller names the expected type by passing one of Json's own is_ methods.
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

  void String(const char* key, std::string& out) const {
    if (const Json* m = Member(key, &Json::is_string, "a string")) {
      out = m->get<std::string>();
    }
  }

 private:
  const Json& _object;
};

std::optional<NetworkBonus> ReadBonus(const Json* member) {
  if (member == nullptr) {
    return std::nullopt;
  }
  NetworkBonus bonus;
  Reader reader(*member);
  if (const Json* list = reader.Member("resources", &Json::is_array, "an array")) {
    // Created before the loop, so an empty array gives a list that is present but empty.
    bonus.resources.emplace();
    for (const auto& entry : *list) {
      auto name = json::GetString(entry, "Name");
      if (!name) {
        log::Warn("Bonus resource without a name; ignored");
        continue;
      }
      // An entry is kept even when no Count can be read; it then counts as 0. Only a missing name
      // drops it.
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

std::optional<Auth> ReadAuth(const Json* member) {
  if (member == nullptr) {
    return std::nullopt;
  }
  Auth auth;
  Reader reader(*member);
  // Pairs each key with a pointer to its field in auth. A link that is null, absent or not a
  // string stays empty without affecting the others.
  for (auto [key, field] :
       {std::pair{"Facebook", &auth.Facebook}, std::pair{"Google", &auth.Google}, std::pair{"Apple", &auth.Apple}}) {
    if (const Json* m = reader.Member(key, &Json::is_string, "a string")) {
      *field = m->get<std::string>();
    }
  }
  return auth;
}

// The members of a downloaded saved game. Each is read as it streams past, so that reading an answer costs about
// its own size again: a document tree of the whole answer would cost ten to thirty times that.
enum class Field {
  DeviceId,
  Builds,
  Bonus,
  Harvests,
  Roads,
  GlobalResources,
  RouteSpeeds,
  RouteSpeedsCount,
  PaidColonists,
  SpecialOffers,
  Settings,
  Profile,
  Subscription,
  Id,
  ServerTime,
  Date,
  Auth
};

// The JSON shape a member must have and what becomes of it. ArrayText and ObjectText are kept as
// text, while Bonus and Auth are collected as text first and then parsed.
enum class Kind { String, Int, Bool, ArrayText, ObjectText, Bonus, Auth };

struct FieldInfo {
  std::string_view name;
  Field field;
  Kind kind;
};

// A new row also needs its case in StringOf, OptionalTextOf or IntOf. Their default branches lead
// to _id and date, so a forgotten case would overwrite one of those.
constexpr FieldInfo FIELDS[] = {
    {"deviceId", Field::DeviceId, Kind::String},
    {"builds", Field::Builds, Kind::String},
    {"bonus", Field::Bonus, Kind::Bonus},
    {"harvests", Field::Harvests, Kind::ArrayText},
    {"roads", Field::Roads, Kind::String},
    {"globalResources", Field::GlobalResources, Kind::ArrayText},
    {"routeSpeeds", Field::RouteSpeeds, Kind::ArrayText},
    {"routeSpeedsCount", Field::RouteSpeedsCount, Kind::Int},
    {"paidColonists", Field::PaidColonists, Kind::ArrayText},
    {"specialOffers", Field::SpecialOffers, Kind::ArrayText},
    {"settings", Field::Settings, Kind::ObjectText},
    {"profile", Field::Profile, Kind::ObjectText},
    {"subscription", Field::Subscription, Kind::Bool},
    {"_id", Field::Id, Kind::String},
    {"serverTime", Field::ServerTime, Kind::Int},
    {"date", Field::Date, Kind::Int},
    {"auth", Field::Auth, Kind::Auth},
};

// The bonus and the account links are a few short texts; anything much larger is not one.
constexpr std::size_t MAX_SMALL_MEMBER_BYTES = 64u << 10;

const char* TypeName(Kind kind) {
  switch (kind) {
    case Kind::String:
      return "a string";
    case Kind::Int:
      return "an integer";
    case Kind::Bool:
      return "a boolean";
    case Kind::ArrayText:
      return "an array";
    case Kind::ObjectText:
    case Kind::Bonus:
    case Kind::Auth:
      return "an object";
  }
  return "a value";
}

// The compact text of one value, token by token: the same text json::Dump writes of that value's tree.
class CompactWriter {
 public:
  // Each open container has one entry in _first, which stays true until something has been written
  // inside it.
  void Open(char bracket) {
    Separate();
    _text.push_back(bracket);
    _first.push_back(true);
  }
  void Close(char bracket) {
    _text.push_back(bracket);
    _first.pop_back();
  }
  void Key(const std::string& key) {
    Separate();
    // Dumping the key as a JSON value adds the quotes and escapes it.
    _text += json::Dump(Json(key));
    _text.push_back(':');
    _afterKey = true;
  }
  void Value(const Json& scalar) {
    Separate();
    _text += json::Dump(scalar);
  }
  // Also true before the first Open, so it only means a finished value when asked after a Close.
  bool Done() const { return _first.empty(); }
  // Leaves the text empty, so the same writer can collect the next member.
  std::string Take() { return std::exchange(_text, {}); }

 private:
  // Puts a comma before everything but the first item of a container and the value after a key.
  // For [1,2] the 1 finds true in _first, writes no comma and sets it to false, so the 2 gets one.
  // In {"a":1} the key sets _afterKey, and the 1 clears it and follows the colon directly.
  void Separate() {
    if (_afterKey) {
      _afterKey = false;
      return;
    }
    if (!_first.empty()) {
      if (!_first.back()) {
        _text.push_back(',');
      }
      _first.back() = false;
    }
  }

  std::string _text;
  std::vector<bool> _first;
  bool _afterKey = false;
};

// Receives the parser's events in text order; returning false from one stops the parse. _depth
// counts the open containers: 0 is outside the record, 1 among its members, 2 or more inside a
// member's value. _member is the row of the last top-level key, or null for an unknown one, and
// deeper keys never change it, so it still names the right member when a captured container
// closes.
class LoadReader final : public nlohmann::json_sax<Json> {
 public:
  explicit LoadReader(NetworkLoad& load) : _load(load), _fresh(load) {}

  bool NotAnObject() const { return _notAnObject; }

  bool null() override { return Scalar(Json(nullptr)); }
  bool boolean(bool value) override { return Scalar(Json(value)); }
  bool number_integer(number_integer_t value) override { return Scalar(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Scalar(Json(value)); }
  bool number_float(number_float_t value, const string_t& /*text*/) override { return Scalar(Json(value)); }
  bool binary(binary_t& /*value*/) override { return true; }  // JSON text has none

  bool string(string_t& value) override {
    if (_depth == 1 && _member != nullptr && _member->kind == Kind::String) {
      // Moved, not copied: the builds text is most of a saved game.
      StringOf(_load, _member->field) = std::move(value);
      return true;
    }
    // Reached by strings inside a container, and by top-level ones whose member is unknown or
    // wants another type.
    return Scalar(Json(std::move(value)));
  }

  bool key(string_t& name) override {
    if (_depth == 1) {
      _member = Find(name);
      if (_member != nullptr) {
        Reset(*_member);  // a member given twice counts as given last
      }
    } else if (_capture) {
      _writer.Key(name);
    }
    return true;
  }

  bool start_object(std::size_t /*elements*/) override { return Open('{', false); }
  bool start_array(std::size_t /*elements*/) override { return Open('[', true); }
  bool end_object() override { return Close('}'); }
  bool end_array() override { return Close(']'); }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) override {
    // Makes sax_parse return false instead of throwing, and FromJsonText then logs the failure.
    return false;
  }

 private:
  static const FieldInfo* Find(std::string_view name) {
    for (const FieldInfo& info : FIELDS) {
      if (info.name == name) {
        return &info;
      }
    }
    return nullptr;
  }

  static std::string& StringOf(NetworkLoad& load, Field field) {
    switch (field) {
      case Field::DeviceId:
        return load.deviceId;
      case Field::Builds:
        return load.builds;
      case Field::Roads:
        return load.roads;
      case Field::Harvests:
        return load.harvests;
      case Field::GlobalResources:
        return load.globalResources;
      case Field::Settings:
        return load.settings;
      default:
        return load._id;
    }
  }

  // Null tells the caller that the member's text lives in a plain string, to be found through
  // StringOf.
  static std::optional<std::string>* OptionalTextOf(NetworkLoad& load, Field field) {
    switch (field) {
      case Field::RouteSpeeds:
        return &load.routeSpeeds;
      case Field::PaidColonists:
        return &load.paidColonists;
      case Field::SpecialOffers:
        return &load.specialOffers;
      case Field::Profile:
        return &load.profile;
      default:
        return nullptr;
    }
  }

  static int32_t& IntOf(NetworkLoad& load, Field field) {
    switch (field) {
      case Field::RouteSpeedsCount:
        return load.routeSpeedsCount;
      case Field::ServerTime:
        return load.serverTime;
      default:
        return load.date;
    }
  }

  // Puts the member back to its default before its new value arrives. With "date":5 followed by
  // "date":null, the second key sets date back to 0 and the null leaves it there, so the 5 does
  // not survive.
  void Reset(const FieldInfo& info) {
    switch (info.kind) {
      case Kind::String:
        StringOf(_load, info.field) = StringOf(_fresh, info.field);
        break;
      case Kind::Int:
        IntOf(_load, info.field) = IntOf(_fresh, info.field);
        break;
      case Kind::Bool:
        _load.subscription = _fresh.subscription;
        break;
      case Kind::ArrayText:
      case Kind::ObjectText:
        if (auto* optional = OptionalTextOf(_load, info.field)) {
          *optional = *OptionalTextOf(_fresh, info.field);
        } else {
          StringOf(_load, info.field) = StringOf(_fresh, info.field);
        }
        break;
      case Kind::Bonus:
        _load.bonus.reset();
        break;
      case Kind::Auth:
        _load.auth.reset();
        break;
    }
  }

  void Mistyped(const FieldInfo& info) const {
    log::Warn("Saved game member {} is not {}; ignored", info.name, TypeName(info.kind));
  }

  // A value directly in the record, or inside a member being captured as text.
  bool Scalar(const Json& value) {
    // A value at depth 0 means the whole text is a lone number, string or the like, not a record.
    if (_depth == 0) {
      _notAnObject = true;
      return false;
    }
    // Comes before the null check below, since a null inside a captured member is part of its
    // text.
    if (_capture) {
      _writer.Value(value);
      return true;
    }
    if (_depth != 1 || _member == nullptr || value.is_null()) {
      return true;  // unknown members and "not given"
    }
    const FieldInfo& info = *_member;
    switch (info.kind) {
      case Kind::Int:
        // A number such as 5.0 arrives as a float and counts as mistyped, even though it is whole.
        // GetInt reads from an object by key, so the value is wrapped in one to use its range
        // check.
        if (!value.is_number_integer()) {
          Mistyped(info);
        } else if (const auto narrow = json::GetInt(Json{{"v", value}}, "v")) {
          IntOf(_load, info.field) = *narrow;
        } else {
          log::Warn("Saved game member {} is out of range; ignored", info.name);
        }
        break;
      case Kind::Bool:
        if (value.is_boolean()) {
          _load.subscription = value.get<bool>();
        } else {
          Mistyped(info);
        }
        break;
      default:
        Mistyped(info);  // strings arrive through string(); everything else wants a container here
        break;
    }
    return true;
  }

  // With {"harvests":[{"Name":"a"}]} the outer brace makes the depth 1, the bracket makes it 2 and
  // starts the capture, and the inner brace at depth 3 is simply written on.
  bool Open(char bracket, bool isArray) {
    if (_depth == 0 && isArray) {
      _notAnObject = true;
      return false;
    }
    ++_depth;
    if (_capture) {
      _writer.Open(bracket);
    } else if (_depth == 2 && _member != nullptr) {
      const Kind kind = _member->kind;
      const bool wanted =
          isArray ? kind == Kind::ArrayText : (kind == Kind::ObjectText || kind == Kind::Bonus || kind == Kind::Auth);
      if (wanted) {
        _capture = true;
        _writer.Open(bracket);
      } else {
        // Capture stays off, so the contents pass by unread. Containers nested further in are at
        // depth 3 or more and cause no second warning.
        Mistyped(*_member);
      }
    }
    return true;
  }

  // The capture ends when the writer has closed the bracket it began with, which brings the depth
  // back to 1. Inner brackets only shorten the writer's stack.
  bool Close(char bracket) {
    --_depth;
    if (!_capture) {
      return true;
    }
    _writer.Close(bracket);
    if (_writer.Done()) {
      _capture = false;
      Keep(*_member, _writer.Take());
    }
    return true;
  }

  void Keep(const FieldInfo& info, std::string text) {
    if (info.kind == Kind::Bonus || info.kind == Kind::Auth) {
      auto parsed = json::Parse(text, info.name, json::Limits{MAX_SMALL_MEMBER_BYTES});
      if (!parsed) {
        // The member stays absent, as Reset left it when its key was read, and the rest of the
        // record is still loaded.
        return;
      }
      if (info.kind == Kind::Bonus) {
        _load.bonus = ReadBonus(&*parsed);
      } else {
        _load.auth = ReadAuth(&*parsed);
      }
      return;
    }
    if (auto* optional = OptionalTextOf(_load, info.field)) {
      *optional = std::move(text);
    } else {
      StringOf(_load, info.field) = std::move(text);
    }
  }

  NetworkLoad& _load;
  // Copied from the record as it was when the reader was built, so defaults have to be set before
  // that.
  NetworkLoad _fresh;  // what a member not given reads as
  int _depth = 0;
  const FieldInfo* _member = nullptr;
  bool _capture = false;
  bool _notAnObject = false;
  CompactWriter _writer;
};

}  // namespace

std::string NetworkSave::ToJsonText() const {
  Json record = Json::object();
  WriteSaveMembers(*this, record);
  return json::Dump(record);
}

// The three optional lists keep their "[]" here, unlike in FromJsonText, where a list that is not
// given is null.
NetworkLoad NetworkLoad::FromId(std::string id) {
  NetworkLoad load;
  load._id = std::move(id);
  return load;
}

// Hides the method of NetworkSave rather than overriding it, as that one is not virtual. Called
// through a NetworkSave reference, the text would lack _id, serverTime, date and auth.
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

std::optional<NetworkLoad> NetworkLoad::FromJsonText(std::string_view text) {
  if (!json::WithinLimits(text, "saved game")) {
    return std::nullopt;
  }
  NetworkLoad load;
  // The three lists default to "[]", which would make a list the answer lacks look like an empty
  // one. They are cleared before the reader copies the record, or a null member would be reset to
  // "[]" again.
  load.routeSpeeds.reset();
  load.paidColonists.reset();
  load.specialOffers.reset();
  LoadReader reader(load);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text.begin(), text.end(), &reader);
  } catch (const Json::exception& error) {
    log::Warn("JSON saved game is malformed: {}", error.what());
    return std::nullopt;
  }
  // Checked before the parse result, because a text that is not an object also makes sax_parse
  // return false and would be logged as malformed.
  if (reader.NotAnObject()) {
    log::Warn("Saved game is not a JSON object");
    return std::nullopt;
  }
  // Members read before the error are dropped with the record, so a cut-off answer never yields
  // half a game.
  if (!parsed) {
    log::Warn("JSON saved game is malformed");
    return std::nullopt;
  }
  return load;
}

}  // namespace quorvale::game
