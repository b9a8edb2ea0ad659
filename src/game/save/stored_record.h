#pragma once

#include <string>
#include <string_view>

#include "platform/preference_store.h"

namespace quorvale::game {

// One JSON record of the store that is written whole. The writer remembers the last text it made durable, so the
// periodic save of an unchanged world costs a serialization and a comparison, and touches the store not at all.
class StoredRecord {
 public:
  explicit StoredRecord(std::string_view key) : _key(key) {}

  std::string_view Key() const { return _key; }
  // Writes and flushes `text` unless it equals the last text made durable. False when the flush failed (the text is
  // then tried again at the next save).
  bool Save(platform::PreferenceStore& store, std::string text);
  // Forget the last text, so the next save writes whatever it is given.
  void Reset() { _lastText.clear(); }

 private:
  std::string _key;
  std::string _lastText;
};

}  // namespace quorvale::game
