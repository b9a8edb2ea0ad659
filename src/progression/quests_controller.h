#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "hexmap/cell.h"
#include "progression/quest.h"
#include "progression/quest_view.h"
#include "shell/window.h"

namespace quorvale::economy {
class Build;
}
namespace quorvale::platform {
class Camera;
class FrameLoop;
class Scheduler;
class Tweens;
}  // namespace quorvale::platform
namespace quorvale::services {
class TutorialTriggers;
}
namespace quorvale::shell {
class WindowManager;
}

namespace quorvale::progression {

// What the quests read of the world and of the screens around it, and the changes they follow.
class QuestWorld {
 public:
  // The resource selected on a building's panel, with its side.
  struct Selection {
    const economy::Build* build = nullptr;
    std::string resource;
    bool input = false;
  };

  virtual ~QuestWorld() = default;
  // The building of that name on the map, or null.
  virtual const economy::Build* GetBuild(std::string_view name) const = 0;
  // The buildings on the map in the order they were placed.
  virtual std::vector<const economy::Build*> Builds() const = 0;
  virtual bool HasRoad(const economy::Build& from, const economy::Build& to) const = 0;
  // A vehicle on a route brings that resource to the building.
  virtual bool Delivers(const economy::Build& to, std::string_view resource) const = 0;
  virtual std::optional<Selection> Selected() const = 0;
  virtual bool VehicleListOpen() const = 0;
  // The label's place of territory `number`, or none when the map has no such territory.
  virtual std::optional<hexmap::WorldPos> TerritoryCentre(int32_t number) const = 0;
  virtual void HighlightPanel(const economy::Build& build) = 0;
  virtual int32_t ProfileLevel() const = 0;

  Signal<> RoadUpdated;
  // A resource was selected, every one was deselected, or a vehicle left its route.
  Signal<> SelectionChanged;
};

// The dialog tutorial as the quests hand it a fulfilled quest's lines.
class DialogPlayer {
 public:
  virtual ~DialogPlayer() = default;
  virtual void ShowDialog(const std::vector<DialogLine>& lines) = 0;
};

// The input gate and this frame's tap, as the cards read them.
class QuestTapInput : public QuestInput {
 public:
  // A tap on the map (not on an interface element) ended in this frame and the gate is open.
  virtual bool Click() const = 0;
};

// A circle on a building panel's resource icon that points the player at what to deliver and where it comes from.
struct GuideCircle {
  std::string build;
  std::string resource;
  // On the input icon (what the quest building needs) or on the output icon (where it comes from).
  bool input = false;
  bool visible = false;
};

// A pointer at the screen's edge towards a resource the quest building still needs.
struct QuestBorderIcon {
  std::string build;
  std::string resource;
  float circleScale = 1.0F;
};

// The quest cards: at most one of the main line and one of the long-term goals at a time, each fulfilled by the state
// of the world. Nothing is stored: every start walks both lists from the top and skips what is already fulfilled. A
// window of the window queue, so that a fulfilled card closes after the windows before it.
class QuestsController final : public shell::Window {
 public:
  static constexpr std::string_view NAME_EXPLORATION_LAB = "ExplorationLab";
  static constexpr std::string_view NAME_OIL_PLATFORM = "OilPlatform";
  static constexpr std::string_view NAME_UNIVERSAL_STORAGE = "UniversalStorage";
  // The storage quest joins the main card once the lab is above this level.
  static constexpr int32_t STORAGE_QUEST_AFTER_LAB_LEVEL = 9;
  static constexpr double CIRCLES_AFTER_SECONDS = 10.0;
  static constexpr float PAN_SECONDS = 1.0F;
  // The panel is highlighted once the camera is this close to it on both axes.
  static constexpr float PAN_NEAR = 0.5F;
  static constexpr float BORDER_CIRCLE_SCALE = 6.0F;
  // The labels of a main card and a global one.
  static constexpr std::string_view TERM_MAIN = "Quest/Main";
  static constexpr std::string_view TERM_GOAL = "Quest/Goal";

  struct Platform {
    platform::Scheduler& scheduler;
    platform::Tweens& tweens;
    platform::FrameLoop& frameLoop;
    platform::Camera& camera;
  };

  struct Collaborators {
    QuestWorld& world;
    const QuestTapInput& input;
    shell::WindowManager& windows;
    // Raised with the building whenever the building level-up window closes.
    Signal<economy::Build&>& buildLevelUp;
    DialogPlayer& dialogs;
    services::TutorialTriggers& tutorials;
  };

