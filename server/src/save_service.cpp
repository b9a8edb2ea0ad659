/*
 * Answers the client's requests as a status, content type and body. Each handler checks its
 * outside text first, then calls the store, and runs inside Guarded, which turns an exception into
 * a logged and counted 500. Downloads and account links read a StoredPlayer and send it through
 * Compose, which lays the server's own members over the stored text; uploads go the other way,
 * laid over an empty save before they are stored. Workers share the store, the failure counter and
 * one random generator, which a mutex guards.
 */
#include "save_service.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"

namespace quorvale::server {

namespace {

using json::Json;

constexpr std::size_t kMaxIdentityBytes = 256;
constexpr std::size_t kMaxQueryValueBytes = 4096;
constexpr const char* kJson = "application/json";
constexpr const char* kText = "text/plain; charset=utf-8";

// Used by every handler except the download, whose client must not receive a JSON object as an
// error.
Reply JsonError(int status, std::string_view message) {
  return {status, kJson, json::Dump(Json{{"error", message}})};
}

// The download's answers are read by the client as a saved game whatever their status, and a JSON object would be
// taken for one; so its refusals are plain text, which the client logs and drops.
Reply TextError(int status, std::string_view message) {
  return {status, kText, std::string(message)};
}

Reply Ok() {
  return {200, kText, "ok"};
}

// Valid UTF-8, no control characters, no overlong forms or surrogates. The stores keep text, and PostgreSQL
// refuses invalid UTF-8 and NUL bytes outright.
bool IsCleanText(std::string_view text) {
  // Read as unsigned bytes, because plain char may be signed and bytes from 0x80 up would then
  // compare as negative.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) {
        return false;
      }
      ++i;
      continue;
    }
    // The lead byte gives the sequence's length and the first bits of the code point. A stray
    // continuation byte such as 0x85 matches none of the three patterns and is refused.
    int length = 0;
    uint32_t point = 0;
    if ((c & 0xE0) == 0xC0) {
      length = 2;
      point = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      point = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      point = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused here, before the loop below could read
    // past it.
    if (i + length > size) {
      return false;
    }
    for (int k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) {
        return false;
      }
      point = (point << 6) | (bytes[i + k] & 0x3F);
    }
    // The smallest code point each length may encode, indexed by length; a lower one is an
    // overlong form. C0 AF has length 2 and decodes to 0x2F, below 0x80, so it is refused. The
    // same test drops surrogates, points above 0x10FFFF and the control characters 0x80 to 0x9F,
    // such as C2 85, which decodes to 0x85.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) ||
        (point >= 0x80 && point < 0xA0)) {
      return false;
    }
    i += length;
  }
  return true;
}

// The limit counts bytes, not characters, and is tested before the text is scanned. Empty text is
// never a value, so callers that accept an absent identity must ask HasNoIdentity first.
bool IsValue(std::string_view text, std::size_t maxBytes) {
  return !text.empty() && text.size() <= maxBytes && IsCleanText(text);
}

// Both spellings mean that the player has no identity yet. "-" would also pass IsValue, so a
// handler that skips this test would take it for a real key.
bool HasNoIdentity(std::string_view deviceId) {
  return deviceId.empty() || deviceId == "-";
}

// One bit for each type, so that a member can accept several: kObject | kNull is 12 and matches
// either.
enum Type : unsigned { kString = 1, kArray = 2, kObject = 4, kNull = 8, kInt = 16, kBool = 32 };

struct Member {
  const char* name;
  unsigned types;
  const char* typeText;
};

// The uploaded record's members in the order the client writes them. "bonus" is accepted for its shape but never
// stored from a client: grants come only from the server's own command.
constexpr std::array kMembers = {
    Member{"deviceId", kString, "a string"},
    Member{"builds", kString, "a string"},
    Member{"bonus", kObject | kNull, "an object or null"},
    Member{"harvests", kArray, "an array"},
    Member{"roads", kString, "a string"},
    Member{"globalResources", kArray, "an array"},
    Member{"routeSpeeds", kArray | kNull, "an array or null"},
    Member{"routeSpeedsCount", kInt, "a 32-bit integer"},
    Member{"paidColonists", kArray | kNull, "an array or null"},
    Member{"specialOffers", kArray | kNull, "an array or null"},
    Member{"settings", kObject, "an object"},
    Member{"profile", kObject | kNull, "an object or null"},
    Member{"subscription", kBool, "a boolean"},
};

