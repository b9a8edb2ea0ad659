#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/preference_store.h"

namespace quorvale::platform::testing {

// An in-memory store that keeps the flushed state apart from the current one, so a test can check what a crash
// would leave behind and make a flush fail.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  std::optional<PrefValue> Get(std::string_view key) const override;
  void Set(std::string_view key, PrefValue value) override;
  void DeleteKey(std::string_view key) override;
  std::vector<std::string> Keys() const override;
  bool Commit() override;

  // Drops every write since the last good flush, as quitting without one and starting again would. A kill set by
  // KillAfter ends here: the store serves the next process.
  void SimulateCrash() {
    _values = _flushed;
    _pending = false;
    _killAt = -1;
  }
  // While set, Flush() fails as the real store does when its file is busy or the disk is full.
  void SetFlushFails(bool fails) { _flushFails = fails; }
  // The process is killed right after `operations` more writes or transactions (Set, DeleteKey, a flush that
  // reaches the disk): later calls still change what it reads, so the code under test runs on as usual, but nothing
  // more becomes durable. SimulateCrash() then hands the next process what was durable at the kill.
  void KillAfter(int operations) { _killAt = _operations + operations; }
  // Writes and transactions so far, the points at which a kill can land.
  int Operations() const { return _operations; }

  bool HasPendingWrites() const { return _pending; }
  // Transactions tried (each flush outside a hold, one for a whole hold), failed ones included.
  int FlushCount() const { return _flushCount; }
  // What a restart would read for `key`.
  std::optional<PrefValue> GetFlushed(std::string_view key) const;

 private:
  using Values = std::map<std::string, PrefValue, std::less<>>;

  Values _values;
  Values _flushed;
  bool _pending = false;
  bool _flushFails = false;
  int _flushCount = 0;
  int _operations = 0;
  int _killAt = -1;
};

}  // namespace quorvale::platform::testing
