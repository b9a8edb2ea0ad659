#pragma once

#include <string>
#include <string_view>

namespace quorvale::common {

// A translated text with every `placeholder` ("{level}", "{0}") replaced by `value`; a text that lacks it comes back
// as it is. A value that itself holds the placeholder is not filled again.
std::string Fill(std::string text, std::string_view placeholder, std::string_view value);

}  // namespace quorvale::common
