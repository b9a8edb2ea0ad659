/*
 * Turns the text of an input script into a list of timed events, refusing faulty lines one by one
 * instead of failing as a whole. The text is cut at newlines, a line is cut at '#' and split into
 * words, the first word is read as the time, and the rest goes to an action parser that fills in
 * one event. Helpers read from the front of a shrinking span of words, so whatever is left at the
 * end counts as an error. The words are views into the script text, while events hold their own
 * strings and so outlive it.
 */
#include "app/input_script.h"

#include <charconv>
#include <cmath>
#include <span>

#include "app/screen_model.h"

namespace quorvale::app {

namespace {

// Longer lines are refused rather than tokenised: no event needs more than a few words.
constexpr std::size_t MAX_LINE = 512;
// Far beyond any useful script, and it keeps a runaway file from holding the game for hours.
constexpr double MAX_TIME = 24.0 * 3600.0;
// The limit applies to both signs and both kinds of written position, so "tap -1000000 5" passes
// and "map 1000001 5" is refused.
constexpr float MAX_COORDINATE = 1.0e6F;
constexpr float MAX_WHEEL = 100.0F;
constexpr int MAX_ROW = 999;
constexpr int MAX_CELL = 100000;

// Splits at runs of spaces, tabs and carriage returns, so neighbouring separators give no empty
// words and files with Windows line ends parse the same. The results point into `line` and are
// valid only as long as its text.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r", at);
    if (start == std::string_view::npos) {
      break;
    }
    const std::size_t end = line.find_first_of(" \t\r", start);
    words.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    at = end == std::string_view::npos ? line.size() : end;
  }
  return words;
}

