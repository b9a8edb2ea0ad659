#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvale::platform {

// One stored value: text, 32-bit integer or float. A key holds one kind at a time; reading it as another kind gives
// the caller's fallback, as a missing key would.
using PrefValue = std::variant<std::string, int32_t, float>;

// The key-value store that holds the whole game. Writes are visible to reads at once but stay in memory until
// Flush(), which makes every pending write durable together: a crash loses at most what was not flushed and never
// leaves a half-written store.
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual std::optional<PrefValue> Get(std::string_view key) const = 0;
  virtual void Set(std::string_view key, PrefValue value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Every key, sorted.
  virtual std::vector<std::string> Keys() const = 0;
  // Returns false (and logs why) when the pending writes could not be made durable; they stay pending. While a
  // FlushHold is alive the flush is only noted and answers true: the writes then become durable with the hold's own
  // flush, together with everything else written under it.
  bool Flush();

  // Makes several writers' saves one transaction: each of them flushes as it always does, and nothing reaches the
  // disk until the outermost hold ends, which flushes once if any of them asked. A kill in between leaves the store
  // as it was before the hold.
  class FlushHold {
   public:
    explicit FlushHold(PreferenceStore& store);
    ~FlushHold();
    FlushHold(const FlushHold&) = delete;
    FlushHold& operator=(const FlushHold&) = delete;

   private:
    PreferenceStore& _store;
  };

  bool HasKey(std::string_view key) const { return Get(key).has_value(); }
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0F) const;
  void SetString(std::string_view key, std::string_view value) { Set(key, PrefValue(std::string(value))); }
  void SetInt(std::string_view key, int32_t value) { Set(key, PrefValue(value)); }
  void SetFloat(std::string_view key, float value) { Set(key, PrefValue(value)); }

 protected:
  // Makes every pending write durable in one transaction; false (logged) when that failed.
  virtual bool Commit() = 0;

 private:
  int _holds = 0;
  bool _flushAsked = false;
};

}  // namespace quorvale::platform
