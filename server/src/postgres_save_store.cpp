/*
 * Stores players, referrals and push tokens in PostgreSQL through libpq, with a bounded pool of
 * connections shared by the calling threads. An operation takes a Lease, runs its statements
 * through Connection::Exec and reads the rows from a Result; the lease hands the connection back
 * when the scope ends. Single statements commit on their own, while schema creation and account
 * linking run inside a Transaction. Failures travel as StoreError with the SQLSTATE where the
 * server gave one, and LinkAccount relies on that code to decide on a retry.
 */
#include "postgres_save_store.h"

#include <array>
#include <cstdlib>
#include <utility>

#include <fmt/core.h>
#include <libpq-fe.h>

#include "base/log.h"

namespace quorvale::server {

namespace {

// Runs at each start, and IF NOT EXISTS makes the repeat harmless. It also means that a column
// added here does not reach a table that already exists. The UNIQUE account columns allow many
// NULLs but only one player per account, which LinkAccount depends on.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  device_id TEXT PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  date BIGINT NOT NULL,
  save TEXT NOT NULL,
  bonus TEXT,
  facebook TEXT UNIQUE,
  google TEXT UNIQUE,
  apple TEXT UNIQUE
);
CREATE TABLE IF NOT EXISTS referrals (
  user_id TEXT PRIMARY KEY,
  referrer_id TEXT NOT NULL,
  date BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS push_tokens (
  device_id TEXT PRIMARY KEY,
  token TEXT NOT NULL,
  date BIGINT NOT NULL
);
)";

// Any constant: it only keeps two processes from creating the tables at the same moment.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7164373011)";

// The SQLSTATE for a broken UNIQUE or PRIMARY KEY constraint.
constexpr const char* kUniqueViolation = "23505";
// Counts all tries, the first included: attempts 1 to 3 may be repeated, and a failure of the
// fourth is thrown.
constexpr int kLinkAttempts = 4;

// Result::Player reads these columns by position, so the two must change together.
#define QUORVALE_PLAYER_COLUMNS "device_id, id, date, save, bonus, facebook, google, apple"

// Column names come from this fixed table, never from a request.
const char* SelectByAccountSql(Network network) {
  // Indexed by the enum's value, so the entries must follow the order of Network.
  static constexpr std::array sql = {
      "SELECT " QUORVALE_PLAYER_COLUMNS " FROM players WHERE facebook = $1",
      "SELECT " QUORVALE_PLAYER_COLUMNS " FROM players WHERE google = $1",
      "SELECT " QUORVALE_PLAYER_COLUMNS " FROM players WHERE apple = $1",
  };
  return sql[static_cast<std::size_t>(network)];
}

// Overwrites the account this player had for the network before. The array order follows Network
// here too.
const char* LinkSql(Network network) {
  static constexpr std::array sql = {
      "UPDATE players SET facebook = $1 WHERE device_id = $2",
      "UPDATE players SET google = $1 WHERE device_id = $2",
      "UPDATE players SET apple = $1 WHERE device_id = $2",
  };
  return sql[static_cast<std::size_t>(network)];
}

constexpr const char* kSelectByDevice = "SELECT " QUORVALE_PLAYER_COLUMNS " FROM players WHERE device_id = $1";

// Owns one libpq result and clears it once. A moved-from Result holds null, which PQclear accepts.
class Result {
 public:
  explicit Result(PGresult* result) : _result(result) {}
  ~Result() { PQclear(_result); }
  Result(Result&& other) noexcept : _result(std::exchange(other._result, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  int Rows() const { return PQntuples(_result); }
  // libpq reports the number of affected rows as text. It is empty for statements without such a
  // count, and atoi makes that 0.
  int Changes() const { return std::atoi(PQcmdTuples(_result)); }
  // A NULL field reads as an empty string here, so nullable columns go through OptionalText.
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(_result, row, column), static_cast<std::size_t>(PQgetlength(_result, row, column)));
  }
  std::optional<std::string> OptionalText(int row, int column) const {
    if (PQgetisnull(_result, row, column) != 0) {
      return std::nullopt;
    }
    return Text(row, column);
  }
  PGresult* Raw() const { return _result; }
  // The date arrives as decimal text because Exec asks for text results.
  StoredPlayer Player(int row) const {
    return {Text(row, 0),         Text(row, 1),         std::stoll(Text(row, 2)), Text(row, 3),
            OptionalText(row, 4), OptionalText(row, 5), OptionalText(row, 6),     OptionalText(row, 7)};
  }

