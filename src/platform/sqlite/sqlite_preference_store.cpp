#include "platform/sqlite/sqlite_preference_store.h"

#include <cfloat>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include <sqlite3.h>

#include "base/log.h"

namespace quorvale::platform {

namespace {

// The kind column keeps the variant's alternative: SQLite stores a NaN as NULL, so the storage class alone could not
// tell that float from a lost value.
enum Kind : int { KIND_STRING = 0, KIND_INT = 1, KIND_FLOAT = 2 };

// A second process holding the file (a tool reading it) gets this long to let go before a flush gives up.
constexpr int BUSY_TIMEOUT_MS = 500;

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return Statement(statement);
}

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// For text that stays put until the statement is stepped and reset: SQLite reads it in place instead of copying it.
int BindTextInPlace(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
  int size = sqlite3_column_bytes(statement, column);
  return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

std::optional<PrefValue> ColumnValue(sqlite3_stmt* statement, int kindColumn, int valueColumn) {
  int type = sqlite3_column_type(statement, valueColumn);
  switch (sqlite3_column_int(statement, kindColumn)) {
    case KIND_STRING:
      if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        return PrefValue(ColumnText(statement, valueColumn));
      }
      break;
    case KIND_INT:
      if (type == SQLITE_INTEGER) {
        sqlite3_int64 value = sqlite3_column_int64(statement, valueColumn);
        if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
          return PrefValue(static_cast<int32_t>(value));
        }
      }
      break;
    case KIND_FLOAT:
      if (type == SQLITE_NULL) {
        return PrefValue(std::numeric_limits<float>::quiet_NaN());
      }
      if (type == SQLITE_FLOAT) {
        double value = sqlite3_column_double(statement, valueColumn);
        if (!std::isfinite(value) || std::fabs(value) <= FLT_MAX) {
          return PrefValue(static_cast<float>(value));
        }
      }
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

namespace {

bool IsDamage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Renames the damaged file and its journal files out of the way, keeping them for a person to look at.
bool MoveAside(const std::filesystem::path& file) {
  const auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::filesystem::path aside;
  std::error_code error;
  for (int n = 0;; ++n) {
    aside = file;
    aside += ".broken-" + std::to_string(stamp) + (n == 0 ? "" : "-" + std::to_string(n));
    if (!std::filesystem::exists(aside, error)) {
      break;
    }
  }
  std::filesystem::rename(file, aside, error);
  if (error) {
    log::Error("Preference store {}: cannot move the damaged file aside: {}", file.string(), error.message());
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    auto journal = file;
    journal += suffix;
    if (std::filesystem::exists(journal, error)) {
      auto journalAside = aside;
      journalAside += suffix;
      std::filesystem::rename(journal, journalAside, error);
    }
  }
  log::Error("Preference store {} is damaged; moved aside to {} and a fresh store started", file.string(),
             aside.string());
  return true;
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& file) {
  std::error_code error;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
      log::Error("Preference store {}: cannot create its folder: {}", file.string(), error.message());
      return nullptr;
    }
  }
  std::unique_ptr<SqlitePreferenceStore> store;
  switch (TryOpen(file, store)) {
    case OpenResult::Ok:
      return store;
    case OpenResult::Failed:
      return nullptr;
    case OpenResult::Damaged:
      break;
  }
  if (!MoveAside(file) || TryOpen(file, store) != OpenResult::Ok) {
    return nullptr;
  }
  return store;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::TryOpen(const std::filesystem::path& file,
                                                                 std::unique_ptr<SqlitePreferenceStore>& out) {
  sqlite3* db = nullptr;
  int result = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (result != SQLITE_OK) {
    log::Error("Preference store {}: cannot open: {}", file.string(), db ? sqlite3_errmsg(db) : sqlite3_errstr(result));
    sqlite3_close_v2(db);
    return IsDamage(result) ? OpenResult::Damaged : OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(db, file));

  // The write-ahead log keeps the main file untouched while a flush is under way, and lets a tool read the store
  // while the game holds it.
  // Large pages for a new file: the big records then span a sixteenth of the pages, each its own write. A file that
  // exists keeps the size it was made with.
  Exec(db, "PRAGMA page_size = 65536");
  Statement wal = Prepare(db, "PRAGMA journal_mode = WAL");
  if (!wal || sqlite3_step(wal.get()) != SQLITE_ROW) {
    const int code = sqlite3_errcode(db);
    log::Error("Preference store {}: cannot be used: {}", file.string(), sqlite3_errmsg(db));
    return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
  }
  wal.reset();

  Statement check = Prepare(db, "PRAGMA integrity_check");
  if (!check) {
    const int code = sqlite3_errcode(db);
    log::Error("Preference store {}: cannot be checked: {}", file.string(), sqlite3_errmsg(db));
    return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
  }
  const int step = sqlite3_step(check.get());
  if (step != SQLITE_ROW || ColumnText(check.get(), 0) != "ok") {
    const int code = sqlite3_errcode(db);
    if (step == SQLITE_ROW || IsDamage(code)) {
      log::Error("Preference store {}: fails its integrity check: {}", file.string(),
                 step == SQLITE_ROW ? ColumnText(check.get(), 0) : std::string(sqlite3_errmsg(db)));
      return OpenResult::Damaged;
    }
    log::Error("Preference store {}: cannot be checked: {}", file.string(), sqlite3_errmsg(db));
    return OpenResult::Failed;
  }
  check.reset();

  if (!store->Load()) {
    return IsDamage(sqlite3_errcode(db)) ? OpenResult::Damaged : OpenResult::Failed;
  }
  out = std::move(store);
  return OpenResult::Ok;
}

SqlitePreferenceStore::SqlitePreferenceStore(sqlite3* db, std::filesystem::path file)
    : _db(db), _file(std::move(file)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  if (!_pending.empty()) {
    log::Warn("Preference store {}: {} unflushed writes dropped on close", _file.string(), _pending.size());
  }
  sqlite3_close_v2(_db);
}

bool SqlitePreferenceStore::Load() {
  // FULL makes a commit wait until the journal and the file are on disk: a flush that returned true survives power
  // loss, and an interrupted one rolls back whole on the next open.
  // The page cache holds the big records' pages (the vehicles' record runs to megabytes), so replacing one frees its
  // old pages without reading them back from the file. Only the size limit changes; nothing else depends on it.
  if (!Exec(_db, "PRAGMA synchronous = FULL") || !Exec(_db, "PRAGMA cache_size = -32768") ||
      !Exec(_db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)")) {
    log::Error("Preference store {}: cannot be used: {}", _file.string(), sqlite3_errmsg(_db));
    return false;
  }
  Statement select = Prepare(_db, "SELECT key, kind, value FROM prefs");
  if (!select) {
    log::Error("Preference store {}: cannot be read: {}", _file.string(), sqlite3_errmsg(_db));
    return false;
  }
  int step = SQLITE_OK;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
    std::string key = ColumnText(select.get(), 0);
    if (auto value = ColumnValue(select.get(), 1, 2)) {
      _values.insert_or_assign(std::move(key), std::move(*value));
    } else {
      log::Warn("Preference store {}: key \"{}\" skipped, its stored value is not one the game writes", _file.string(),
                key);
    }
  }
  if (step != SQLITE_DONE) {
    log::Error("Preference store {}: cannot be read: {}", _file.string(), sqlite3_errmsg(_db));
    return false;
  }
  return true;
}

std::optional<PrefValue> SqlitePreferenceStore::Get(std::string_view key) const {
  auto found = _values.find(key);
  if (found == _values.end()) {
    return std::nullopt;
  }
  return found->second;
}

void SqlitePreferenceStore::Set(std::string_view key, PrefValue value) {
  auto found = _values.find(key);
  if (found != _values.end()) {
    found->second = std::move(value);
  } else {
    _values.emplace(std::string(key), std::move(value));
  }
  _pending.emplace(key);
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  auto found = _values.find(key);
  if (found == _values.end()) {
    return;
  }
  _values.erase(found);
  _pending.emplace(key);
}

std::vector<std::string> SqlitePreferenceStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(_values.size());
  for (const auto& [key, value] : _values) {
    keys.push_back(key);
  }
  return keys;
}