// What the server stamps itself; a client's values for these are dropped.
constexpr std::array kServerMembers = {"_id", "serverTime", "date", "auth"};

// True when the value has one of the types in the mask. An integer must also fit 32 bits:
// 18446744073709551615 is held unsigned and becomes -1 when read as int64_t, which would pass the
// range test, so large unsigned values are compared once more as unsigned. A number written as
// 10.0 is a floating-point value and does not count as an integer.
bool HasType(const Json& value, unsigned types) {
  return ((types & kString) && value.is_string()) || ((types & kArray) && value.is_array()) ||
         ((types & kObject) && value.is_object()) || ((types & kNull) && value.is_null()) ||
         ((types & kBool) && value.is_boolean()) ||
         ((types & kInt) && value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
          value.get<int64_t>() <= std::numeric_limits<int32_t>::max() &&
          !(value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)));
}

// Also the base of each upload: a member the client leaves out keeps the value given here, so a
// stored record has every member of kMembers. A member added to that table needs its default here
// too.
Json EmptySave() {
  return Json{{"deviceId", ""},
              {"builds", "[]"},
              {"bonus", nullptr},
              {"harvests", Json::array()},
              {"roads", ""},
              {"globalResources", Json::array()},
              {"routeSpeeds", Json::array()},
              {"routeSpeedsCount", 10},
              {"paidColonists", Json::array()},
              {"specialOffers", Json::array()},
              {"settings", Json::object()},
              {"profile", nullptr},
              {"subscription", false}};
}

std::optional<Network> ParseNetwork(std::string_view network) {
  if (network == "facebook") {
    return Network::Facebook;
  }
  if (network == "google") {
    return Network::Google;
  }
  if (network == "apple") {
    return Network::Apple;
  }
  return std::nullopt;
}

// A store failure must not take the server down nor tell the client more than that it happened.
template <typename F>
Reply Guarded(std::atomic<uint64_t>& failures, bool plainText, std::string_view what, F&& answer) {
  // StoreError derives from std::exception, so its handler has to come first to be reached. Both
  // paths end in the same count and the same bare answer; the details go only to the log.
  try {
    return answer();
  } catch (const StoreError& error) {
    log::Error("Save server: {} failed: {}", what, error.what());
  } catch (const std::exception& error) {
    log::Error("Save server: {} failed unexpectedly: {}", what, error.what());
  }
  // Relaxed order is enough, since the counter stands alone and no other data is published through
  // it.
  failures.fetch_add(1, std::memory_order_relaxed);
  return plainText ? TextError(500, "store failure") : JsonError(500, "store failure");
}

}  // namespace

// The system clock can be set back, so two successive calls may return falling values; dates made
// from it are no strict order of events.
int64_t SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string BonusGrant::ToJsonText() const {
  Json record = Json::object();
  // An engaged value of 0 is still a grant and is written as a list with Count 0; only an absent
  // one gives null. With banks at 50 the member reads [{"Name":"Banks","Count":50}].
  record["resources"] = banks ? Json::array({Json{{"Name", "Banks"}, {"Count", *banks}}}) : Json(nullptr);
  if (harvests.empty()) {
    record["harvests"] = nullptr;
  } else {
    Json list = Json::array();
    for (const auto& [name, tier] : harvests) {
      list.push_back(Json{{"Name", name}, {"Tier", tier}});
    }
    record["harvests"] = std::move(list);
  }
  record["textEn"] = textEn;
  record["textRu"] = textRu;
  record["textDe"] = textDe;
  return json::Dump(record);
}

// The store and the sign-in provider are borrowed, not owned, and must outlive the service. The
// size limit is applied to uploads only.
SaveService::SaveService(SaveStore& store, Now now, std::size_t maxBody, SignInProvider* signIn)
    : _store(store), _now(std::move(now)), _maxBody(maxBody), _signIn(signIn), _random(Random::EntropySeed()) {}

