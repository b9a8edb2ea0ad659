// The kept backups are stored text that a damaged or hand-edited store can turn into anything. Whatever it holds
// must read without crashing, write back out unchanged, and never let a restore touch a key outside a saved game.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/log.h"
#include "game/save/save_backups.h"
#include "platform/testing/memory_preference_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    quorvale::log::SetLevel(quorvale::log::Level::Error);
    return true;
  }();
  (void)quiet;
  using quorvale::game::SaveBackups;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto backups = SaveBackups::FromJsonText(text);
  const std::string written = SaveBackups::ToJsonText(backups);
  if (SaveBackups::ToJsonText(SaveBackups::FromJsonText(written)) != written) {
    std::abort();
  }

  quorvale::platform::testing::MemoryPreferenceStore store;
  store.SetString(SaveBackups::KEY, text);
  store.SetString("outsider", "untouched");
  for (std::size_t i = 0; i < backups.size() && i < 2; ++i) {
    SaveBackups::Restore(store, i, 1000);
  }
  for (const auto& key : store.Keys()) {
    const auto& keys = SaveBackups::Keys();
    if (key != SaveBackups::KEY && key != "outsider" && std::find(keys.begin(), keys.end(), key) == keys.end()) {
      std::abort();
    }
  }
  if (store.GetString("outsider") != "untouched") {
    std::abort();
  }
  return 0;
}