// The whole word must be a number: "12" gives 12, while "12px" and an empty word give nothing.
// With int, "3.5" is refused too, because reading stops at the point.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view word) {
  Number value{};
  const char* begin = word.data();
  const char* end = word.data() + word.size();
  // std::from_chars takes a leading minus but no leading plus, so the plus is stepped over to let
  // "+3" read as 3.
  if (!word.empty() && word.front() == '+') {
    ++begin;
  }
  const auto [last, error] = std::from_chars(begin, end, value);
  // from_chars accepts "inf" and "nan" for floating types. The finite check keeps them out, which
  // matters because a NaN would pass the callers' greater-than range tests.
  if (error != std::errc() || last != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Reads a position from the front of `words`; the words it took are dropped from the span.
std::optional<ScriptPosition> ParsePosition(std::span<const std::string_view>& words, std::string& why) {
  ScriptPosition position;
  // The optional "map" word changes only what the numbers mean, so it is dropped and the same
  // checks serve both forms. Without it the position stays in window pixels.
  if (!words.empty() && words.front() == "map") {
    position.space = ScriptPosition::Space::Map;
    words = words.subspan(1);
  }
  if (words.size() < 2) {
    why = "a position needs two numbers";
    return std::nullopt;
  }
  const auto x = ParseNumber<float>(words[0]);
  const auto y = ParseNumber<float>(words[1]);
  if (!x || !y) {
    why = "a position needs two numbers";
    return std::nullopt;
  }
  if (std::abs(*x) > MAX_COORDINATE || std::abs(*y) > MAX_COORDINATE) {
    why = "a position is out of range";
    return std::nullopt;
  }
  position.x = *x;
  position.y = *y;
  // Only the two numbers are taken. In "tap 10 20 30" the "30" stays in the span and is refused by
  // the check at the end of ParseAction.
  words = words.subspan(2);
  return position;
}

// A building or resource name inside a target key: one word without the key's separator.
bool IsKeyName(std::string_view word) {
  return !word.empty() && word.find(':') == std::string_view::npos;
}

ScriptPosition TargetPosition(std::string key) {
  ScriptPosition position;
  position.space = ScriptPosition::Space::Target;
  position.target = std::move(key);
  return position;
}

// Fills `event` from the words after the time; empty on success, else the reason.
std::string ParseAction(std::span<const std::string_view> words, ScriptEvent& event) {
  using Kind = ScriptEvent::Kind;
  // A line holding just a time arrives here as an empty span, so this has to come before the first
  // word is read.
  if (words.empty()) {
    return "an event is missing after the time";
  }
  const std::string_view action = words.front();
  words = words.subspan(1);
  std::string why;
  if (action == "tap" || action == "press" || action == "drag") {
    event.kind = action == "tap" ? Kind::Tap : action == "press" ? Kind::Press : Kind::Drag;
    event.position = ParsePosition(words, why);
    if (!event.position) {
      return why;
    }
  } else if (action == "release") {
    event.kind = Kind::Release;
    // A release may stand alone, leaving `position` unset; any word after it must begin a full
    // position.
    if (!words.empty()) {
      event.position = ParsePosition(words, why);
      if (!event.position) {
        return why;
      }
    }
  } else if (action == "wheel") {
    event.kind = Kind::Wheel;
    const auto steps = words.empty() ? std::nullopt : ParseNumber<float>(words.front());
    // ParseNumber has already turned NaN and infinity into no value, so these tests cover the
    // remaining cases: zero steps and anything beyond 100 in either direction.
    if (!steps || *steps == 0.0F || std::abs(*steps) > MAX_WHEEL) {
      return "wheel needs a number of steps other than 0 (at most 100 either way)";
    }
    event.wheel = *steps;
    words = words.subspan(1);
    if (!words.empty()) {
      event.position = ParsePosition(words, why);
      if (!event.position) {
        return why;
      }
    }
  } else if (action == "key") {
    event.kind = Kind::Key;
    // Words are split at spaces, so a key name containing a space counts as two and is refused.
    // The name itself is not looked up here.
    if (words.size() != 1) {
      return "key needs one key name";
    }
    event.key = std::string(words.front());
    words = {};
  } else if (action == "focus") {
    if (words.size() != 1 || (words.front() != "lost" && words.front() != "gained")) {
      return "focus needs lost or gained";
    }
    event.kind = words.front() == "lost" ? Kind::FocusLost : Kind::FocusGained;
    words = {};
  } else if (action == "minimize" || action == "restore") {
    // Nothing is cleared here or for quit: these take no arguments, and the final check reports
    // any word that follows.
    event.kind = action == "minimize" ? Kind::Minimize : Kind::Restore;
  } else if (action == "quit") {
    event.kind = Kind::Quit;
  } else if (action == "tapmap") {
    event.kind = Kind::Tap;
    // The word count is tested before indexing, so a short line gives no value instead of reading
    // past the span.
    const auto x = words.size() == 2 ? ParseNumber<int>(words[0]) : std::nullopt;
    const auto y = words.size() == 2 ? ParseNumber<int>(words[1]) : std::nullopt;
    if (!x || !y || std::abs(*x) > MAX_CELL || std::abs(*y) > MAX_CELL) {
      return "tapmap needs a cell's column and row, whole numbers within 100000";
    }
    ScriptPosition cell;
    cell.space = ScriptPosition::Space::Cell;
    // Whole numbers up to 100000 fit in a float exactly, so the cell's column and row survive the
    // conversion.
    cell.x = static_cast<float>(*x);
    cell.y = static_cast<float>(*y);
    event.position = cell;
    words = {};
  } else if (action == "tapitem") {
    event.kind = Kind::Tap;
    // The count comes first in the chain, which makes the indexes after it valid. A name holding
    // ':' is refused because it would add a separator to the key built from it.
    if (words.size() != 3 || !IsKeyName(words[0]) || !IsKeyName(words[1]) || (words[2] != "in" && words[2] != "out")) {
      return "tapitem needs a building, a resource and in or out";
    }
    event.position = TargetPosition(ItemKey(words[0], words[1], words[2] == "in"));
    words = {};
  } else if (action == "taplevel") {
    event.kind = Kind::Tap;
    if (words.size() != 1 || !IsKeyName(words[0])) {
      return "taplevel needs a building";
    }
    event.position = TargetPosition(LevelUpKey(words[0]));
    words = {};
  } else if (action == "taprow") {
    event.kind = Kind::Tap;
    const auto index = words.size() == 1 ? ParseNumber<int>(words[0]) : std::nullopt;
    if (!index || *index < 0 || *index > MAX_ROW) {
      return "taprow needs a row number from 0 to 999";
    }
    event.position = TargetPosition(RowKey(static_cast<std::size_t>(*index)));
    words = {};
  } else if (action == "tapminimap") {
    event.kind = Kind::Tap;
    const auto x = words.size() == 2 ? ParseNumber<float>(words[0]) : std::nullopt;
    const auto y = words.size() == 2 ? ParseNumber<float>(words[1]) : std::nullopt;
    if (!x || !y) {
      return "tapminimap needs a world position X Y";
    }
    // The values follow the member order of ScriptPosition: space, x, y, then an empty target.
    event.position = ScriptPosition{ScriptPosition::Space::Overview, *x, *y, {}};
    words = {};
  } else if (action == "tapui") {
    event.kind = Kind::Tap;
    if (words.size() != 1) {
      return "tapui needs one target key";
    }
    // The key is taken as written, colons included, because it is already a complete key such as
    // "menu:road".
    event.position = TargetPosition(std::string(words[0]));
    words = {};
  } else if (action == "screenshot") {
    event.kind = Kind::Screenshot;
    // Five characters is the shortest name with something before the ending: "a.png" passes and
    // ".png" alone does not. The ending must be in lower case.
    if (words.size() != 1 || words[0].size() < 5 || !words[0].ends_with(".png")) {
      return "screenshot needs one file name ending in .png";
    }
    event.file = std::string(words[0]);
    words = {};
  } else {
    return "unknown event \"" + std::string(action) + "\"";
  }
  // Branches that used up their words emptied the span, so one check here catches leftovers for
  // all actions.
  if (!words.empty()) {
    return "unexpected \"" + std::string(words.front()) + "\" after the event";
  }
  return {};
}

}  // namespace

