/*
 * Keeps the level badge in step with the profile and owns the level-up windows it opens. Profile
 * signals drive the texts and the bar, tweens move the drawn values, and a per-frame Update drops
 * closed windows and folds the panel on a tap. Wire has to come before anything that needs the
 * buildings: until then the rebuild reports no change and no window opens. Start makes the
 * subscriptions and draws the first state.
 */
#include "progression/profile_view.h"

#include <algorithm>

#include "common/fill.h"
#include "economy/build_controller.h"
#include "economy/level_build.h"
#include "economy/poi_build.h"
#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "platform/tweens.h"
#include "progression/profile.h"
#include "roads/input_controller.h"
#include "shell/window_manager.h"

namespace quorvale::progression {

ProfileView::ProfileView(Platform platform, Collaborators collaborators)
    : _platform(platform), _c(std::move(collaborators)) {}

ProfileView::~ProfileView() = default;

// Both pointers are borrowed. The menu may be null, and a window receives the value held at the
// moment it is created, so a later Wire does not reach windows already queued.
void ProfileView::Wire(economy::BuildController& buildController, shell::HideMenuUi* menu) {
  _buildController = &buildController;
  _menu = menu;
}

void ProfileView::Start() {
  // The callbacks capture `this`, which is sound only while the badge stays at one address; the
  // deleted copy operations also rule out moving it.
  _experienceChanged = _c.profile.onExperienceChanged.Connect([this](int32_t) { SetExp(true); });
  _levelChanged = _c.profile.onLevelChanged.Connect([this](int32_t level) { SetLevel(level); });
  _updater = _platform.frameLoop.AddUpdater([this](float) { Update(); });
  SetLevel(_c.profile.Level());
  SetExp(false);
}

std::pair<float, std::string> ProfileView::Bar() const {
  const int64_t threshold = _c.profile.NextLevelExp();
  const int64_t need = _c.profile.GetProfileLevel(_c.profile.Level() + 1).Exp;
  // threshold - need is the experience at which the current level began. With a threshold of 300,
  // a need of 200 and 150 experience, the level began at 100, so 50 is gained: the bar stands at
  // 0.25 and reads "50 / 200".
  const int64_t gained = _c.profile.Experience() - (threshold - need);
  // Past the end of the table the next level needs nothing more: the bar stays full.
  const float fraction =
      need > 0 ? std::clamp(static_cast<float>(gained) / static_cast<float>(need), 0.0F, 1.0F) : 1.0F;
  return {fraction, std::to_string(gained) + " / " + std::to_string(need)};
}

void ProfileView::SetExp(bool animate) {
  auto [fraction, text] = Bar();
  _barText = std::move(text);
  // The running animation is let go before the fill is set or a new one starts, so that two of
  // them do not write _shownFraction in turn. The text has already jumped to the new value; only
  // the fill is animated.
  _barTween.Disconnect();
  if (!animate) {
    _shownFraction = fraction;
    return;
  }
  auto apply = [this](float value) { _shownFraction = value; };
  platform::TweenSequence sequence;
  // A smaller target is taken as the sign of a new level. Going from 0.8 to 0.25, the bar runs 0.8
  // to 1 and then 0 to 0.25, one BAR_SECONDS for each part.
  if (fraction < _shownFraction) {
    // A level was passed: the old level's bar fills up before the new one starts from empty.
    sequence.AppendFloat(_shownFraction, 1.0F, BAR_SECONDS, platform::Ease::Linear, apply);
    sequence.AppendFloat(0.0F, fraction, BAR_SECONDS, platform::Ease::Linear, apply);
  } else {
    sequence.AppendFloat(_shownFraction, fraction, BAR_SECONDS, platform::Ease::Linear, apply);
  }
  _barTween = _platform.tweens.Play(std::move(sequence));
}

void ProfileView::SetLevel(int32_t level) {
  _levelText = std::to_string(level);
  _fullLevelText = common::Fill(_platform.localization.Get(TERM_PROFILE_LEVEL), "{level}", _levelText);
}

void ProfileView::Click() {
  if (_panelShown) {
    Close();
    return;
  }
  _panelShown = true;
  _panelClosing = false;
  _panelOpenedAt = _platform.frameLoop.Time();
  // Starts from the current scale rather than from 0, as the fold in Close does, so a change of
  // direction does not make the panel jump.
  _panelTween = _platform.tweens.TweenFloat(_panelScale, 1.0F, {PANEL_SECONDS, platform::Ease::OutBack},
                                            [this](float value) { _panelScale = value; });
}

void ProfileView::Close() {
  // One tap may arrive both through Click and through Update; the second call stops here instead
  // of restarting the fold. _panelShown stays true until the fold completes, so a tap on the badge
  // meanwhile is ignored as well.
  if (!_panelShown || _panelClosing) {
    return;
  }
  _panelClosing = true;
  platform::TweenSettings settings{PANEL_SECONDS, platform::Ease::InBack};
  settings.onComplete = [this] {
    _panelShown = false;
    _panelClosing = false;
  };
  _panelTween =
      _platform.tweens.TweenFloat(_panelScale, 0.0F, std::move(settings), [this](float value) { _panelScale = value; });
}

void ProfileView::Update() {
  DropClosedViews();
  // The tap that unfolded the panel is not the one that folds it.
  if (_panelShown && !_panelClosing && _c.input.ClickImportant() &&
      _platform.frameLoop.Time() - _panelOpenedAt > PANEL_SECONDS) {
    Close();
  }
}

bool ProfileView::CheckProfileLevel() {
  if (_buildController == nullptr) {
    return false;
  }
  int64_t levels = 0;
  for (const auto& build : _buildController->Builds()) {
    const auto* levelled = dynamic_cast<const economy::LevelBuild*>(build.get());
    // Points of interest are left out of the sum even when they carry a level.
    if (levelled != nullptr && dynamic_cast<const economy::PoiBuild*>(build.get()) == nullptr) {
      levels += levelled->Level();
    }
  }
  // A world with fewer levels than a fresh game's counts as fresh: experience is never negative.
  const int64_t wide = std::max<int64_t>(0, EXPERIENCE_PER_LEVEL_UP * (levels - START_LEVEL_SUM));
  const auto experience = static_cast<int32_t>(std::min<int64_t>(wide, INT32_MAX));
  if (experience == _c.profile.Experience()) {
    return false;
  }
  // The level is set before the experience because SetExp, which follows experience changes,
  // measures the bar against the current level and would otherwise use the old one.
  _c.profile.SetLevel(_c.profile.GetLevelByExp(experience));
  _c.profile.SetExperience(experience);
  return true;
}

void ProfileView::AddProfileBonus() {
  if (_buildController != nullptr) {
    for (int32_t level = 1; level <= _c.profile.Level() - 2; ++level) {
      for (const ProfileBonus& bonus : _c.profile.GetProfileLevel(level).Bonus) {
        _buildController->AddBonus(bonus.Name, bonus.Count);
      }
    }
  }
  ShowLevelUpView();
}

void ProfileView::ShowLevelUpView() {
  if (_buildController == nullptr) {
    return;
  }
  auto view = std::make_unique<ProfileLevelView>(
      ProfileLevelView::Collaborators{_c.profile, *_buildController, _c.hardCurrency, _c.analytics, _c.input,
                                      _c.selection, _menu, _platform.localization, _c.content, _c.resourcePicture});
  // Init must run before Open, which may show the window at once. The reference is taken before
  // the move empties `view`, and it stays valid when _views grows because the window itself lives
  // on the heap.
  view->Init();
  ProfileLevelView& shown = *view;
  _views.push_back(std::move(view));
  _c.windows.Open(shown);
}

void ProfileView::DropClosedViews() {
  // A closed window has left the queue; it goes here rather than from inside its own Close.
  std::erase_if(_views, [](const std::unique_ptr<ProfileLevelView>& view) { return view->Closed(); });
}

bool ProfileView::LevelUpViewOpen() const {
  // A closed window can remain in _views until the next Update, so the list being non-empty would
  // not answer this.
  return std::any_of(_views.begin(), _views.end(), [](const auto& view) { return !view->Closed(); });
}

const ProfileLevelView* ProfileView::ShownLevelView() const {
  for (const auto& view : _views) {
    // Windows still waiting in the queue are passed over, so the result can be null while
    // LevelUpViewOpen is true.
    if (view->Visible()) {
      return view.get();
    }
  }
  return nullptr;
}

ProfileLevelView* ProfileView::ShownLevelView() {
  for (const auto& view : _views) {
    if (view->Visible()) {
      return view.get();
    }
  }
  return nullptr;
}

}  // namespace quorvale::progression
