#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/phrase_segmenter.h"

namespace quorvale::platform::testing {

// Phrases as the test marks them: the text split at every '|', which is dropped.
class FakePhraseSegmenter final : public PhraseSegmenter {
 public:
  std::vector<std::string> Split(std::string_view text) const override {
    std::vector<std::string> phrases;
    std::size_t start = 0;
    for (std::size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', start)) {
      phrases.emplace_back(text.substr(start, bar - start));
      start = bar + 1;
    }
    phrases.emplace_back(text.substr(start));
    ++calls;
    return phrases;
  }
  mutable int calls = 0;
};

}  // namespace quorvale::platform::testing