// An event is kept only when its whole line is valid, so `events` stays ordered by time, with
// equal times in script order.
InputScript ParseInputScript(std::string_view text) {
  InputScript script;
  double lastTime = 0.0;
  int lineNumber = 0;
  std::size_t at = 0;
  while (at <= text.size()) {
    // Without another newline, find gives npos and the minimum becomes the end of the text, so a
    // last line without a newline is still read. `at` then moves past the size and ends the loop.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    auto report = [&](std::string_view why) {
      script.errors.push_back("line " + std::to_string(lineNumber) + ": " + std::string(why));
    };
    // The length is measured before the comment is cut off, so a long comment counts: 512
    // characters pass, 513 do not.
    if (line.size() > MAX_LINE) {
      report("the line is too long");
      continue;
    }
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) {
      continue;
    }
    const auto time = ParseNumber<double>(words.front());
    if (!time || *time < 0.0 || *time > MAX_TIME) {
      report("the line must start with a time in seconds (0 to 86400), not \"" + std::string(words.front()) + "\"");
      continue;
    }
    if (*time < lastTime) {
      report("the time goes back (" + std::string(words.front()) + " after an earlier line's later time)");
      continue;
    }
    ScriptEvent event;
    event.time = *time;
    event.line = lineNumber;
    if (std::string why = ParseAction(std::span(words).subspan(1), event); !why.empty()) {
      report(why);
      continue;
    }
    // Moved forward only by accepted events. A refused line at 50 seconds does not stop a later
    // line at 10 from being accepted.
    lastTime = *time;
    script.events.push_back(std::move(event));
  }
  return script;
}

}  // namespace quorvale::app
