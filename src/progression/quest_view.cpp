/*
 * Runs one quest card as values that change over time: the card's own scale and, separately, the
 * scale of its text panel. Growing in leads to unfolding the text, which starts a timer that folds
 * it again; closing unfolds the text once more, waits, shrinks the card and then runs the end
 * action. Each animation or timer has one handle, so a new one replaces the old together with its
 * completion step.
 */
#include "progression/quest_view.h"

#include <utility>

#include "platform/scheduler.h"
#include "platform/tweens.h"

namespace quorvale::progression {

QuestView::QuestView(Platform platform, const QuestInput& input) : _platform(platform), _input(input) {}

QuestView::~QuestView() = default;

void QuestView::Init(const Quest& quest, bool isGlobal) {
  _quest = quest;
  _isGlobal = isGlobal;
  _text = quest.Text;
  Show();
}

void QuestView::SetScale(float scale) {
  _scale = scale;
  OnAnimate.Emit();
}

void QuestView::Show() {
  platform::TweenSettings settings;
  settings.duration = GROW_SECONDS;
  settings.onComplete = [this] { ShowFull(); };
  _grow = _platform.tweens.TweenFloat(0.0F, 1.0F, std::move(settings), [this](float scale) { SetScale(scale); });
}

void QuestView::ScheduleFold() {
  _fold = _platform.scheduler.Delay(FOLD_AFTER_SECONDS, [this] { HideFull(); });
}

void QuestView::ShowFull(std::function<void()> onShown) {
  // Each call restarts the five seconds, so a tap on an open panel keeps it open longer.
  if (!Closing()) {
    ScheduleFold();
  }
  _text = _quest.Text;
  if (_fullVisible && !_folding) {
    if (onShown) {
      onShown();
    }
    return;
  }
  // A panel caught folding opens again from where it stands.
  const float from = _folding ? _fullScale : 0.0F;
  _fullVisible = true;
  _folding = false;
  platform::TweenSettings settings;
  settings.duration = UNFOLD_SECONDS;
  settings.ease = platform::Ease::OutBack;
  settings.onComplete = std::move(onShown);
  _full = _platform.tweens.TweenFloat(from, 1.0F, std::move(settings), [this](float scale) { _fullScale = scale; });
}

void QuestView::HideFull() {
  // A fold timer that runs out during a tutorial is spent here; the next ScheduleFold starts
  // another.
  if (IsTutorial || !_fullVisible || _folding) {
    return;
  }
  _folding = true;
  platform::TweenSettings settings;
  settings.duration = UNFOLD_SECONDS;
  settings.ease = platform::Ease::InBack;
  settings.onComplete = [this] {
    _folding = false;
    _fullVisible = false;
    _fullScale = 0.0F;
    _full = {};
  };
  _full = _platform.tweens.TweenFloat(_fullScale, FOLDED_SCALE, std::move(settings),
                                      [this](float scale) { _fullScale = scale; });
}

void QuestView::ShowFullClick() {
  if (_input.Enabled()) {
    ShowFull();
  }
}

void QuestView::ClickTarget() {
  if (!_input.Enabled() || Closing()) {
    return;
  }
  ScheduleFold();
  OnTarget.Emit();
}

void QuestView::Close(std::function<void()> onClose) {
  _onClose = std::move(onClose);
  // Closing() reads this function, so leaving it empty would keep the card open to target clicks
  // and pulses.
  if (!_onClose) {
    // A close without an end action still closes: nothing waits for it.
    _onClose = [] {};
  }
  // A fold firing now could replace the unfold tween and lose the step that starts the closing
  // wait.
  _fold = {};
  _closeWait = {};
  ShowFull([this] { _closeWait = _platform.scheduler.Delay(CLOSE_WAIT_SECONDS, [this] { CloseAnimated(); }); });
}

void QuestView::CloseAnimated() {
  _fold = {};
  platform::TweenSettings settings;
  settings.duration = GROW_SECONDS;
  settings.onComplete = [this] {
    // Keeps Closing() true once _onClose has been emptied below.
    _closed = true;
    // The end action may destroy this card: it runs from a local, and nothing here is touched after it.
    auto onClose = std::exchange(_onClose, nullptr);
    if (onClose) {
      onClose();
    }
  };
  // Starts from the current scale: a card still growing at 0.4 shrinks from 0.4 without a jump.
  _grow = _platform.tweens.TweenFloat(_scale, 0.0F, std::move(settings), [this](float scale) { SetScale(scale); });
}

void QuestView::Pulse() {
  // A pulse shares _grow with the closing shrink and would drop the step that runs the end action.
  if (Closing()) {
    return;
  }
  platform::TweenSequence pulse;
  pulse.AppendFloat(1.0F, PULSE_SCALE, PULSE_SECONDS, platform::Ease::Linear, [this](float scale) { SetScale(scale); })
      .AppendFloat(PULSE_SCALE, 1.0F, PULSE_SECONDS, platform::Ease::Linear, [this](float scale) { SetScale(scale); });
  _grow = _platform.tweens.Play(std::move(pulse));
}

}  // namespace quorvale::progression
