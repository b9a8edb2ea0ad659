/*
 * Skips the write when the text is unchanged, and remembers a text only after its flush succeeds.
 */
#include "game/save/stored_record.h"

namespace quorvale::game {

bool StoredRecord::Save(platform::PreferenceStore& store, std::string text) {
  if (text == _lastText) {
    return true;
  }
  store.SetString(_key, text);
  if (!store.Flush()) {
    return false;
  }
  _lastText = std::move(text);
  return true;
}

}  // namespace quorvale::game
