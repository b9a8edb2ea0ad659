#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/compression.h"

namespace quorvale::common {

// The compressed text form of the saved-game record: Base64 of the text's byte length (4 bytes, little-endian,
// signed) followed by the gzip of its UTF-8 bytes.
class StringCompressor {
 public:
  static constexpr std::size_t DEFAULT_MAX_BYTES = std::size_t{64} << 20;

  // Throws std::length_error for a text whose length does not fit the 4-byte field.
  static std::string CompressString(const platform::Compression& compression, std::string_view text);

  // nullopt (logged) for anything that is not that form: bad Base64, a block under 4 bytes, a negative length or one
  // above `maxBytes`, a corrupt gzip stream, or a text whose size differs from the stated length. The bytes come back
  // as they were compressed; checking them as UTF-8 is left to whoever parses the text.
  static std::optional<std::string> DecompressString(const platform::Compression& compression,
                                                     std::string_view compressed,
                                                     std::size_t maxBytes = DEFAULT_MAX_BYTES);
};

}  // namespace quorvale::common