 private:
  PGresult* _result;
};

}  // namespace

// A statement parameter: text goes in binary format (its bytes as they are, with a length, so large saves are not
// copied and are never read as C strings); numbers go as their decimal text.
struct Param {
  // Only a view: the caller's text has to outlive the statement.
  Param(std::string_view text) : data(text), binary(true) {}  // NOLINT: implicit by design
  // `data` views `number`, which works because `number` is declared, and so initialized, first.
  Param(int64_t value) : number(std::to_string(value)), data(number), binary(false) {}
  // A copied number must view its own string. A memberwise copy would keep pointing into the other
  // Param, which may be gone by the time it is read.
  Param(const Param& other) : number(other.number), data(other.binary ? other.data : number), binary(other.binary) {}
  Param& operator=(const Param&) = delete;
  std::string number;
  std::string_view data;
  bool binary;
};

// Closes the connection on destruction. PQfinish accepts null, so Connect may throw before `conn`
// is set.
struct PostgresSaveStore::Connection {
  PGconn* conn = nullptr;
  ~Connection() { PQfinish(conn); }

  // Several statements, none with parameters: our own schema only.
  void ExecScript(const char* sql) {
    // PQexec runs the whole script and stops at the first failing statement, whose error is then
    // the result checked here.
    Result result(PQexec(conn, sql));
    if (PQresultStatus(result.Raw()) != PGRES_COMMAND_OK) {
      throw StoreError(fmt::format("PostgreSQL: {}", PQerrorMessage(conn)));
    }
  }

  // Runs one statement and throws unless it succeeded, so callers only look at rows and counts.
  // The arrays point into `params`, which lives until the call returns.
  Result Exec(const char* sql, std::initializer_list<Param> params = {}) {
    const int count = static_cast<int>(params.size());
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    values.reserve(params.size());
    lengths.reserve(params.size());
    formats.reserve(params.size());
    for (const Param& p : params) {
      // A null pointer would mean SQL NULL to libpq, and an empty view may hold one. The "" keeps
      // an empty text an empty text.
      values.push_back(p.binary ? (p.data.empty() ? "" : p.data.data()) : p.number.c_str());
      lengths.push_back(static_cast<int>(p.data.size()));
      formats.push_back(p.binary ? 1 : 0);
    }
    // No parameter types are given, so the server infers them from the statement. Strings are sent
    // as raw bytes and therefore belong with TEXT columns; an int64_t goes as digits and fits
    // BIGINT. The final 0 asks for results as text.
    Result result(PQexecParams(conn, sql, count, nullptr, values.data(), lengths.data(), formats.data(), 0));
    const ExecStatusType status = PQresultStatus(result.Raw());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      // A lost connection can leave no result or no SQLSTATE. The code is then empty and does not
      // match kUniqueViolation, so such a failure is not retried.
      const char* state = result.Raw() != nullptr ? PQresultErrorField(result.Raw(), PG_DIAG_SQLSTATE) : nullptr;
      throw StoreError(fmt::format("PostgreSQL: {}", PQerrorMessage(conn)), state != nullptr ? state : "");
    }
    return result;
  }
};

