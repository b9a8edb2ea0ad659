/*
 * Turns the authored quest file into typed lists, refusing the whole file at the first fault.
 * LoadQuestContent fetches the text and QuestContentFromText walks the two lists and the optional
 * storage quest, passing each entry to ReadQuest. ReadQuest knows only its own entry and describes
 * what is wrong in `problem`; the caller adds which quest it was, and Fail logs the full line and
 * hands it back.
 */
#include "progression/quest.h"

#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "platform/data_files.h"

namespace quorvale::progression {

namespace {

using json::Json;

// Both directions of the name lookup read this one table, so a new type needs its row here and a
// larger array size. The message in ReadQuest spells the names out separately.
constexpr std::array<std::pair<QuestType, std::string_view>, 4> TYPE_NAMES = {{
    {QuestType::Build, "Build"},
    {QuestType::Garage, "Garage"},
    {QuestType::Road, "Road"},
    {QuestType::Begin, "Begin"},
}};

std::nullopt_t Fail(std::string_view reason, std::string* error) {
  std::string line = fmt::format("{}: {}", QuestContent::FILE, reason);
  log::Error("{}", line);
  if (error != nullptr) {
    *error = std::move(line);
  }
  return std::nullopt;
}

// An optional text member: false when present but not a text.
bool ReadText(const Json& entry, std::string_view key, std::string& out) {
  // A missing or null member leaves `out` untouched and still counts as success. A caller that
  // requires the text therefore has to test for emptiness as well.
  if (!entry.contains(key) || entry[key].is_null()) {
    return true;
  }
  if (!entry[key].is_string()) {
    return false;
  }
  out = entry[key].get<std::string>();
  return true;
}

// One quest; an empty `problem` means it was read.
std::optional<Quest> ReadQuest(const Json& entry, std::string& problem) {
  if (!entry.is_object()) {
    problem = "is not an object";
    return std::nullopt;
  }
  Quest quest;
  // The type is read first because it decides which of the later members are required.
  const auto typeName = json::GetString(entry, "Type");
  const auto type = typeName ? QuestTypeFromName(*typeName) : std::nullopt;
  if (!type) {
    problem = "\"Type\" must be one of \"Build\", \"Garage\", \"Road\", \"Begin\"";
    return std::nullopt;
  }
  quest.Type = *type;
  if (!ReadText(entry, "Text", quest.Text) || quest.Text.empty()) {
    problem = "\"Text\" must be a non-empty term";
    return std::nullopt;
  }
  if (!ReadText(entry, "BuildFrom", quest.BuildFrom) || !ReadText(entry, "BuildTo", quest.BuildTo)) {
    problem = "\"BuildFrom\" and \"BuildTo\" must be building names";
    return std::nullopt;
  }
  // A Begin quest may go without a building; the other three types may not.
  if (quest.Type != QuestType::Begin && quest.BuildFrom.empty()) {
    problem = "\"BuildFrom\" must name the building the quest is about";
    return std::nullopt;
  }
  if (quest.Type == QuestType::Road && quest.BuildTo.empty()) {
    problem = "\"BuildTo\" must name the second building of a Road quest";
    return std::nullopt;
  }
  // When given, the level is checked for any type. Road and Begin quests may omit it and then keep
  // the default 0.
  if (entry.contains("Level")) {
    const auto level = json::GetInt(entry, "Level");
    if (!level || *level < 0) {
      problem = "\"Level\" must be a whole number from 0";
      return std::nullopt;
    }
    quest.Level = *level;
  } else if (quest.Type == QuestType::Build || quest.Type == QuestType::Garage) {
    problem = "\"Level\" is required for a Build or Garage quest";
    return std::nullopt;
  }
  if (entry.contains("Dialog") && !entry["Dialog"].is_null()) {
    if (!entry["Dialog"].is_array()) {
      problem = "\"Dialog\" must be a list of lines";
      return std::nullopt;
    }
    for (const Json& line : entry["Dialog"]) {
      DialogLine read;
      if (!line.is_object() || !ReadText(line, "Speaker", read.Speaker) || !ReadText(line, "Text", read.Text) ||
          read.Text.empty()) {
        problem =
            fmt::format("\"Dialog\" line {} must be {{\"Speaker\": name, \"Text\": term}}", quest.Dialog.size() + 1);
        return std::nullopt;
      }
      quest.Dialog.push_back(std::move(read));
    }
  }
  return quest;
}

// Names a quest for an error message, counting from 1: index 2 of "main" becomes "main quest 3",
// followed by its text term in brackets when that can be read. The entry may be the faulty one, so
// its being an object is checked before the term is looked up.
std::string QuestName(std::string_view list, std::size_t index, const Json& entry) {
  const auto text = entry.is_object() ? json::GetString(entry, "Text") : std::nullopt;
  return text ? fmt::format("{} quest {} ({})", list, index + 1, *text) : fmt::format("{} quest {}", list, index + 1);
}

}  // namespace

std::string_view QuestTypeName(QuestType type) {
  for (const auto& [value, name] : TYPE_NAMES) {
    if (value == type) {
      return name;
    }
  }
  // Reached only for a value outside the enumeration's table, such as a number cast to QuestType.
  return "Build";
}

std::optional<QuestType> QuestTypeFromName(std::string_view name) {
  for (const auto& [value, typeName] : TYPE_NAMES) {
    if (typeName == name) {
      return value;
    }
  }
  return std::nullopt;
}

std::optional<QuestContent> QuestContentFromText(std::string_view text, std::string* error) {
  const auto parsed = json::Parse(text, QuestContent::FILE);
  if (!parsed || !parsed->is_object()) {
    return Fail("not a JSON object", error);
  }
  QuestContent content;
  // Pairs each key with the vector it fills, so both lists go through the same checks. The
  // pointers lead into the local `content`, which stays in place while the loop runs.
  for (auto [key, list] : {std::pair<std::string_view, std::vector<Quest>*>{"main", &content.main},
                           std::pair<std::string_view, std::vector<Quest>*>{"global", &content.global}}) {
    // Both lists must be present, though either may be empty. The test also guards the lookup
    // below, since indexing a const Json with a key it lacks is undefined.
    if (!parsed->contains(key) || !(*parsed)[key].is_array()) {
      return Fail(fmt::format("\"{}\" must be a list of quests", key), error);
    }
    const Json& entries = (*parsed)[key];
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::string problem;
      auto quest = ReadQuest(entries[i], problem);
      if (!quest) {
        return Fail(fmt::format("{}: {}", QuestName(key, i, entries[i]), problem), error);
      }
      // Appending in file order keeps the authored order of the quests.
      list->push_back(std::move(*quest));
    }
  }
  // A missing or null "storage" simply leaves the optional empty, but one that is present must
  // pass the same checks as a listed quest.
  if (parsed->contains("storage") && !(*parsed)["storage"].is_null()) {
    std::string problem;
    auto quest = ReadQuest((*parsed)["storage"], problem);
    if (!quest) {
      return Fail(fmt::format("the storage quest: {}", problem), error);
    }
    content.storage = std::move(*quest);
  }
  return content;
}

std::optional<QuestContent> LoadQuestContent(const platform::DataFiles& files, std::string* error) {
  const auto text = files.ReadText(QuestContent::FILE);
  if (!text) {
    return Fail("missing", error);
  }
  return QuestContentFromText(*text, error);
}

}  // namespace quorvale::progression
