/*
 * Replaces placeholders from left to right in its own copy of the text, resuming after each
 * inserted value.
 */
#include "common/fill.h"

namespace quorvale::common {

std::string Fill(std::string text, std::string_view placeholder, std::string_view value) {
  // An empty placeholder matches at every position, so the loop would never end.
  if (placeholder.empty()) {
    return text;
  }
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

}  // namespace quorvale::common
