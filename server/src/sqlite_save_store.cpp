/*
 * Keeps players, referrals and push tokens in one SQLite file. Methods that change rows share one
 * writer connection and hold _writeMutex for their whole run, while plain lookups borrow a
 * read-only connection from a pool. Each use of a prepared statement binds it, steps it and resets
 * it, and changes that need several statements run in a transaction that rolls back unless
 * committed. Locals are declared in the order lock or reader, transaction, statement, because they
 * are torn down in reverse.
 */
#include "sqlite_save_store.h"

#include <unordered_map>
#include <utility>

#include <fmt/core.h>
#include <sqlite3.h>

#include "base/log.h"

namespace quorvale::server {

namespace {

// UNIQUE ties an account to one player, yet many players may have none, since SQLite treats NULLs
// as distinct. IF NOT EXISTS leaves the tables of an existing file as they are, so editing a
// column here does not alter such a file.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  device_id TEXT PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  date INTEGER NOT NULL,
  save TEXT NOT NULL,
  bonus TEXT,
  facebook TEXT UNIQUE,
  google TEXT UNIQUE,
  apple TEXT UNIQUE
);
CREATE TABLE IF NOT EXISTS referrals (
  user_id TEXT PRIMARY KEY,
  referrer_id TEXT NOT NULL,
  date INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS push_tokens (
  device_id TEXT PRIMARY KEY,
  token TEXT NOT NULL,
  date INTEGER NOT NULL
);
)";

// Statement::Player reads these by position, 0 to 7, so a change of order here needs the same
// change there.
constexpr const char* kPlayerColumns = "device_id, id, date, save, bonus, facebook, google, apple";

// The three per-network statements differ only in a column name taken from a fixed table, never from a request.
const std::string& SelectByAccountSql(Network network) {
  // Indexed by the numeric value of Network, which must therefore run 0, 1, 2 in the order
  // facebook, google, apple, here and in LinkSql. Being static, the strings keep one address, as
  // Connection::Prepare requires.
  static const std::string sql[] = {
      fmt::format("SELECT {} FROM players WHERE facebook = ?1", kPlayerColumns),
      fmt::format("SELECT {} FROM players WHERE google = ?1", kPlayerColumns),
      fmt::format("SELECT {} FROM players WHERE apple = ?1", kPlayerColumns),
  };
  return sql[static_cast<int>(network)];
}

const std::string& LinkSql(Network network) {
  static const std::string sql[] = {
      "UPDATE players SET facebook = ?1 WHERE device_id = ?2",
      "UPDATE players SET google = ?1 WHERE device_id = ?2",
      "UPDATE players SET apple = ?1 WHERE device_id = ?2",
  };
  return sql[static_cast<int>(network)];
}

const std::string& SelectByDeviceSql() {
  static const std::string sql = fmt::format("SELECT {} FROM players WHERE device_id = ?1", kPlayerColumns);
  return sql;
}

}  // namespace

// Has no lock of its own, so one thread at a time may use it: the writer under _writeMutex, a
// reader while a Reader holds it.
struct SqliteSaveStore::Connection {
  sqlite3* db = nullptr;
  // Prepared once per connection; keyed by the statement text's address, which is stable for our constants.
  std::unordered_map<const char*, sqlite3_stmt*> statements;

  ~Connection() {
    for (auto& [sql, statement] : statements) {
      sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
  }

  [[noreturn]] void Fail(std::string_view what) const {
    throw StoreError(fmt::format("SQLite {}: {}", what, sqlite3_errmsg(db)));
  }

  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error != nullptr ? error : "unknown error";
      sqlite3_free(error);
      throw StoreError("SQLite: " + message);
    }
  }

  // Compiles a text on first use and returns the cached statement afterwards. The lookup compares
  // addresses, not characters, so pass only strings that outlive the connection: the address of a
  // dead temporary could be reused by other SQL and fetch the wrong statement.
  sqlite3_stmt* Prepare(const std::string& sql) {
    auto it = statements.find(sql.c_str());
    if (it != statements.end()) {
      return it->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
      Fail("prepare");
    }
    statements.emplace(sql.c_str(), statement);
    return statement;
  }
};

