// The tutorials' line lists and hints come from a content file a modder or a broken install may have changed. Whatever
// it holds, reading it must not crash, and what it reads is whole: every list it hands back has what the game relies
// on.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/log.h"
#include "progression/tutorial_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    // Every malformed text is logged as a content error; the run keeps only what would be a crash.
    quorvale::log::SetLevel(quorvale::log::Level::Error);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto content = quorvale::progression::TutorialContentFromText(text);
  if (!content) {
    return 0;
  }
  if (content->startDialogs.empty() || content->roadDialogs.empty() || content->explorationDialogs.empty()) {
    __builtin_trap();
  }
  for (const auto& hints : content->hints) {
    if (hints.empty()) {
      __builtin_trap();
    }
    for (const auto& hint : hints) {
      if (hint.target.empty() || hint.text.empty() ||
          (hint.moveCamera && hint.cameraBuild.empty() && !hint.cameraCell)) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
