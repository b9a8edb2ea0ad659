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
  bool Flush() override;

  // Drops every write since the last good flush, as quitting without one and starting again would.
  void SimulateCrash() {
    _values = _flushed;
    _pending = false;
  }
  // While set, Flush() fails as the real store does when its file is busy or the disk is full.
  void SetFlushFails(bool fails) { _flushFails = fails; }

  bool HasPendingWrites() const { return _pending; }
  // Calls of Flush(), failed ones included.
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
};

}  // namespace quorvale::platform::testing
