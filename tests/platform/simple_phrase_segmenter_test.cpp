/*
 * Checks, through a table of texts and expected phrases, where SimplePhraseSegmenter breaks a text
 * and that the joined phrases give it back unchanged.
 */
#include "platform/runtime/simple_phrase_segmenter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvale::platform {
namespace {

TEST(SimplePhraseSegmenterTest, PhrasesEndAfterPunctuationAndParticlesOfWords) {
  using Phrases = std::vector<std::string>;
  const SimplePhraseSegmenter segmenter;
  struct Case {
    const char* text;
    Phrases phrases;
  };
  // Consecutive marks stay together, so 「工場」、 is one phrase. The last case is the first two bytes
  // of a three-byte UTF-8 character, which must come back as they are.
  const Case cases[] = {
      {"", {}},
      {"道を作る", {"道を", "作る"}},
      {"鉄鉱石が足りません。倉庫に運んでください！", {"鉄鉱石が", "足りません。", "倉庫に", "運んでください！"}},
      {"はい、どうぞ", {"はい、", "どうぞ"}},
      {"ガレージの車", {"ガレージの", "車"}},
      {"「工場」、", {"「工場」、"}},
      {"Road 2", {"Road ", "2"}},
      {"\xE9\x81", {"\xE9\x81"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Phrases phrases = segmenter.Split(c.text);
    EXPECT_EQ(phrases, c.phrases);
    std::string joined;
    for (const std::string& phrase : phrases) {
      joined += phrase;
    }
    EXPECT_EQ(joined, c.text) << "nothing is lost or added";
  }
}

}  // namespace
}  // namespace quorvale::platform
