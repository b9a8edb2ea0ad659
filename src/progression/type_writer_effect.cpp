/*
 * Types a line into a label one UTF-8 character at a time. ShowTyping stores the raw text and
 * resets the counters; each Advance then turns the elapsed seconds into a number of characters due
 * and rebuilds the label from that much of the raw text. Progress is counted in raw bytes, so
 * escapes and re-broken lines in the label don't disturb it.
 */
#include "progression/type_writer_effect.h"

#include <algorithm>
#include <utility>

namespace quorvale::progression {

namespace {

// The length in bytes of the UTF-8 character starting at `at`; a stray continuation byte counts alone.
std::size_t CharLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  // A sequence cut short by the end of the text is clamped, so the caller's offset can't pass its
  // size.
  return std::min(length, text.size() - at);
}

}  // namespace

TypeWriterEffect::TypeWriterEffect(std::function<void(std::string&)> lineBreaker, float delay)
    : _lineBreaker(std::move(lineBreaker)), _delay(delay > 0.0F ? delay : DEFAULT_DELAY) {}

std::string TypeWriterEffect::LabelText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == 'n') {
      out.push_back('\n');
      ++i;
    }
  }
  return out;
}

void TypeWriterEffect::SetText(std::string_view text, std::string& label) const {
  label = LabelText(text);
  if (_lineBreaker) {
    _lineBreaker(label);
  }
}

void TypeWriterEffect::ShowTyping(std::string_view text) {
  _fullText = std::string(text);
  SetText(_fullText, _fullLabel);
  _label.clear();
  _elapsed = 0.0F;
  _shown = 0;
  _shownBytes = 0;
  _typing = true;
}

void TypeWriterEffect::Show(std::string_view text) {
  _typing = false;
  _fullText = std::string(text);
  SetText(_fullText, _fullLabel);
  _label = _fullLabel;
}

void TypeWriterEffect::Advance(float deltaTime) {
  if (!_typing) {
    return;
  }
  _elapsed += deltaTime;
  if (_elapsed < START_DELAY) {
    return;
  }
  // The first character shows as the wait ends and each further one `_delay` later; the typing ends one delay after
  // the last.
  const auto due = static_cast<std::size_t>((_elapsed - START_DELAY) / _delay) + 1;
  // With the default delay, 0.15 s elapsed gives 0.05 / 0.02 = 2 whole steps, so 3 characters are
  // due; a long frame catches up in one call.
  bool grown = false;
  while (_shown < due && _shownBytes < _fullText.size()) {
    _shownBytes += CharLength(_fullText, _shownBytes);
    ++_shown;
    grown = true;
  }
  if (grown) {
    // A prefix ending between a backslash and its n shows neither; the break appears with the next
    // character.
    SetText(std::string_view(_fullText).substr(0, _shownBytes), _label);
  }
  if (_shownBytes >= _fullText.size() && due > _shown) {
    _typing = false;
  }
}

}  // namespace quorvale::progression
