#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/tutorial_triggers.h"

namespace quorvale::platform {
class DataFiles;
}

namespace quorvale::progression {

// Who speaks a dialog line.
enum class Person : int32_t { BOSS = 0, ROBOT = 1 };

// One line of the robot and boss dialogs: who says it and the term of what is said.
struct TutorialDialog {
  Person person = Person::BOSS;
  std::string text;

  friend bool operator==(const TutorialDialog&, const TutorialDialog&) = default;
};

// One hint of a step tutorial. The face places the hint's button over the element drawn under `target` (a tap target
// key such as "item:MiningIron:IronOre:out", or "cell:X:Y" for a map cell); an element that is not on the screen
// puts the hint in the middle of it.
struct TutorialHint {
  std::string target;
  // The term of the bubble's text.
  std::string text;
  // Where the camera goes first: the building of that name, or else the map cell.
  bool moveCamera = false;
  bool zoomCamera = false;
  std::string cameraBuild;
  std::optional<std::array<int32_t, 2>> cameraCell;
  // The hint has a button that performs its step; without one the player acts on the element itself.
  bool button = true;

  friend bool operator==(const TutorialHint&, const TutorialHint&) = default;
};

inline constexpr std::size_t TUTORIAL_COUNT = 12;

struct TutorialContent {
  static constexpr std::string_view FILE = "content/tutorials";

  // The opening of a new game, the road dialog and the exploration lab's first level.
  std::vector<TutorialDialog> startDialogs;
  std::vector<TutorialDialog> roadDialogs;
  std::vector<TutorialDialog> explorationDialogs;
  // The hints of each step tutorial, indexed by its type's number.
  std::array<std::vector<TutorialHint>, TUTORIAL_COUNT> hints;

  const std::vector<TutorialHint>& Hints(services::TutorialType type) const;
};

// Reads "content/tutorials". None on a content error, which is logged with the list, the entry and the member at
// fault and also written to `error` when given.
std::optional<TutorialContent> LoadTutorialContent(const platform::DataFiles& files, std::string* error = nullptr);
std::optional<TutorialContent> TutorialContentFromText(std::string_view text, std::string* error = nullptr);

}  // namespace quorvale::progression
