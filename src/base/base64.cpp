/*
 * Turns bytes into base64 text and back. Encoding packs three bytes into 24 bits and writes them
 * as four 6-bit alphabet indexes; decoding shifts those indexes through a small bit buffer and
 * takes a byte out whenever eight bits are ready. The decode table is computed from the alphabet
 * at compile time, so the two directions cannot drift apart.
 */
#include "base/base64.h"

#include <array>
#include <cstdint>

namespace quorvale::base64 {

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t INVALID = -1;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) {
    entry = INVALID;
  }
  for (std::size_t i = 0; i < ALPHABET.size(); ++i) {
    // The cast keeps the index within 0 to 255 even where plain char is signed; Decode looks up
    // the same way.
    table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<int8_t>(i);
  }
  return table;
}

constexpr std::array<int8_t, 256> DECODE = MakeDecodeTable();

}  // namespace

std::string Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t block = (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16) |
                           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
    out.push_back(ALPHABET[(block >> 18) & 63]);
    out.push_back(ALPHABET[(block >> 12) & 63]);
    out.push_back(ALPHABET[(block >> 6) & 63]);
    out.push_back(ALPHABET[block & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  // One or two bytes are left over. The places of the absent ones stay zero bits, which Decode
  // insists on.
  if (rest > 0) {
    uint32_t block = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) {
      block |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    }
    out.push_back(ALPHABET[(block >> 18) & 63]);
    out.push_back(ALPHABET[(block >> 12) & 63]);
    out.push_back(rest == 2 ? ALPHABET[(block >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<std::string> Decode(std::string_view text) {
  // Padding is only ever the last one or two characters of a whole block.
  if (text.size() % 4 == 0 && !text.empty() && text.back() == '=') {
    text.remove_suffix(1);
    if (text.back() == '=') {
      text.remove_suffix(1);
    }
  }
  // A lone extra character carries 6 bits, too few for a byte.
  if (text.size() % 4 == 1) {
    return std::nullopt;
  }
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t bits = 0;
  int bitCount = 0;
  for (const char c : text) {
    const int8_t value = DECODE[static_cast<unsigned char>(c)];
    if (value == INVALID) {
      return std::nullopt;
    }
    bits = (bits << 6) | static_cast<uint32_t>(value);
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      out.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
    }
    bits &= (1u << bitCount) - 1;
  }
  // "TQ" leaves four zero bits after the byte 0x4D and passes; "TR" yields the same byte but
  // leaves 1, so it is refused.
  if (bits != 0) {
    return std::nullopt;
  }
  return out;
}

}  // namespace quorvale::base64