bool SqlitePreferenceStore::Commit() {
  if (_pending.empty()) {
    return true;
  }
  if (!WritePending()) {
    log::Error("Preference store {}: flush of {} writes failed, they stay pending: {}", _file.string(), _pending.size(),
               sqlite3_errmsg(_db));
    if (!sqlite3_get_autocommit(_db)) {
      Exec(_db, "ROLLBACK");
    }
    return false;
  }
  _pending.clear();
  return true;
}

bool SqlitePreferenceStore::WritePending() {
  if (!Exec(_db, "BEGIN IMMEDIATE")) {
    return false;
  }
  Statement upsert = Prepare(_db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
  Statement remove = Prepare(_db, "DELETE FROM prefs WHERE key = ?1");
  if (!upsert || !remove) {
    return false;
  }
  for (const auto& key : _pending) {
    const auto found = _values.find(key);
    const PrefValue* value = found != _values.end() ? &found->second : nullptr;
    sqlite3_stmt* statement = value ? upsert.get() : remove.get();
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    int bound = BindText(statement, 1, key);
    if (value) {
      if (const auto* text = std::get_if<std::string>(&*value)) {
        bound |= sqlite3_bind_int(statement, 2, KIND_STRING);
        bound |= BindTextInPlace(statement, 3, *text);
      } else if (const auto* number = std::get_if<int32_t>(&*value)) {
        bound |= sqlite3_bind_int(statement, 2, KIND_INT);
        bound |= sqlite3_bind_int(statement, 3, *number);
      } else {
        bound |= sqlite3_bind_int(statement, 2, KIND_FLOAT);
        bound |= sqlite3_bind_double(statement, 3, std::get<float>(*value));
      }
    }
    if (bound != SQLITE_OK || sqlite3_step(statement) != SQLITE_DONE) {
      return false;
    }
  }
  return Exec(_db, "COMMIT");
}

}  // namespace quorvale::platform
