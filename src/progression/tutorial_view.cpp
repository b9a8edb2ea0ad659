/*
 * Plays dialogs between two speakers line by line, typing the text into bubbles that slide in and
 * out. A dialog starts from ShowTutorial or ShowTutorialRoad, or in the window manager's turn
 * through Show; each way leads to Play, which switches input off, and ShowNext then walks
 * _dialogs. After the last line Hide clears the state and RunEndAction calls the handler for that
 * kind of dialog. Update advances the typing and turns clicks into Tap.
 */
#include "progression/tutorial_view.h"

#include <utility>

#include "base/log.h"
#include "common/stored_keys.h"
#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "platform/preference_store.h"
#include "platform/tweens.h"
#include "roads/input_controller.h"
#include "shell/window_manager.h"

namespace quorvale::progression {

// Both effects take lineBreaker from _c, not from the moved-from parameter, so the class has to
// declare _c ahead of them: members are initialised in declaration order.
TutorialView::TutorialView(Platform platform, Collaborators collaborators, TutorialContent content)
    : _platform(platform),
      _c(std::move(collaborators)),
      _content(std::move(content)),
      _typeWriterEffectBoss(_c.lineBreaker),
      _typeWriterEffectRobot(_c.lineBreaker) {
  _updater = _platform.frameLoop.AddUpdater([this](float deltaTime) { Update(deltaTime); });
}

TutorialView::~TutorialView() = default;

// Any stored value other than 0 counts as seen. The flag is written right after the dialog starts,
// so one left halfway does not play again.
bool TutorialView::ShowTutorial() {
  if (_disabled || _platform.store.GetInt(keys::TUTORIAL) != 0) {
    return false;
  }
  _dialogs = _content.startDialogs;
  Play(DialogType::TUTORIAL);
  _platform.store.SetInt(keys::TUTORIAL, 1);
  _platform.store.Flush();
  return true;
}

bool TutorialView::ShowTutorialRoad() {
  if (_disabled || _platform.store.GetInt(keys::TUTORIAL_ROAD) != 0) {
    return false;
  }
  _dialogs = _content.roadDialogs;
  Play(DialogType::TUTORIAL_ROAD);
  _platform.store.SetInt(keys::TUTORIAL_ROAD, 1);
  _platform.store.Flush();
  return true;
}

void TutorialView::Show() {
  if (_disabled) {
    Build = nullptr;
    Window::Hide();
    return;
  }
  if (Build != nullptr) {
    ShowBuild();
  } else {
    ShowQuest();
  }
}

void TutorialView::ShowBuild() {
  _dialogs = _content.explorationDialogs;
  Play(DialogType::BUILD);
}

// Plays what is already in _dialogs, which ShowDialog fills before it opens the window.
void TutorialView::ShowQuest() {
  Play(DialogType::QUEST);
}

void TutorialView::ShowDialog(std::vector<TutorialDialog> lines) {
  if (lines.empty() || _disabled) {
    return;
  }
  // Lines still waiting for the window's turn count too: _dialogs can be filled while _container
  // is still false.
  if (_container || !_dialogs.empty()) {
    // Spoken after the running lines, in the same dialog, with its one end action.
    _dialogs.insert(_dialogs.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    return;
  }
  _dialogs = std::move(lines);
  _c.windows.Open(*this);
}

void TutorialView::ShowDialog(const std::vector<DialogLine>& lines) {
  std::vector<TutorialDialog> dialogs;
  dialogs.reserve(lines.size());
  for (const DialogLine& line : lines) {
    dialogs.push_back({line.Speaker == "Robot" ? Person::ROBOT : Person::BOSS, line.Text});
  }
  ShowDialog(std::move(dialogs));
}

void TutorialView::ShowText(Person person, std::string_view text) {
  ShowDialog(std::vector<TutorialDialog>{{person, std::string(text)}});
}

void TutorialView::Play(DialogType type) {
  if (_dialogs.empty()) {
    log::Warn("A dialog with no lines was asked for; it closes at once");
  }
  _type = type;
  _index = -1;
  _container = true;
  // Read before input is switched off, so that Hide turns it on again only if it was on.
  _needEnableInput = _c.input.Enabled();
  _c.input.SetEnabled(false);
  ShowNext();
}

Person TutorialView::Speaker() const {
  if (_index < 0 || static_cast<std::size_t>(_index) >= _dialogs.size()) {
    return Person::BOSS;
  }
  return _dialogs.at(static_cast<std::size_t>(_index)).person;
}

void TutorialView::ShowNext() {
  _index += 1;
  if (static_cast<std::size_t>(_index) >= _dialogs.size()) {
    // Hide comes before the end action because it empties _dialogs: in the other order, lines
    // queued by the handler would be wiped.
    const DialogType type = _type;
    Hide();
    RunEndAction(type);
    return;
  }
  const TutorialDialog& line = _dialogs.at(static_cast<std::size_t>(_index));
  if (line.person == Person::ROBOT) {
    MoveStage({ROBOT_IN_Y, ROBOT_BUBBLE_IN_X, BOSS_OUT_Y, BOSS_BUBBLE_OUT_X});
    _typeWriterEffectRobot.ShowTyping(_platform.localization.Get(line.text));
  } else {
    MoveStage({ROBOT_OUT_Y, ROBOT_BUBBLE_OUT_X, BOSS_IN_Y, BOSS_BUBBLE_IN_X});
    _typeWriterEffectBoss.ShowTyping(_platform.localization.Get(line.text));
  }
}

void TutorialView::MoveStage(const Stage& to) {
  // Starting from the present positions lets a move interrupted by the next line carry on without
  // a jump.
  const Stage from = _stage;
  platform::TweenSettings settings;
  settings.duration = MOVE_SECONDS;
  settings.ease = platform::Ease::InOutBack;
  _stageTween = _platform.tweens.TweenValues({from.robotY, from.robotBubbleX, from.bossY, from.bossBubbleX},
                                             {to.robotY, to.robotBubbleX, to.bossY, to.bossBubbleX}, settings,
                                             [this](std::span<const float> values) {
                                               _stage = {values[0], values[1], values[2], values[3]};
                                             });
}

void TutorialView::Update(float deltaTime) {
  if (!_container) {
    return;
  }
  _typeWriterEffectBoss.Advance(deltaTime);
  _typeWriterEffectRobot.Advance(deltaTime);
  if (_c.input.ClickImportant()) {
    Tap();
  }
}

// Relies on the order of DialogType: kinds placed after QUEST ignore taps. A tap on a line still
// being typed completes it, and the next tap moves on.
void TutorialView::Tap() {
  if (!_container || static_cast<int32_t>(_type) > static_cast<int32_t>(DialogType::QUEST)) {
    return;
  }
  const Person speaker = Speaker();
  TypeWriterEffect& bubble = speaker == Person::ROBOT ? _typeWriterEffectRobot : _typeWriterEffectBoss;
  if (bubble.IsTyping()) {
    bubble.Show(_platform.localization.Get(_dialogs.at(static_cast<std::size_t>(_index)).text));
    return;
  }
  ShowNext();
}

void TutorialView::RunEndAction(DialogType type) {
  // The handler may set a new handler or start another dialog, so it runs from a copy.
  std::function<void()> action;
  switch (type) {
    case DialogType::TUTORIAL_ROAD:
      action = OnShowRoadEnd;
      break;
    case DialogType::BUILD:
      action = OnShowExplorationEnd;
      break;
    default:
      action = OnShowEnd;
      break;
  }
  if (action) {
    action();
  }
}

void TutorialView::Hide() {
  const bool wasOpen = _container;
  Build = nullptr;
  _dialogs.clear();
  _container = false;
  if (wasOpen && _needEnableInput) {
    _c.input.SetEnabled(true);
  }
  MoveStage({});
  // ShowTutorial and ShowTutorialRoad call Play without opening the window, so another window, or
  // none, may be current here.
  if (_c.windows.Current() == this) {
    Window::Hide();
  }
}

}  // namespace quorvale::progression
