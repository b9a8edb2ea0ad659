#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "progression/quests_controller.h"
#include "progression/tutorial_content.h"
#include "progression/type_writer_effect.h"
#include "shell/window.h"

namespace quorvale::economy {
class Build;
}
namespace quorvale::platform {
class FrameLoop;
class Localization;
class PreferenceStore;
class Tweens;
}  // namespace quorvale::platform
namespace quorvale::roads {
class InputController;
}
namespace quorvale::shell {
class WindowManager;
}

namespace quorvale::progression {

// The robot and the boss sliding in to speak their lines in speech bubbles. A tap completes the line being typed,
// the next one moves on, and after the last the dialog closes and its end action runs.
class TutorialView final : public shell::Window, public DialogPlayer {
 public:
  enum class DialogType : int32_t { TUTORIAL = 0, TUTORIAL_ROAD = 1, BUILD = 2, QUEST = 3, TEXT = 4 };

  // Where the characters and their bubbles stand, in the stage's own units: y for a character, x for a bubble.
  static constexpr float ROBOT_IN_Y = 240.0F;
  static constexpr float ROBOT_OUT_Y = -220.0F;
  static constexpr float ROBOT_BUBBLE_IN_X = 680.0F;
  static constexpr float ROBOT_BUBBLE_OUT_X = -590.0F;
  static constexpr float BOSS_IN_Y = -20.0F;
  static constexpr float BOSS_OUT_Y = -635.0F;
  static constexpr float BOSS_BUBBLE_IN_X = 1310.0F;
  static constexpr float BOSS_BUBBLE_OUT_X = 2500.0F;
  static constexpr float MOVE_SECONDS = 0.5F;

  struct Stage {
    float robotY = ROBOT_OUT_Y;
    float robotBubbleX = ROBOT_BUBBLE_OUT_X;
    float bossY = BOSS_OUT_Y;
    float bossBubbleX = BOSS_BUBBLE_OUT_X;
  };

  struct Platform {
    platform::PreferenceStore& store;
    platform::FrameLoop& frameLoop;
    platform::Tweens& tweens;
    const platform::Localization& localization;
  };
  struct Collaborators {
    shell::WindowManager& windows;
    roads::InputController& input;
    // Re-breaks a bubble's text for languages that wrap between phrases only; none leaves it as it is.
    std::function<void(std::string&)> lineBreaker = nullptr;
  };

  TutorialView(Platform platform, Collaborators collaborators, TutorialContent content);
  ~TutorialView() override;
  TutorialView(const TutorialView&) = delete;
  TutorialView& operator=(const TutorialView&) = delete;

  // The opening dialog, once per device: false when it was shown before (or the tutorials are off for this run).
  bool ShowTutorial();
  bool ShowTutorialRoad();
  // The window's show, when the window manager's turn comes: the exploration lab's lines when Build is set, else the
  // queued lines.
  void Show() override;
  void ShowBuild();
  void ShowQuest();
  // Queues lines: after the running dialog's when one runs, else through the window manager.
  void ShowDialog(std::vector<TutorialDialog> lines);
  // A fulfilled quest's lines.
  void ShowDialog(const std::vector<DialogLine>& lines) override;
  void ShowText(Person person, std::string_view text);
  void Hide() override;
  void NewGame() {}

  // The per-frame tap check and the typing; the frame loop calls it.
  void Update(float deltaTime);
  // A tap on the dialog: completes the line being typed, or moves on. The face calls it for a tap its own dialog
  // layer took, which the pointer's tap flags leave out.
  void Tap();
  // Off for a run that plays the game directly: no dialog plays, and the opening and road dialogs count as shown.
  void SetDisabled(bool disabled) { _disabled = disabled; }

  // Read by the face.
  bool Open() const { return _container; }
  DialogType Type() const { return _type; }
  // The speaker of the line shown; the bubble typing it.
  Person Speaker() const;
  const TypeWriterEffect& Bubble(Person person) const {
    return person == Person::ROBOT ? _typeWriterEffectRobot : _typeWriterEffectBoss;
  }
  const Stage& Positions() const { return _stage; }
  std::size_t LineCount() const { return _dialogs.size(); }
  int32_t Index() const { return _index; }

  // A colony building whose first level is being celebrated.
  economy::Build* Build = nullptr;
  std::function<void()> OnShowEnd;
  std::function<void()> OnShowRoadEnd;
  std::function<void()> OnShowExplorationEnd;

 private:
  void Play(DialogType type);
  void ShowNext();
  void MoveStage(const Stage& to);
  void RunEndAction(DialogType type);

  Platform _platform;
  Collaborators _c;
  TutorialContent _content;
  TypeWriterEffect _typeWriterEffectBoss;
  TypeWriterEffect _typeWriterEffectRobot;
  std::vector<TutorialDialog> _dialogs;
  int32_t _index = -1;
  DialogType _type = DialogType::QUEST;
  bool _container = false;
  bool _needEnableInput = false;
  bool _disabled = false;
  Stage _stage;
  Connection _stageTween;
  Connection _updater;
};

}  // namespace quorvale::progression