  QuestsController(Platform platform, Collaborators collaborators, QuestContent content);
  ~QuestsController() override;
  QuestsController(const QuestsController&) = delete;
  QuestsController& operator=(const QuestsController&) = delete;

  // Once the game has loaded: the cards of the current quests, and the follow-ups.
  void Init();

  bool QuestCompleted(const Quest& quest) const;
  void AddQuests();
  bool AddQuestView(const Quest& quest, bool isGlobal);
  // The window's turn came: the fulfilled card closes and the next one comes.
  void Show() override;
  void AddNewQuests();
  void ClickTarget(const Quest& quest);
  // For the step tutorial: the second card lets its text fold again and presses its target.
  void ClickTarget();

  void AddTutorialCircles();
  void ShowTutorialCircles();
  // A border pointer added while a resource is selected: whether it carries a circle.
  bool BorderIconGetsCircle(const economy::Build& build, std::string_view resource, bool input) const;

  // The cards in the order they were added.
  const std::vector<std::unique_ptr<QuestView>>& QuestViews() const { return _questViews; }
  // Top to bottom as the list shows them: the global card first, then the main ones in the order they were added.
  std::vector<const QuestView*> ShownCards() const;
  // The card at that place of ShownCards, or null.
  QuestView* ShownCard(std::size_t index);
  // The cards being closed, until they are gone.
  const std::vector<std::unique_ptr<QuestView>>& ClosingViews() const { return _closing; }
  // What the face draws of the guiding circles.
  std::vector<GuideCircle> Circles() const;
  bool CircleShown(std::string_view build, std::string_view resource, bool input) const;
  const std::vector<QuestBorderIcon>& BorderIcons() const { return _borderIcons; }
  // The term of the card shown for each list, or empty.
  std::string MainText() const;
  // The main quest on screen; null when none is.
  const Quest* MainQuest() const;
  // The main line's length, and how many of its quests lie behind the player (fulfilled or passed over).
  std::size_t MainQuestCount() const { return _quests.size(); }
  const std::vector<Quest>& MainQuests() const { return _quests; }
  std::size_t MainQuestsDone() const { return _index - MainCardCount(); }
  std::string GlobalText() const;
  std::size_t Index() const { return _index; }
  std::size_t IndexGlobal() const { return _indexGlobal; }

  Signal<const Quest&> OnCompleted;

 private:
  struct CircleEntry {
    // What selects it: this building's resource of the circle's name, on this side.
    std::string keyBuild;
    bool keyInput = false;
    GuideCircle circle;
  };

  static bool IsCircleQuest(const Quest& quest);
  const QuestView* CircleCard() const;
  bool MainCardShown() const;
  std::size_t MainCardCount() const;
  bool Shows(const Quest& quest) const;
  void Notice(bool (*matches)(const Quest&, const economy::Build*), const economy::Build* build);
  void Complete(QuestView& card);
  void OnQuestCompleted(const Quest& quest);
  void DestroyCircles();
  void Update();
  static CircleEntry* FindCircle(std::vector<CircleEntry>& circles, const QuestWorld::Selection& key);

  Platform _platform;
  Collaborators _c;
  std::vector<Quest> _quests;
  std::vector<Quest> _globalQuests;
  std::optional<Quest> _storageQuest;
  std::vector<std::unique_ptr<QuestView>> _questViews;
  std::vector<std::unique_ptr<QuestView>> _closing;
  std::vector<std::unique_ptr<QuestView>> _closed;
  // Circles on the quest building's inputs, each selected by the producer's output, and circles on the producers'
  // outputs, each selected by the quest building's input.
  std::vector<CircleEntry> _tutorialCirclesIn;
  std::vector<CircleEntry> _tutorialCirclesOut;
  std::vector<QuestBorderIcon> _borderIcons;
  std::size_t _index = 0;
  std::size_t _indexGlobal = 0;
  QuestView* _completedQuest = nullptr;
  // Fulfilled while another was closing: each closes in its turn.
  std::vector<QuestView*> _pending;
  bool _windowBusy = false;
  bool _isPanned = false;
  std::string _highlightBuild;
  hexmap::WorldPos _panGoal;
  bool _vehicleListOpen = false;
  Connection _circleSetup;
  Connection _pan;
  Connection _updater;
  std::vector<Connection> _connections;
};

}  // namespace quorvale::progression
