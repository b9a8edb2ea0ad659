/*
 * Turns the tutorial JSON into a TutorialContent, all or nothing. Loading passes the file's text
 * to TutorialContentFromText, which reads the three dialog lists and then one hint list per
 * tutorial type. The helpers ReadDialogs and ReadHint only word the problem; their caller hands it
 * to Fail, which logs it, copies it out and yields the empty result. The first problem ends the
 * reading, so one run reports one error.
 */
#include "progression/tutorial_content.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "platform/data_files.h"

namespace quorvale::progression {

namespace {

using json::Json;

// Returning nullopt_t lets a caller end with "return Fail(...)" whatever its optional holds.
std::nullopt_t Fail(std::string_view reason, std::string* error) {
  std::string line = fmt::format("{}: {}", TutorialContent::FILE, reason);
  // Logged before the text is moved into `error`. Passing it as an argument keeps braces in the
  // reason from being read as format fields.
  log::Error("{}", line);
  if (error != nullptr) {
    *error = std::move(line);
  }
  return std::nullopt;
}

// A whole list of lines; an empty `problem` means it was read.
std::vector<TutorialDialog> ReadDialogs(const Json& list, std::string_view name, std::string& problem) {
  std::vector<TutorialDialog> lines;
  // A missing key arrives here as a null value and fails the same test as a wrong type.
  if (!list.is_array() || list.empty()) {
    problem = fmt::format("\"dialogs\".\"{}\" must be a non-empty list of lines", name);
    return lines;
  }
  for (const Json& entry : list) {
    // The object test comes first, so a bare string or number in the list is reported as a bad
    // line instead of being searched for members.
    const auto person = entry.is_object() ? json::GetString(entry, "Person") : std::nullopt;
    const auto text = entry.is_object() ? json::GetString(entry, "Text") : std::nullopt;
    if (!person || (*person != "Boss" && *person != "Robot") || !text || text->empty()) {
      problem = fmt::format("\"dialogs\".\"{}\" line {}: \"Person\" must be \"Boss\" or \"Robot\" and \"Text\" a term",
                            name, lines.size() + 1);
      // The lines read so far are returned as well, so the caller has to check `problem` and not
      // the list.
      return lines;
    }
    // Only the two names accepted above get here, so anything but "Robot" is the boss.
    lines.push_back({*person == "Robot" ? Person::ROBOT : Person::BOSS, *text});
  }
  return lines;
}

// An optional flag: false when present but not a flag.
bool ReadFlag(const Json& entry, std::string_view key, bool& out) {
  // An absent flag leaves `out` alone, so the defaults of TutorialHint stand: no camera move, no
  // zoom, but a button.
  if (!entry.contains(key)) {
    return true;
  }
  const auto value = json::GetBool(entry, key);
  if (!value) {
    return false;
  }
  out = *value;
  return true;
}

// Words `problem` as a fragment without the hint's place, which TutorialContentFromText puts in
// front of it.
std::optional<TutorialHint> ReadHint(const Json& entry, std::string& problem) {
  if (!entry.is_object()) {
    problem = "is not an object";
    return std::nullopt;
  }
  TutorialHint hint;
  const auto target = json::GetString(entry, "Target");
  const auto text = json::GetString(entry, "Text");
  if (!target || target->empty()) {
    problem = "\"Target\" must name the element the hint points at";
    return std::nullopt;
  }
  if (!text || text->empty()) {
    problem = "\"Text\" must be a term";
    return std::nullopt;
  }
  hint.target = *target;
  hint.text = *text;
  if (!ReadFlag(entry, "MoveCamera", hint.moveCamera) || !ReadFlag(entry, "ZoomCamera", hint.zoomCamera) ||
      !ReadFlag(entry, "Button", hint.button)) {
    problem = "\"MoveCamera\", \"ZoomCamera\" and \"Button\" must be true or false";
    return std::nullopt;
  }
  if (entry.contains("CameraBuild")) {
    const auto build = json::GetString(entry, "CameraBuild");
    if (!build || build->empty()) {
      problem = "\"CameraBuild\" must be a building name";
      return std::nullopt;
    }
    hint.cameraBuild = *build;
  }
  if (entry.contains("CameraCell")) {
    const Json& cell = entry["CameraCell"];
    // The size is tested before the two elements are indexed; [4, 7] passes, while [4], [4, 7, 1]
    // and [4.5, 7] are refused.
    if (!cell.is_array() || cell.size() != 2 || !cell[0].is_number_integer() || !cell[1].is_number_integer()) {
      problem = "\"CameraCell\" must be [column, row]";
      return std::nullopt;
    }
    hint.cameraCell = std::array<int32_t, 2>{cell[0].get<int32_t>(), cell[1].get<int32_t>()};
  }
  // Runs after both camera members are read, since either one satisfies it. Giving both is
  // accepted too, as is a target without "MoveCamera".
  if (hint.moveCamera && hint.cameraBuild.empty() && !hint.cameraCell) {
    problem = "\"MoveCamera\" needs \"CameraBuild\" or \"CameraCell\"";
    return std::nullopt;
  }
  return hint;
}

}  // namespace

const std::vector<TutorialHint>& TutorialContent::Hints(services::TutorialType type) const {
  // Static, so the reference returned for a type outside the array stays valid after the call. Any
  // other reference points into this object and lives only as long as it does.
  static const std::vector<TutorialHint> none;
  const auto index = static_cast<int32_t>(type);
  return index >= 0 && static_cast<std::size_t>(index) < hints.size() ? hints.at(static_cast<std::size_t>(index))
                                                                      : none;
}

std::optional<TutorialContent> TutorialContentFromText(std::string_view text, std::string* error) {
  const auto parsed = json::Parse(text, TutorialContent::FILE);
  if (!parsed || !parsed->is_object()) {
    return Fail("not a JSON object", error);
  }
  TutorialContent content;
  if (!parsed->contains("dialogs") || !(*parsed)["dialogs"].is_object()) {
    return Fail("\"dialogs\" must be an object of line lists", error);
  }
  const Json& dialogs = (*parsed)["dialogs"];
  // Ties each key to the list it fills; a new dialog needs a pair here besides its member.
  for (auto [key, list] :
       {std::pair<std::string_view, std::vector<TutorialDialog>*>{"start", &content.startDialogs},
        std::pair<std::string_view, std::vector<TutorialDialog>*>{"road", &content.roadDialogs},
        std::pair<std::string_view, std::vector<TutorialDialog>*>{"exploration", &content.explorationDialogs}}) {
    std::string problem;
    *list = ReadDialogs(dialogs.contains(key) ? dialogs[key] : Json(), key, problem);
    if (!problem.empty()) {
      return Fail(problem, error);
    }
  }
  if (!parsed->contains("hints") || !(*parsed)["hints"].is_object()) {
    return Fail("\"hints\" must be an object of hint lists, one per tutorial", error);
  }
  const Json& hints = (*parsed)["hints"];
  // The index is both the type's number and the slot filled, which is how Hints finds the list
  // again. One tutorial without hints fails the whole load.
  for (std::size_t index = 0; index < TUTORIAL_COUNT; ++index) {
    const std::string name(services::TutorialName(static_cast<services::TutorialType>(index)));
    if (!hints.contains(name) || !hints[name].is_array() || hints[name].empty()) {
      return Fail(fmt::format("\"hints\".\"{}\" must be a non-empty list of hints", name), error);
    }
    for (const Json& entry : hints[name]) {
      std::string problem;
      auto hint = ReadHint(entry, problem);
      if (!hint) {
        // The slot's size is the number of hints already accepted, so adding 1 gives the failing
        // hint's place counted from 1.
        return Fail(fmt::format("\"hints\".\"{}\" hint {}: {}", name, content.hints.at(index).size() + 1, problem),
                    error);
      }
      content.hints.at(index).push_back(std::move(*hint));
    }
  }
  // Reached only with every list filled. Keys not looked up above are ignored without an error.
  return content;
}

std::optional<TutorialContent> LoadTutorialContent(const platform::DataFiles& files, std::string* error) {
  const auto text = files.ReadText(TutorialContent::FILE);
  if (!text) {
    return Fail("the file is missing", error);
  }
  return TutorialContentFromText(*text, error);
}

}  // namespace quorvale::progression