// A pooled connection for one operation. A connection that broke is dropped rather than returned, so the next
// operation opens a fresh one; the failed operation itself answers as a store failure.
class PostgresSaveStore::Lease {
 public:
  // Prefers an idle connection and opens a new one only below the limit. With a limit of 2 and
  // both in use, a third caller blocks here until one is returned or dropped.
  explicit Lease(PostgresSaveStore& store) : _store(store) {
    std::unique_lock lock(store._mutex);
    store._released.wait(lock, [&] { return !store._idle.empty() || store._open < store._limit; });
    if (!store._idle.empty()) {
      _connection = std::move(store._idle.back());
      store._idle.pop_back();
      return;
    }
    // The slot is claimed before the lock is released, so others cannot exceed the limit during
    // the slow connect, and they are not held up by it either.
    ++store._open;
    lock.unlock();
    try {
      _connection = store.Connect();
    } catch (...) {
      // The destructor does not run when a constructor throws, so the slot must be given back
      // here. Forget locks the mutex itself, which is why it has to be unlocked by now.
      Forget();
      throw;
    }
  }
  ~Lease() {
    // A connection still inside a transaction, for example after a failed ROLLBACK, is dropped
    // too; otherwise the next user's statements would join that transaction.
    if (PQstatus(_connection->conn) != CONNECTION_OK || PQtransactionStatus(_connection->conn) != PQTRANS_IDLE) {
      _connection.reset();
      Forget();
      return;
    }
    std::lock_guard lock(_store._mutex);
    _store._idle.push_back(std::move(_connection));
    _store._released.notify_one();
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Connection* operator->() { return _connection.get(); }
  Connection& operator*() { return *_connection; }

 private:
  // Frees the slot of a connection that is gone and wakes one waiter, which can then open its own.
  void Forget() {
    std::lock_guard lock(_store._mutex);
    --_store._open;
    _store._released.notify_one();
  }

  PostgresSaveStore& _store;
  std::unique_ptr<Connection> _connection;
};

namespace {

// Rolls back on any exit without a successful Commit. It must be declared after the Lease, so that
// it ends before the lease checks the transaction status.
class Transaction {
 public:
  explicit Transaction(PostgresSaveStore::Connection& connection) : _connection(connection) {
    _connection.Exec("BEGIN");
  }
  ~Transaction() {
    if (!_done) {
      // Calls libpq directly because Exec throws on failure, and a destructor must not.
      PQclear(PQexec(_connection.conn, "ROLLBACK"));
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    _connection.Exec("COMMIT");
    // Set only after COMMIT succeeded; if it throws, the destructor still sends ROLLBACK.
    _done = true;
  }

 private:
  PostgresSaveStore::Connection& _connection;
  bool _done = false;
};

}  // namespace

// A limit below 1 becomes 1, since with 0 a dropped connection could never be replaced and callers
// would wait forever. Connecting here makes an unusable database fail at construction.
PostgresSaveStore::PostgresSaveStore(std::string conninfo, int connections)
    : _conninfo(std::move(conninfo)), _limit(connections < 1 ? 1 : connections) {
  auto connection = Connect();
  {
    Transaction transaction(*connection);
    // Held until the transaction ends, so a second process waits here and then finds the tables in
    // place.
    connection->Exec(kSchemaLock);
    connection->ExecScript(kSchema);
    transaction.Commit();
  }
  log::Info("Save store: PostgreSQL database {} on {}", PQdb(connection->conn), PQhost(connection->conn));
  // The set-up connection becomes the first one of the pool and has to be counted in `_open`.
  _idle.push_back(std::move(connection));
  _open = 1;
}

PostgresSaveStore::~PostgresSaveStore() = default;

std::unique_ptr<PostgresSaveStore::Connection> PostgresSaveStore::Connect() const {
  auto connection = std::make_unique<Connection>();
  // A connection text that does not parse is refused before libpq sees it: libpq's own message would quote the
  // offending piece, which may be a password.
  char* parseError = nullptr;
  PQconninfoOption* options = PQconninfoParse(_conninfo.c_str(), &parseError);
  PQfreemem(parseError);
  if (options == nullptr) {
    throw StoreError("PostgreSQL connection text is malformed");
  }
  PQconninfoFree(options);
  connection->conn = PQconnectdb(_conninfo.c_str());
  if (PQstatus(connection->conn) != CONNECTION_OK) {
    // For a connection text that parses, libpq's message names host, port and user, never the password.
    throw StoreError(fmt::format("PostgreSQL connection failed: {}", PQerrorMessage(connection->conn)));
  }
  return connection;
}

std::optional<StoredPlayer> PostgresSaveStore::Get(std::string_view deviceId) {
  Lease lease(*this);
  Result result = lease->Exec(kSelectByDevice, {deviceId});
  if (result.Rows() == 0) {
    return std::nullopt;
  }
  return result.Player(0);
}

// A new device is stored under `newId`; a known one keeps its id, and only its save and date
// change. The returned id is the one in the table, so it may differ from `newId`.
std::string PostgresSaveStore::Put(std::string_view deviceId, std::string_view newId, std::string_view save,
                                   int64_t date) {
  Lease lease(*this);
  Result result = lease->Exec(
      "INSERT INTO players (device_id, id, date, save) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT (device_id) DO UPDATE SET date = EXCLUDED.date, save = EXCLUDED.save RETURNING id",
      {deviceId, newId, date, save});
  if (result.Rows() != 1) {
    throw StoreError("PostgreSQL upsert returned no row");
  }
  return result.Text(0, 0);
}

std::optional<StoredPlayer> PostgresSaveStore::FindByAccount(Network network, std::string_view account) {
  Lease lease(*this);
  Result result = lease->Exec(SelectByAccountSql(network), {account});
  if (result.Rows() == 0) {
    return std::nullopt;
  }
  return result.Player(0);
}

// If the account already has a player, that player is returned and the device is left unlinked.
// Otherwise the device's player, created with date 0 and `emptySave` if there is none, receives
// the account.
StoredPlayer PostgresSaveStore::LinkAccount(Network network, std::string_view account, std::string_view deviceId,
                                            std::string_view newId, std::string_view emptySave) {
  Lease lease(*this);
  for (int attempt = 1;; ++attempt) {
    // The transaction lives inside the try block, so it is rolled back before the handler runs and
    // the next attempt starts on an idle connection.
    try {
      Transaction transaction(*lease);
      Result owner = lease->Exec(SelectByAccountSql(network), {account});
      if (owner.Rows() > 0) {
        transaction.Commit();
        return owner.Player(0);
      }
      // DO NOTHING leaves the save of an existing player untouched.
      lease->Exec(
          "INSERT INTO players (device_id, id, date, save) VALUES ($1, $2, 0, $3) ON CONFLICT (device_id) DO NOTHING",
          {deviceId, newId, emptySave});
      lease->Exec(LinkSql(network), {account, deviceId});
      Result linked = lease->Exec(kSelectByDevice, {deviceId});
      transaction.Commit();
      if (linked.Rows() != 1) {
        throw StoreError("PostgreSQL: linked player vanished");
      }
      return linked.Player(0);
    } catch (const StoreError& error) {
      // Another process linked the same account between our read and our write: read again, it is theirs now.
      if (error.SqlState() != kUniqueViolation || attempt >= kLinkAttempts) {
        throw;
      }
    }
  }
}

// Finds the player by id, not by device. Linked accounts and a waiting bonus stay; false means
// that no such player exists.
bool PostgresSaveStore::ResetGame(std::string_view id, std::string_view emptySave) {
  Lease lease(*this);
  return lease->Exec("UPDATE players SET save = $1, date = 0 WHERE id = $2", {emptySave, id}).Changes() > 0;
}

// The first referrer stays. After B is recorded for A, repeating A and B gives AlreadyRecorded,
// while A and C gives OtherReferrer. The user is checked first, so UnknownUser is the answer when
// both are unknown.
ReferralResult PostgresSaveStore::RecordReferral(std::string_view user, std::string_view referrer, int64_t date) {
  Lease lease(*this);
  for (auto [who, missing] :
       {std::pair{user, ReferralResult::UnknownUser}, std::pair{referrer, ReferralResult::UnknownReferrer}}) {
    if (lease->Exec("SELECT 1 FROM players WHERE id = $1", {who}).Rows() == 0) {
      return missing;
    }
  }
  // The primary key on user_id settles simultaneous calls: one inserts, the other changes no row
  // and goes on to read which referrer was stored.
  Result inserted = lease->Exec(
      "INSERT INTO referrals (user_id, referrer_id, date) VALUES ($1, $2, $3) ON CONFLICT (user_id) DO NOTHING",
      {user, referrer, date});
  if (inserted.Changes() > 0) {
    return ReferralResult::Recorded;
  }
  Result earlier = lease->Exec("SELECT referrer_id FROM referrals WHERE user_id = $1", {user});
  return earlier.Rows() > 0 && earlier.Text(0, 0) == referrer ? ReferralResult::AlreadyRecorded
                                                              : ReferralResult::OtherReferrer;
}

// Keeps one token per device, the latest one stored. The device needs no player row.
void PostgresSaveStore::RecordPushToken(std::string_view deviceId, std::string_view token, int64_t date) {
  Lease lease(*this);
  lease->Exec(
      "INSERT INTO push_tokens (device_id, token, date) VALUES ($1, $2, $3) "
      "ON CONFLICT (device_id) DO UPDATE SET token = EXCLUDED.token, date = EXCLUDED.date",
      {deviceId, token, date});
}

// Replaces a bonus that is still waiting; false means that the device has no player.
bool PostgresSaveStore::AttachBonus(std::string_view deviceId, std::string_view bonus) {
  Lease lease(*this);
  return lease->Exec("UPDATE players SET bonus = $1 WHERE device_id = $2", {bonus, deviceId}).Changes() > 0;
}

// Clears the bonus only if it still equals the given text, so one attached in the meantime is
// kept. A second call for the same bonus finds NULL, which equals nothing, and returns false.
bool PostgresSaveStore::TakeBonus(std::string_view deviceId, std::string_view bonus) {
  Lease lease(*this);
  return lease->Exec("UPDATE players SET bonus = NULL WHERE device_id = $1 AND bonus = $2", {deviceId, bonus})
             .Changes() > 0;
}

}  // namespace quorvale::server
