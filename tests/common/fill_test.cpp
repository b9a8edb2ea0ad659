/*
 * Runs Fill over a table of texts and compares the whole result, so a stray change outside the
 * placeholder fails as well.
 */
#include "common/fill.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvale::common {
namespace {

TEST(Fill, EveryPlaceholderTakesTheValueAndNothingElseChanges) {
  struct Case {
    const char* text;
    const char* placeholder;
    const char* value;
    const char* filled;
  };
  // The placeholder is matched literally, braces included, and an empty value simply removes it.
  // An empty placeholder would match at every position, so the text must come back unchanged.
  const std::vector<Case> cases = {
      {"Level {level}", "{level}", "7", "Level 7"},
      {"{0} {1}", "{0}", "3", "3 {1}"},
      {"{level} to {level}", "{level}", "12", "12 to 12"},
      {"No placeholder", "{level}", "7", "No placeholder"},
      // A value holding the placeholder is not filled again, so the loop ends.
      {"a {x} b", "{x}", "{x}{x}", "a {x}{x} b"},
      {"Ends on {0}", "{0}", "", "Ends on "},
      {"Anything", "", "7", "Anything"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Fill(c.text, c.placeholder, c.value), c.filled);
  }
}

}  // namespace
}  // namespace quorvale::common
