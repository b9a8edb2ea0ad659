#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/preference_store.h"

struct sqlite3;

namespace quorvale::platform {

// The player's store, one SQLite file. Every value is read into memory when the store opens; Flush() writes the
// keys changed since the last good flush in a single transaction.
class SqlitePreferenceStore final : public PreferenceStore {
 public:
  // Opens the file, creating it and its folder when missing. A file that is not a store or fails its integrity check
  // is moved aside (renamed with a ".broken-" suffix, logged) and a fresh store is started in its place, so the game
  // still starts and the damaged file stays for a person to look at. Returns nullptr (logged) only when no store can
  // be had at that path at all (no permission, the file is locked, the disk is gone).
  static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file);

  // Writes not flushed by now are dropped, as a crash would drop them; the game flushes on its own quit path.
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  std::optional<PrefValue> Get(std::string_view key) const override;
  void Set(std::string_view key, PrefValue value) override;
  void DeleteKey(std::string_view key) override;
  std::vector<std::string> Keys() const override;
  bool Commit() override;

  std::size_t PendingCount() const { return _pending.size(); }

 private:
  SqlitePreferenceStore(sqlite3* db, std::filesystem::path file);
  enum class OpenResult { Ok, Damaged, Failed };
  static OpenResult TryOpen(const std::filesystem::path& file, std::unique_ptr<SqlitePreferenceStore>& out);
  bool Load();
  bool WritePending();

  sqlite3* _db;
  std::filesystem::path _file;
  std::map<std::string, PrefValue, std::less<>> _values;
  // The keys written since the last good flush; their values are those in _values (a key missing there is to be
  // deleted). Keeping one copy of each value matters for the big records.
  std::set<std::string, std::less<>> _pending;
};

}  // namespace quorvale::platform
