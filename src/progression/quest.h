#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvale::platform {
class DataFiles;
}

namespace quorvale::progression {

// What fulfils a quest; the numbers are the authored ones.
enum class QuestType : int32_t { Build = 0, Garage = 1, Road = 2, Begin = 3 };

// "Build", "Garage", "Road", "Begin".
std::string_view QuestTypeName(QuestType type);
std::optional<QuestType> QuestTypeFromName(std::string_view name);

// One line of a dialog: who speaks, and the term of what is said.
struct DialogLine {
  std::string Speaker;
  std::string Text;

  friend bool operator==(const DialogLine&, const DialogLine&) = default;
};

// An authored quest, copied by value. Buildings are named as the building controller knows them; an empty name is
// none.
struct Quest {
  QuestType Type = QuestType::Build;
  std::string BuildFrom;
  // The second building of a Road quest.
  std::string BuildTo;
  // The level a Build or Garage quest asks for; the territory number when BuildFrom is the exploration lab.
  int32_t Level = 0;
  // The term of the card's text.
  std::string Text;
  // Played when the quest is fulfilled; may be empty.
  std::vector<DialogLine> Dialog;

  friend bool operator==(const Quest&, const Quest&) = default;
};

// The authored lists: the main line in order, the long-term goals beside it, and the extra main quest a large
// exploration offers.
struct QuestContent {
  static constexpr std::string_view FILE = "content/quests";

  std::vector<Quest> main;
  std::vector<Quest> global;
  std::optional<Quest> storage;
};

// Reads "content/quests". None on a content error, which is logged with the list, the quest and the member at fault
// and also written to `error` when given.
std::optional<QuestContent> LoadQuestContent(const platform::DataFiles& files, std::string* error = nullptr);
std::optional<QuestContent> QuestContentFromText(std::string_view text, std::string* error = nullptr);

}  // namespace quorvale::progression
