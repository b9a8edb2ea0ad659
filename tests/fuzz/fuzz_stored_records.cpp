// The game controller's stored records and the server's saved game come from outside the process. Whatever they
// hold must load without crashing, fall back to defaults when unreadable, and leave a record that writes back out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/log.h"
#include "game/save/network_records.h"
#include "game/save/preferences.h"
#include "platform/testing/memory_preference_store.h"
#include "progression/colonist_controller.h"
#include "progression/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    quorvale::log::SetLevel(quorvale::log::Level::Error);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto load = quorvale::game::NetworkLoad::FromJsonText(text)) {
    // A record that loaded must serialize, and what it writes must load to the same text again.
    const std::string written = load->ToJsonText();
    auto again = quorvale::game::NetworkLoad::FromJsonText(written);
    if (!again || again->ToJsonText() != written) {
      std::abort();
    }
  }

  if (auto profile = quorvale::progression::Profile::FromJsonText(text)) {
    const std::string written = profile->ToJsonText();
    auto again = quorvale::progression::Profile::FromJsonText(written);
    if (!again || again->Level() != profile->Level() || again->Experience() != profile->Experience() ||
        again->ToJsonText() != written) {
      std::abort();
    }
  }

  if (auto colonists = quorvale::progression::ParsePaidColonists(text)) {
    // The colonists' list writes back out to a text that reads as the same list.
    const std::string written = quorvale::progression::PaidColonistsText(*colonists);
    auto again = quorvale::progression::ParsePaidColonists(written);
    if (!again || *again != *colonists) {
      std::abort();
    }
  }

  quorvale::platform::testing::MemoryPreferenceStore store;
  quorvale::game::Preferences::SetSaveData(store, text);
  for (const auto& key : store.Keys()) {
    bool known = false;
    for (std::string_view saveKey : quorvale::game::Preferences::SAVE_KEYS) {
      known = known || key == saveKey;
    }
    if (!known) {
      std::abort();  // the settings map may only ever touch its own keys
    }
  }
  return 0;
}
