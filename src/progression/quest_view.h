#pragma once

#include <functional>
#include <string>

#include "base/signal.h"
#include "progression/quest.h"

namespace quorvale::platform {
class Scheduler;
class Tweens;
}  // namespace quorvale::platform

namespace quorvale::progression {

// Whether the player's taps reach the game now (the input gate).
class QuestInput {
 public:
  virtual ~QuestInput() = default;
  virtual bool Enabled() const = 0;
};

// One quest card in the list: a portrait, and the quest's text on a panel that unfolds beside it and folds away again
// after a while. The face draws it from the values below.
class QuestView {
 public:
  static constexpr float GROW_SECONDS = 0.5F;
  static constexpr float UNFOLD_SECONDS = 0.3F;
  static constexpr double FOLD_AFTER_SECONDS = 5.0;
  // A folding text panel shrinks to this width before it disappears.
  static constexpr float FOLDED_SCALE = 0.2F;
  static constexpr double CLOSE_WAIT_SECONDS = 1.0;
  static constexpr float PULSE_SCALE = 1.2F;
  static constexpr float PULSE_SECONDS = 0.3F;

  enum class Portrait { Robot, Boss };

  struct Platform {
    platform::Scheduler& scheduler;
    platform::Tweens& tweens;
  };

  QuestView(Platform platform, const QuestInput& input);
  ~QuestView();
  QuestView(const QuestView&) = delete;
  QuestView& operator=(const QuestView&) = delete;

  // Takes the quest and grows the card in.
  void Init(const Quest& quest, bool isGlobal);
  void Show();
  // Unfolds the text (and, unless the card is closing, folds it again later); `onShown` runs once it is open.
  void ShowFull(std::function<void()> onShown = nullptr);
  void HideFull();
  // The card was tapped.
  void ShowFullClick();
  // The card's target button.
  void ClickTarget();
  // Opens the text for a last look, then shrinks the card away; `onClose` runs once it is gone.
  void Close(std::function<void()> onClose);
  void CloseAnimated();
  // The attention pulse of a Begin quest's target.
  void Pulse();

  const Quest& QuestObj() const { return _quest; }
  bool IsGlobal() const { return _isGlobal; }
  // A tutorial is pointing at the card: its text stays open.
  bool IsTutorial = false;
  bool Closing() const { return static_cast<bool>(_onClose) || _closed; }

  // What the face draws: the card's scale (0 to 1, above 1 in a pulse), whether the text panel shows and its
  // horizontal scale, the text's term and the portrait.
  float Scale() const { return _scale; }
  bool FullVisible() const { return _fullVisible; }
  float FullScale() const { return _fullScale; }
  const std::string& Text() const { return _text; }
  Portrait PortraitImage() const { return _isGlobal ? Portrait::Boss : Portrait::Robot; }

  Signal<> OnTarget;
  // The card's size changed; the list lays its cards out again.
  Signal<> OnAnimate;

 private:
  void ScheduleFold();
  void SetScale(float scale);

  Platform _platform;
  const QuestInput& _input;
  Quest _quest;
  bool _isGlobal = false;
  std::string _text;
  float _scale = 0.0F;
  bool _fullVisible = false;
  // The panel is on its way closed: a new unfold starts from where it stands.
  bool _folding = false;
  float _fullScale = 0.0F;
  bool _closed = false;
  std::function<void()> _onClose;
  Connection _grow;
  Connection _full;
  Connection _fold;
  Connection _closeWait;
};

}  // namespace quorvale::progression
