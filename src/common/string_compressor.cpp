/*
 * Packs a text into a Base64 string that carries its own size, and unpacks it again. Both
 * directions take the gzip implementation from the caller and keep no state. Unpacking checks the
 * stated length before decompressing and compares it with the result afterwards, so a mismatch
 * ends in an empty optional and a log line.
 */
#include "common/string_compressor.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "base/base64.h"
#include "base/log.h"

namespace quorvale::common {

namespace {

constexpr std::size_t LENGTH_BYTES = 4;

}  // namespace

std::string StringCompressor::CompressString(const platform::Compression& compression, std::string_view text) {
  // The field is read back as a signed 32-bit number, so the limit is 2147483647 and not the
  // unsigned maximum.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::length_error("StringCompressor: text too long for its length field");
  }
  const auto length = static_cast<uint32_t>(text.size());
  std::string block;
  block.reserve(LENGTH_BYTES + text.size() / 2 + 32);
  // Lowest byte first: a length of 300 (0x12C) is stored as 2C 01 00 00.
  for (std::size_t i = 0; i < LENGTH_BYTES; ++i) {
    block.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  }
  block += compression.Gzip(text);
  return base64::Encode(block);
}

std::optional<std::string> StringCompressor::DecompressString(const platform::Compression& compression,
                                                              std::string_view compressed, std::size_t maxBytes) {
  const std::optional<std::string> block = base64::Decode(compressed);
  if (!block) {
    log::Warn("StringCompressor: not a Base64 text ({} characters)", compressed.size());
    return std::nullopt;
  }
  if (block->size() < LENGTH_BYTES) {
    log::Warn("StringCompressor: {} bytes, too short for the length field", block->size());
    return std::nullopt;
  }
  uint32_t raw = 0;
  for (std::size_t i = 0; i < LENGTH_BYTES; ++i) {
    // Without the step through unsigned char, a byte of 0x80 or more could be sign-extended and
    // set all the higher bits.
    raw |= static_cast<uint32_t>(static_cast<unsigned char>((*block)[i])) << (8 * i);
  }
  const auto length = static_cast<int32_t>(raw);
  if (length < 0) {
    log::Warn("StringCompressor: negative length {}", length);
    return std::nullopt;
  }
  const auto expected = static_cast<std::size_t>(length);
  if (expected > maxBytes) {
    log::Warn("StringCompressor: length {} above the limit of {} bytes", expected, maxBytes);
    return std::nullopt;
  }
  // A stream longer than the stated length is refused inside Gunzip, before it grows past the claim.
  std::optional<std::string> text = compression.Gunzip(std::string_view(*block).substr(LENGTH_BYTES), expected);
  if (!text) {
    log::Warn("StringCompressor: the gzip part could not be read");
    return std::nullopt;
  }
  // Catches a stream that ends up shorter than stated.
  if (text->size() != expected) {
    log::Warn("StringCompressor: text of {} bytes where the length says {}", text->size(), expected);
    return std::nullopt;
  }
  return text;
}

}  // namespace quorvale::common
