#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quorvale::progression {

// One speech bubble whose text is typed out a character at a time. The owner advances it once a frame.
class TypeWriterEffect {
 public:
  // Seconds before the first character, so the bubble has slid in before it speaks.
  static constexpr float START_DELAY = 0.1F;
  static constexpr float DEFAULT_DELAY = 0.02F;

  // `lineBreaker`, when given, re-breaks the label for languages that wrap between phrases only (Japanese).
  explicit TypeWriterEffect(std::function<void(std::string&)> lineBreaker = nullptr, float delay = DEFAULT_DELAY);

  // Starts typing `text` from its first character, dropping what was being typed.
  void ShowTyping(std::string_view text);
  // Shows `text` whole at once.
  void Show(std::string_view text);
  void Advance(float deltaTime);

  // True from ShowTyping until the last character shows, the short wait before the first one included: a tap in it
  // shows the line whole rather than skipping a line nobody could read yet.
  bool IsTyping() const { return _typing; }
  // What the bubble shows now, and the whole line as it will show (for sizing the bubble before it fills).
  const std::string& Label() const { return _label; }
  const std::string& FullLabel() const { return _fullLabel; }

  // The label's form of a text: each backslash-n becomes a line break, then every other backslash goes.
  static std::string LabelText(std::string_view text);

 private:
  void SetText(std::string_view text, std::string& label) const;

  std::function<void(std::string&)> _lineBreaker;
  float _delay;
  std::string _fullText;
  std::string _fullLabel;
  std::string _label;
  bool _typing = false;
  float _elapsed = 0.0F;
  // Characters of _fullText shown, and the bytes they take.
  std::size_t _shown = 0;
  std::size_t _shownBytes = 0;
};

}  // namespace quorvale::progression