bool SaveService::StoreAnswers() {
  try {
    // "-" is never stored (it asks for a new identity), so the read finds nothing and changes nothing.
    _store.Get("-");
    return true;
  } catch (const std::exception& error) {
    log::Error("Save server: health check failed: {}", error.what());
    // A failed check adds to the same counter as failed requests, so StoreErrors can rise without
    // client traffic.
    _storeErrors.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
}

const std::string& SaveService::EmptySaveText() {
  // Built on the first call, which the language makes safe between threads, and then shared. The
  // deviceId inside stays empty: Compose fills in the real one when the record is read.
  static const std::string text = json::Dump(EmptySave());
  return text;
}

// Two 64-bit numbers of 16 hex digits each give 32 characters, well within kMaxIdentityBytes. The
// lock is needed because all workers draw from the one generator.
std::string SaveService::MintIdentity() {
  std::lock_guard lock(_mintMutex);
  // Fresh entropy in every identity, so the sequence cannot be replayed from one identity seen.
  return fmt::format("{:016x}{:016x}", _random.NextU64() ^ Random::EntropySeed(), _random.NextU64());
}

// 16 and 8 hex digits, 24 characters in all. This takes the same non-recursive mutex as
// MintIdentity, so neither may call the other while holding it.
std::string SaveService::MintAccountId() {
  std::lock_guard lock(_mintMutex);
  return fmt::format("{:016x}{:08x}", _random.NextU64(), _random.NextU32());
}

// Builds the client's view of a row: the stored game with its identity, bonus, account identifier,
// server time, date and links set from outside the stored text. It throws StoreError on a damaged
// game, so it must be called from within Guarded.
std::string SaveService::Compose(const StoredPlayer& player, bool withBonus) {
  // Our own text, but read through the guarded door anyway; it was at most one body large when written, and a
  // smaller --max-body since then must not hide it.
  auto load = json::Parse(player.save, "stored saved game", {std::numeric_limits<std::size_t>::max()});
  if (!load || !load->is_object()) {
    throw StoreError("stored saved game of " + player.deviceId + " is damaged");
  }
  (*load)["deviceId"] = player.deviceId;
  // Stays null unless the caller asked for the bonus and it parses to an object. A bonus that does
  // not parse leaves null here and does not fail the whole answer.
  Json bonus = nullptr;
  if (withBonus && player.bonus) {
    if (auto parsed = json::Parse(*player.bonus, "stored bonus"); parsed && parsed->is_object()) {
      bonus = std::move(*parsed);
    }
  }
  (*load)["bonus"] = std::move(bonus);
  // All four names are set again below from the row and the clock, so no value for them inside the
  // stored text reaches the client.
  for (const char* member : kServerMembers) {
    load->erase(member);
  }
  (*load)["_id"] = player.id;
  (*load)["serverTime"] = _now();
  (*load)["date"] = player.date;
  // Without any link "auth" is null. With at least one, all three networks are named and the
  // unlinked ones are null: a row with only a Google account gives null for Facebook and Apple.
  if (player.facebook || player.google || player.apple) {
    auto account = [](const std::optional<std::string>& id) { return id ? Json(*id) : Json(nullptr); };
    (*load)["auth"] = Json{{AuthMember(Network::Facebook), account(player.facebook)},
                           {AuthMember(Network::Google), account(player.google)},
                           {AuthMember(Network::Apple), account(player.apple)}};
  } else {
    (*load)["auth"] = nullptr;
  }
  return json::Dump(*load);
}

// Plain text is chosen in Guarded as well, so that a store failure is not read as a saved game
// either.
Reply SaveService::GetSave(std::string_view deviceId) {
  return Guarded(_storeErrors, true, "download", [&]() -> Reply {
    if (HasNoIdentity(deviceId)) {
      // A player without an identity gets one now, with an empty record, so the identity the client adopts from
      // this answer and the account identifier it holds stay the same at its first upload.
      const std::string identity = MintIdentity();
      // Written with date 0 and then read back, so the answer is composed from the row the store
      // holds, including its account identifier.
      _store.Put(identity, MintAccountId(), EmptySaveText(), 0);
      auto player = _store.Get(identity);
      if (!player) {
        throw StoreError("new identity vanished");
      }
      log::Info("Save server: new identity {}", Redacted(identity));
      return {200, kJson, Compose(*player, false)};
    }
    if (!IsValue(deviceId, kMaxIdentityBytes)) {
      return TextError(400, "invalid identity");
    }
    auto player = _store.Get(deviceId);
    if (!player) {
      return TextError(404, "no saved game for this identity");
    }
    // A grant reaches exactly one answer; a second download racing this one gets the game without it.
    const bool withBonus = player->bonus && _store.TakeBonus(deviceId, *player->bonus);
    return {200, kJson, Compose(*player, withBonus)};
  });
}

// Checks run from cheap to costly: size, nesting depth, parsing, then member types. The store is
// written last, so a refused upload changes nothing.
Reply SaveService::PutSave(std::string_view body) {
  return Guarded(_storeErrors, false, "upload", [&]() -> Reply {
    if (body.size() > _maxBody) {
      return JsonError(413, "saved game larger than the limit");
    }
    const json::Limits limits{_maxBody};
    // Depth is measured on the raw text, so input nested too deeply is refused before a tree is
    // built from it.
    if (json::NestingDepth(body, limits.maxDepth) > limits.maxDepth) {
      return JsonError(400, "saved game nested too deeply");
    }
    auto parsed = json::Parse(body, "uploaded saved game", limits);
    if (!parsed) {
      return JsonError(400, "saved game is not valid JSON");
    }
    if (!parsed->is_object()) {
      return JsonError(400, "saved game is not a JSON object");
    }
    Json& upload = *parsed;
    auto device = upload.find("deviceId");
    // The member itself is required even from a player without an identity, who sends "" or "-" in
    // it; leaving it out is an error.
    if (device == upload.end() || !device->is_string()) {
      return JsonError(400, "deviceId must be a string");
    }
    std::string identity = device->get<std::string>();
    if (HasNoIdentity(identity)) {
      identity = MintIdentity();
      log::Info("Save server: new identity {} for an upload without one", Redacted(identity));
    } else if (!IsValue(identity, kMaxIdentityBytes)) {
      return JsonError(400, "invalid deviceId");
    }

    Json record = EmptySave();
    for (const Member& member : kMembers) {
      auto it = upload.find(member.name);
      if (it == upload.end()) {
        continue;
      }
      // One member of the wrong type refuses the whole upload. A routeSpeedsCount of 2147483648 is
      // one above the 32-bit maximum and answers "routeSpeedsCount must be a 32-bit integer".
      if (!HasType(*it, member.types)) {
        return JsonError(400, fmt::format("{} must be {}", member.name, member.typeText));
      }
      // Moving empties the value in the upload but leaves its key there; the later loop skips that
      // key because the record already contains it.
      record[member.name] = std::move(*it);
    }
    // Has to follow the loop, which has just copied the client's own deviceId, possibly "-", and
    // its bonus into the record.
    record["deviceId"] = identity;
    record["bonus"] = nullptr;
    // Members a newer client may add travel through untouched, after the known ones.
    for (auto it = upload.begin(); it != upload.end(); ++it) {
      if (!record.contains(it.key()) &&
          std::find(kServerMembers.begin(), kServerMembers.end(), it.key()) == kServerMembers.end()) {
        record[it.key()] = std::move(it.value());
      }
    }
    // Read once, so the date stored and the date returned to the client are the same.
    const int64_t date = _now();
    // The freshly minted identifier is only an offer: a known identity keeps its own, and the
    // answer carries the one the store returns.
    const std::string id = _store.Put(identity, MintAccountId(), json::Dump(record), date);
    return {200, kJson, json::Dump(Json{{"deviceId", identity}, {"_id", id}, {"date", date}})};
  });
}

// Links a provider's account to a saved game and returns the game that account belongs to, which
// may be another one than the caller's.
Reply SaveService::Auth(std::string_view network, std::string_view deviceId, std::string_view accessToken,
                        std::string_view fbid) {
  return Guarded(_storeErrors, false, "account link", [&]() -> Reply {
    auto parsed = ParseNetwork(network);
    if (!parsed) {
      return JsonError(400, "network must be facebook, google or apple");
    }
    std::string identity(deviceId);
    if (HasNoIdentity(identity)) {
      identity = MintIdentity();
    } else if (!IsValue(identity, kMaxIdentityBytes)) {
      return JsonError(400, "invalid device_id");
    }
    // Either credential alone is enough, so the request is refused only when neither is a valid
    // value.
    if (!IsValue(accessToken, kMaxQueryValueBytes) && !IsValue(fbid, kMaxQueryValueBytes)) {
      return JsonError(400, "access_token or fbid is required");
    }
    // What the client names proves nothing: only the provider's word links an account.
    if (_signIn == nullptr) {
      return JsonError(501, "account linking is not available: no sign-in provider is configured");
    }
    // The provider's answer goes into the store as well, so it is held to the same text rules as
    // client input. An std::exception thrown by the provider ends in Guarded too and is counted
    // with the store failures.
    const std::optional<std::string> account = _signIn->VerifiedAccount(*parsed, accessToken, fbid);
    if (!account || !IsValue(*account, kMaxQueryValueBytes)) {
      log::Info("Save server: {} sign-in not confirmed for {}", network, Redacted(identity));
      return JsonError(401, "the sign-in was not confirmed by its provider");
    }
    // If the account already has a saved game, that player's row comes back and the caller's
    // identity is left unlinked. From here on player.deviceId is the one to use, not identity.
    StoredPlayer player = _store.LinkAccount(*parsed, *account, identity, MintAccountId(), EmptySaveText());
    log::Info("Save server: {} account linked to {}", network, Redacted(player.deviceId));
    // Without the pending bonus: the client pays a grant from its download, and a switch to this game downloads.
    return {200, kJson, Compose(player, false)};
  });
}

// Both arguments are account identifiers, the "_id" of a record, and not device identities.
Reply SaveService::Referrer(std::string_view user, std::string_view referrer) {
  return Guarded(_storeErrors, false, "referral", [&]() -> Reply {
    if (!IsValue(user, kMaxIdentityBytes) || !IsValue(referrer, kMaxIdentityBytes)) {
      return JsonError(400, "user and referrer are required");
    }
    if (user == referrer) {
      return JsonError(400, "a player cannot refer themselves");
    }
    switch (_store.RecordReferral(user, referrer, _now())) {
      case ReferralResult::Recorded:
      // Repeating a referral already recorded also answers 200, so a client may retry after a lost
      // answer.
      case ReferralResult::AlreadyRecorded:
        return Ok();
      case ReferralResult::OtherReferrer:
        return JsonError(409, "another referrer is already recorded");
      case ReferralResult::UnknownUser:
        return JsonError(404, "unknown user");
      case ReferralResult::UnknownReferrer:
        return JsonError(404, "unknown referrer");
    }
    // The switch has no default, which lets the compiler warn about a new result left out; this
    // line answers for a value outside the enumeration.
    return JsonError(500, "store failure");
  });
}

Reply SaveService::PushToken(std::string_view deviceId, std::string_view token) {
  return Guarded(_storeErrors, false, "push token", [&]() -> Reply {
    // A token needs an existing key to hang on, so unlike uploads and account links this request
    // never mints an identity.
    if (HasNoIdentity(deviceId) || !IsValue(deviceId, kMaxIdentityBytes)) {
      return JsonError(400, "device_id is required");
    }
    if (!IsValue(token, kMaxQueryValueBytes)) {
      return JsonError(400, "token is required");
    }
    _store.RecordPushToken(deviceId, token, _now());
    return Ok();
  });
}

Reply SaveService::NewGame(std::string_view user, std::string_view deviceId) {
  return Guarded(_storeErrors, false, "new game", [&]() -> Reply {
    if (!IsValue(user, kMaxIdentityBytes)) {
      return JsonError(400, "user is required");
    }
    constexpr std::string_view kNotOwner = "device_id must be the device that holds this game";
    if (HasNoIdentity(deviceId) || !IsValue(deviceId, kMaxIdentityBytes)) {
      return JsonError(403, kNotOwner);
    }
    const auto owner = _store.Get(deviceId);
    // An unknown device and a device of another account get the same answer, so the reply does not
    // reveal which of the two it was.
    if (!owner || owner->id != user) {
      return JsonError(403, kNotOwner);
    }
    // The ownership check and the reset are separate store operations, so the account can still be
    // gone by now; that case gives 404.
    if (!_store.ResetGame(user, EmptySaveText())) {
      return JsonError(404, "unknown user");
    }
    log::Info("Save server: game of account {} reset", Redacted(user));
    return Ok();
  });
}

// Runs outside Guarded: a StoreError reaches the caller and is not counted in StoreErrors.
bool SaveService::AttachBonus(std::string_view deviceId, const BonusGrant& grant) {
  return _store.AttachBonus(deviceId, grant.ToJsonText());
}

std::string SaveService::Redacted(std::string_view identity) {
  constexpr std::size_t SHOWN = 4;
  // Text of up to four characters would be shown whole, so it is starred out: "abc" becomes "***",
  // while "0123456789" becomes "0123...".
  if (identity.size() <= SHOWN) {
    return std::string(identity.size(), '*');
  }
  return std::string(identity.substr(0, SHOWN)) + "...";
}

}  // namespace quorvale::server