namespace {

// One use of a cached statement: bound, stepped, then reset and unbound, so the next use starts clean and no
// statement keeps a read transaction open between requests.
class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* statement) : _db(db), _statement(statement) {}
  ~Statement() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // The text must outlive the statement's use: large saves are bound without a copy.
  Statement& Bind(int index, std::string_view text) {
    Check(sqlite3_bind_text64(_statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
    return *this;
  }
  Statement& Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(_statement, index, value));
    return *this;
  }
  // True while a row is there.
  bool Step() {
    const int rc = sqlite3_step(_statement);
    if (rc == SQLITE_ROW) {
      return true;
    }
    if (rc != SQLITE_DONE) {
      throw StoreError(fmt::format("SQLite step: {}", sqlite3_errmsg(_db)));
    }
    return false;
  }
  // Counts the rows of the last finished INSERT, UPDATE or DELETE on the connection, not of this
  // statement in particular, so read it right after Step and under the write lock.
  int Changes() const { return sqlite3_changes(_db); }
  std::string Text(int column) const {
    // The text is fetched before its length because the fetch may convert the value and change the
    // byte count. NULL becomes an empty string; OptionalText keeps the two apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)))
                           : std::string();
  }
  std::optional<std::string> OptionalText(int column) const {
    if (sqlite3_column_type(_statement, column) == SQLITE_NULL) {
      return std::nullopt;
    }
    return Text(column);
  }
  int64_t Int(int column) const { return sqlite3_column_int64(_statement, column); }

  // Valid only after Step returned true. The values are copied, so the result outlives the
  // statement's reset.
  StoredPlayer Player() const {
    return {Text(0), Text(1), Int(2), Text(3), OptionalText(4), OptionalText(5), OptionalText(6), OptionalText(7)};
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) {
      throw StoreError(fmt::format("SQLite bind: {}", sqlite3_errmsg(_db)));
    }
  }

  sqlite3* _db;
  sqlite3_stmt* _statement;
};

