#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvale::server {

// The social networks a saved game can be linked to; each links at most one account per saved game.
enum class Network { Facebook, Google, Apple };

// One player's row: the saved game as uploaded (a JSON object text, its own "bonus" always null), what the server
// stamps around it, and the grants and links that belong to the player rather than to the game.
struct StoredPlayer {
  std::string deviceId;
  std::string id;  // the account identifier handed out as "_id"
  int64_t date = 0;
  std::string save;
  std::optional<std::string> bonus;  // a pending grant as JSON object text, until a download delivers it
  std::optional<std::string> facebook;
  std::optional<std::string> google;
  std::optional<std::string> apple;
};

enum class ReferralResult { Recorded, AlreadyRecorded, OtherReferrer, UnknownUser, UnknownReferrer };

// A store failure (file, connection, constraint we did not expect). Requests answer it with 500; nothing half-written
// is left behind because every operation is one statement or one transaction.
class StoreError : public std::runtime_error {
 public:
  explicit StoreError(const std::string& what, std::string sqlState = {})
      : std::runtime_error(what), _sqlState(std::move(sqlState)) {}
  const std::string& SqlState() const { return _sqlState; }

 private:
  std::string _sqlState;
};

// Every operation is atomic on its own and safe to call from many threads at once.
class SaveStore {
 public:
  virtual ~SaveStore() = default;

  virtual std::optional<StoredPlayer> Get(std::string_view deviceId) = 0;
  // Stores `save` for the identity with its date. A new identity takes `newId` as its account identifier; a known
  // one keeps its own, together with its links and any pending bonus. Returns the identifier kept.
  virtual std::string Put(std::string_view deviceId, std::string_view newId, std::string_view save, int64_t date) = 0;
  virtual std::optional<StoredPlayer> FindByAccount(Network network, std::string_view account) = 0;
  // The saved game the account belongs to. An account nobody holds yet is linked to `deviceId` (created with
  // `newId` and `emptySave`, date 0, when it has no row), replacing that game's earlier account of the network.
  virtual StoredPlayer LinkAccount(Network network, std::string_view account, std::string_view deviceId,
                                   std::string_view newId, std::string_view emptySave) = 0;
  // Replaces the game of the account identifier `id` by `emptySave` with date 0, so no device takes it over a
  // local game; links and pending bonus stay. False when no such account.
  virtual bool ResetGame(std::string_view id, std::string_view emptySave) = 0;
  // Both are account identifiers; the first referrer recorded for a user stays.
  virtual ReferralResult RecordReferral(std::string_view user, std::string_view referrer, int64_t date) = 0;
  virtual void RecordPushToken(std::string_view deviceId, std::string_view token, int64_t date) = 0;
  // Sets the pending bonus (replacing one not yet delivered). False when the identity has no row.
  virtual bool AttachBonus(std::string_view deviceId, std::string_view bonus) = 0;
  // Clears the pending bonus if it still is `bonus`; true when this call took it, so one grant reaches one answer.
  virtual bool TakeBonus(std::string_view deviceId, std::string_view bonus) = 0;
};

// "sqlite:PATH" or "postgres:CONNINFO". `connections` bounds the readers (SQLite) or the pooled connections
// (PostgreSQL); one per server thread keeps requests from waiting on each other. Throws StoreError; the message
// never contains the connection text, which may hold a password.
std::unique_ptr<SaveStore> OpenSaveStore(std::string_view store, int connections);

// The member of the "auth" record that holds the account of `network`.
const char* AuthMember(Network network);

}  // namespace quorvale::server
