#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvale::platform {

// Splits a text into the phrases a line may break between; joined again they give the text back.
class PhraseSegmenter {
 public:
  virtual ~PhraseSegmenter() = default;
  virtual std::vector<std::string> Split(std::string_view text) const = 0;
};

}  // namespace quorvale::platform
