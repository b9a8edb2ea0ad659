#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvale::base64 {

// Standard alphabet (RFC 4648 section 4) with "=" padding.
std::string Encode(std::string_view bytes);

// Accepts exactly the texts Encode gives, and the same texts with their trailing "=" left off. Refuses anything else:
// characters outside the alphabet (whitespace and line breaks included), "=" anywhere but at the end, a length that
// no byte string encodes to, and unused low bits that are not zero (so every accepted text names one byte string).
std::optional<std::string> Decode(std::string_view text);

}  // namespace quorvale::base64