// BEGIN IMMEDIATE takes the write lock at once, so a transaction that reads before it writes cannot be overtaken
// by another process between the two.
class Transaction {
 public:
  // The caller must hold _writeMutex, since a second BEGIN on the same connection fails. If BEGIN
  // throws, the destructor does not run and nothing is rolled back.
  explicit Transaction(SqliteSaveStore::Connection& connection) : _connection(connection) {
    _connection.Exec("BEGIN IMMEDIATE");
  }
  // Covers early returns, exceptions and a failed COMMIT. An error from ROLLBACK is ignored
  // because a destructor must not throw.
  ~Transaction() {
    if (!_committed) {
      sqlite3_exec(_connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    _connection.Exec("COMMIT");
    _committed = true;
  }

 private:
  SqliteSaveStore::Connection& _connection;
  bool _committed = false;
};

}  // namespace

class SqliteSaveStore::Reader {
 public:
  explicit Reader(SqliteSaveStore& store) : _store(store), _connection(store.AcquireReader()) {}
  ~Reader() { _store.ReleaseReader(std::move(_connection)); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  Connection& operator*() { return *_connection; }

 private:
  SqliteSaveStore& _store;
  std::unique_ptr<Connection> _connection;
};

SqliteSaveStore::SqliteSaveStore(const std::string& path, int readers)
    : _path(path), _readerLimit(readers < 1 ? 1 : readers) {
  // The writer comes first because it may create the file; the read-only connections opened later
  // cannot.
  _writer = OpenConnection(false);
  // The write-ahead log lets downloads read while an upload writes. synchronous=NORMAL syncs at checkpoints rather
  // than at every commit: a crash of the process loses nothing, a power cut may lose the last uploads but never
  // damages the file. Every client keeps its own game and uploads again at its next full save, so the few seconds
  // at risk cost less than an fsync per upload, which would cap uploads at the disk's sync rate.
  _writer->Exec("PRAGMA journal_mode=WAL");
  _writer->Exec("PRAGMA synchronous=NORMAL");
  _writer->Exec(kSchema);
  log::Info("Save store: SQLite file {}", _path);
}

// Defined here, where Connection is complete, because unique_ptr needs the full type to delete it.
SqliteSaveStore::~SqliteSaveStore() = default;

std::unique_ptr<SqliteSaveStore::Connection> SqliteSaveStore::OpenConnection(bool readOnly) const {
  auto connection = std::make_unique<Connection>();
  // NOMUTEX switches off SQLite's own locking per connection, which works only as long as no two
  // threads use one at the same time.
  const int flags =
      (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(_path.c_str(), &connection->db, flags, nullptr) != SQLITE_OK) {
    connection->Fail("open " + _path);
  }
  // Other processes (the bonus command) may hold the lock for a moment.
  sqlite3_busy_timeout(connection->db, 5000);
  return connection;
}

// Does not wait for a free connection: when none is idle it opens another, outside the lock so
// that other threads are not held up by the file access.
std::unique_ptr<SqliteSaveStore::Connection> SqliteSaveStore::AcquireReader() {
  {
    std::lock_guard lock(_readersMutex);
    if (!_idleReaders.empty()) {
      auto connection = std::move(_idleReaders.back());
      _idleReaders.pop_back();
      return connection;
    }
  }
  return OpenConnection(true);
}

void SqliteSaveStore::ReleaseReader(std::unique_ptr<Connection> connection) {
  std::lock_guard lock(_readersMutex);
  // The limit bounds idle connections, not open ones. With a limit of 4 and 6 lookups at once, 6
  // are open; as they end, 4 are kept and 2 are closed.
  if (static_cast<int>(_idleReaders.size()) < _readerLimit) {
    _idleReaders.push_back(std::move(connection));
  }
}

std::optional<StoredPlayer> SqliteSaveStore::Get(std::string_view deviceId) {
  Reader reader(*this);
  // Declared after the reader, so it is reset before the connection returns to the pool, where
  // another thread may take it.
  Statement statement((*reader).db, (*reader).Prepare(SelectByDeviceSql()));
  statement.Bind(1, deviceId);
  if (!statement.Step()) {
    return std::nullopt;
  }
  return statement.Player();
}

// Inserts or updates in one statement. A device's first save stores newId, later ones keep the id
// it has: if the first call passes A and the second B, both return A. A newId that belongs to
// another device breaks UNIQUE and throws.
std::string SqliteSaveStore::Put(std::string_view deviceId, std::string_view newId, std::string_view save,
                                 int64_t date) {
  static const std::string sql =
      "INSERT INTO players (device_id, id, date, save) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT (device_id) DO UPDATE SET date = excluded.date, save = excluded.save RETURNING id";
  std::lock_guard lock(_writeMutex);
  Statement statement(_writer->db, _writer->Prepare(sql));
  statement.Bind(1, deviceId).Bind(2, newId).Bind(3, date).Bind(4, save);
  if (!statement.Step()) {
    throw StoreError("SQLite upsert returned no row");
  }
  std::string id = statement.Text(0);
  // Drains the statement so the write is complete before the lock is released.
  statement.Step();
  return id;
}

std::optional<StoredPlayer> SqliteSaveStore::FindByAccount(Network network, std::string_view account) {
  Reader reader(*this);
  Statement statement((*reader).db, (*reader).Prepare(SelectByAccountSql(network)));
  statement.Bind(1, account);
  if (!statement.Step()) {
    return std::nullopt;
  }
  return statement.Player();
}

// An account that already has an owner wins: that player is returned, even if it is another
// device's, and nothing changes. Otherwise the account goes to deviceId's player, replacing an
// earlier one of the same network. The owner lookup runs on the writer inside the transaction, so
// no other link can slip in between check and update.
StoredPlayer SqliteSaveStore::LinkAccount(Network network, std::string_view account, std::string_view deviceId,
                                          std::string_view newId, std::string_view emptySave) {
  static const std::string insert =
      "INSERT INTO players (device_id, id, date, save) VALUES (?1, ?2, 0, ?3) ON CONFLICT (device_id) DO NOTHING";
  std::lock_guard lock(_writeMutex);
  Transaction transaction(*_writer);
  {
    Statement owner(_writer->db, _writer->Prepare(SelectByAccountSql(network)));
    owner.Bind(1, account);
    if (owner.Step()) {
      StoredPlayer player = owner.Player();
      transaction.Commit();
      return player;
    }
  }
  {
    // DO NOTHING keeps the id, date and save of an existing player; newId and emptySave then go
    // unused.
    Statement create(_writer->db, _writer->Prepare(insert));
    create.Bind(1, deviceId).Bind(2, newId).Bind(3, emptySave);
    create.Step();
  }
  {
    Statement link(_writer->db, _writer->Prepare(LinkSql(network)));
    link.Bind(1, account).Bind(2, deviceId);
    link.Step();
  }
  Statement player(_writer->db, _writer->Prepare(SelectByDeviceSql()));
  player.Bind(1, deviceId);
  if (!player.Step()) {
    throw StoreError("SQLite: linked player vanished");
  }
  StoredPlayer linked = player.Player();
  player.Step();
  transaction.Commit();
  return linked;
}

// Keyed by the player's id, not the device. Bonus and linked accounts stay; false means no player
// has that id.
bool SqliteSaveStore::ResetGame(std::string_view id, std::string_view emptySave) {
  static const std::string sql = "UPDATE players SET save = ?1, date = 0 WHERE id = ?2";
  std::lock_guard lock(_writeMutex);
  Statement statement(_writer->db, _writer->Prepare(sql));
  statement.Bind(1, emptySave).Bind(2, id);
  statement.Step();
  return statement.Changes() > 0;
}

// The first referrer stays. If the user named R before, a repeat with R gives AlreadyRecorded and
// one with S gives OtherReferrer, and the row keeps R and its first date. An unknown user is
// reported before an unknown referrer.
ReferralResult SqliteSaveStore::RecordReferral(std::string_view user, std::string_view referrer, int64_t date) {
  static const std::string exists = "SELECT 1 FROM players WHERE id = ?1";
  static const std::string insert =
      "INSERT INTO referrals (user_id, referrer_id, date) VALUES (?1, ?2, ?3) ON CONFLICT (user_id) DO NOTHING";
  static const std::string recorded = "SELECT referrer_id FROM referrals WHERE user_id = ?1";
  std::lock_guard lock(_writeMutex);
  Transaction transaction(*_writer);
  for (auto [who, missing] :
       {std::pair{user, ReferralResult::UnknownUser}, std::pair{referrer, ReferralResult::UnknownReferrer}}) {
    Statement statement(_writer->db, _writer->Prepare(exists));
    statement.Bind(1, who);
    if (!statement.Step()) {
      return missing;
    }
  }
  ReferralResult result = ReferralResult::Recorded;
  {
    Statement statement(_writer->db, _writer->Prepare(insert));
    statement.Bind(1, user).Bind(2, referrer).Bind(3, date);
    statement.Step();
    // Zero changes means DO NOTHING applied, so a row for this user exists and the next query
    // finds it.
    if (statement.Changes() == 0) {
      Statement earlier(_writer->db, _writer->Prepare(recorded));
      earlier.Bind(1, user);
      earlier.Step();
      result = earlier.Text(0) == referrer ? ReferralResult::AlreadyRecorded : ReferralResult::OtherReferrer;
    }
  }
  transaction.Commit();
  return result;
}

// Keeps one token per device, the latest call winning. The device need not have a row in players.
void SqliteSaveStore::RecordPushToken(std::string_view deviceId, std::string_view token, int64_t date) {
  static const std::string sql =
      "INSERT INTO push_tokens (device_id, token, date) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (device_id) DO UPDATE SET token = excluded.token, date = excluded.date";
  std::lock_guard lock(_writeMutex);
  Statement statement(_writer->db, _writer->Prepare(sql));
  statement.Bind(1, deviceId).Bind(2, token).Bind(3, date);
  statement.Step();
}

bool SqliteSaveStore::AttachBonus(std::string_view deviceId, std::string_view bonus) {
  static const std::string sql = "UPDATE players SET bonus = ?1 WHERE device_id = ?2";
  std::lock_guard lock(_writeMutex);
  Statement statement(_writer->db, _writer->Prepare(sql));
  statement.Bind(1, bonus).Bind(2, deviceId);
  statement.Step();
  return statement.Changes() > 0;
}

// Clears the bonus only if it is still the given one. Of two calls with the same text just the
// first returns true, unless it is attached again in between, and a different bonus attached
// meanwhile is left alone.
bool SqliteSaveStore::TakeBonus(std::string_view deviceId, std::string_view bonus) {
  static const std::string sql = "UPDATE players SET bonus = NULL WHERE device_id = ?1 AND bonus = ?2";
  std::lock_guard lock(_writeMutex);
  Statement statement(_writer->db, _writer->Prepare(sql));
  statement.Bind(1, deviceId).Bind(2, bonus);
  statement.Step();
  return statement.Changes() > 0;
}

}  // namespace quorvale::server
