/*
 * Cuts UTF-8 text into phrases in a single pass, decoding one character at a time and testing it
 * against small character classes. Split copies the original bytes, not the decoded values, so the
 * phrases joined together give back the input exactly, malformed bytes included.
 */
#include "platform/runtime/simple_phrase_segmenter.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quorvale::platform {
namespace {

// One UTF-8 character: its code point and its length in bytes (1 for a malformed byte, taken as it is).
struct Char {
  char32_t code;
  std::size_t size;
};

// The caller must pass an index inside the text. For the bytes E3 81 AF, the lead gives 3 and each
// following byte adds six bits, making U+306F.
Char Decode(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t size = 1;
  char32_t code = lead;
  if (lead >= 0xF0) {
    size = 4;
    code = lead & 0x07U;
  } else if (lead >= 0xE0) {
    size = 3;
    code = lead & 0x0FU;
  } else if (lead >= 0xC0) {
    size = 2;
    code = lead & 0x1FU;
  }
  // A sequence cut off by the end of the text is taken as one byte, so the caller still moves
  // forward without reading past the end.
  if (at + size > text.size()) {
    return {lead, 1};
  }
  for (std::size_t i = 1; i < size; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0U) != 0x80U) {
      return {lead, 1};
    }
    code = (code << 6U) | (next & 0x3FU);
  }
  return {code, size};
}

bool IsPunctuation(char32_t c) {
  return c == U'、' || c == U'。' || c == U'！' || c == U'？' || c == U'，' || c == U'．' || c == U'」' || c == U'』' ||
         c == U'）' || c == U' ' || c == U'　';
}

bool IsParticle(char32_t c) {
  constexpr std::array<char32_t, 10> particles{U'は', U'が', U'を', U'に', U'で', U'と', U'も', U'へ', U'や', U'の'};
  return std::find(particles.begin(), particles.end(), c) != particles.end();
}

bool IsWordCharacter(char32_t c) {
  const bool kanji = c >= 0x4E00 && c <= 0x9FFF;
  const bool katakana = c >= 0x30A0 && c <= 0x30FF;
  return kanji || katakana;
}

}  // namespace

std::vector<std::string> SimplePhraseSegmenter::Split(std::string_view text) const {
  std::vector<std::string> phrases;
  std::string phrase;
  char32_t previous = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Char c = Decode(text, at);
    phrase.append(text.substr(at, c.size));
    at += c.size;
    // This must read previous before it is updated, as a particle ends a phrase just when the
    // character before it is kanji or katakana.
    const bool ends = IsPunctuation(c.code) || (IsParticle(c.code) && IsWordCharacter(previous));
    previous = c.code;
    // Punctuation that follows stays with its phrase.
    const bool moreFollows = at < text.size() && IsPunctuation(Decode(text, at).code);
    if (ends && !moreFollows) {
      phrases.push_back(std::move(phrase));
      // A moved-from string has unspecified contents, so clear it before reuse.
      phrase.clear();
    }
  }
  // Text that stops without an ending character still yields its last phrase.
  if (!phrase.empty()) {
    phrases.push_back(std::move(phrase));
  }
  return phrases;
}

}  // namespace quorvale::platform
