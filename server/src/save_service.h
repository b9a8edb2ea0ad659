#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/random.h"
#include "save_store.h"

namespace quorvale::server {

// What one request answers.
struct Reply {
  int status = 200;
  std::string contentType;
  std::string body;
};

// The grant the bonus command attaches to a player's record.
struct BonusGrant {
  std::optional<int32_t> banks;
  std::vector<std::pair<std::string, int32_t>> harvests;  // vehicle name and tier
  std::string textEn;
  std::string textRu;
  std::string textDe;

  // The record as the client reads it: "resources" and "harvests" are null when nothing of the kind is granted.
  std::string ToJsonText() const;
};

// Confirms a sign-in with the provider of a network. Linking an account needs one: the account names a client sends
// prove nothing by themselves, and whoever links an account receives its saved game.
class SignInProvider {
 public:
  virtual ~SignInProvider() = default;
  // The provider's account for this sign-in, or nothing when the provider does not confirm it. Called on a worker
  // thread, from several at once.
  virtual std::optional<std::string> VerifiedAccount(Network network, std::string_view accessToken,
                                                     std::string_view fbid) = 0;
};

// The server's answers to the client's requests, without HTTP: the HTTP layer only routes to these. Outside text is
// checked here (identity and query values: valid UTF-8 without control characters; bodies: size, depth, JSON,
// member types) before it reaches the store.
class SaveService {
 public:
  using Now = std::function<int64_t()>;

  // Without a sign-in provider no account can be linked (501).
  SaveService(SaveStore& store, Now now, std::size_t maxBody, SignInProvider* signIn = nullptr);

  Reply GetSave(std::string_view deviceId);
  Reply PutSave(std::string_view body);
  Reply Auth(std::string_view network, std::string_view deviceId, std::string_view accessToken, std::string_view fbid);
  Reply Referrer(std::string_view user, std::string_view referrer);
  Reply PushToken(std::string_view deviceId, std::string_view token);
  // Only the device that holds the game may reset it: the account identifier is public (players share it).
  Reply NewGame(std::string_view user, std::string_view deviceId);

  // True when the store answers a read.
  bool StoreAnswers();
  // Requests that failed in the store since the start.
  uint64_t StoreErrors() const { return _storeErrors.load(std::memory_order_relaxed); }

  // An identity as the log may show it: it is the only key to a player's saved game, so only its start is written.
  static std::string Redacted(std::string_view identity);

  // False when the identity has no record.
  bool AttachBonus(std::string_view deviceId, const BonusGrant& grant);

  // A saved game with every member at the value a freshly made client record has.
  static const std::string& EmptySaveText();

 private:
  std::string MintIdentity();
  std::string MintAccountId();
  std::string Compose(const StoredPlayer& player, bool withBonus);

  SaveStore& _store;
  Now _now;
  std::size_t _maxBody;
  SignInProvider* _signIn;
  std::atomic<uint64_t> _storeErrors{0};
  std::mutex _mintMutex;
  Random _random;
};

// Seconds since 1970 from the system clock.
int64_t SystemNow();

}  // namespace quorvale::server
