#pragma once

#include "platform/phrase_segmenter.h"

namespace quorvale::platform {

// A phrase segmenter for Japanese without a dictionary: a phrase ends after punctuation, and after a particle that
// follows a word written in kanji or katakana. Good enough to keep short words whole; a real one knows the grammar.
class SimplePhraseSegmenter final : public PhraseSegmenter {
 public:
  std::vector<std::string> Split(std::string_view text) const override;
};

}  // namespace quorvale::platform
