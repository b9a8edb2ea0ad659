#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "economy/build_controller_collaborators.h"
#include "progression/profile.h"
#include "progression/profile_level_view.h"

namespace quorvale::economy {
class BuildController;
class ResourceSelection;
}  // namespace quorvale::economy
namespace quorvale::platform {
class FrameLoop;
class Localization;
class Tweens;
}  // namespace quorvale::platform
namespace quorvale::roads {
class InputController;
}
namespace quorvale::shell {
class HideMenuUi;
class WindowManager;
}  // namespace quorvale::shell

namespace quorvale::progression {

struct ProfileContent;

// The level badge of the heads-up display: the level, the experience bar within the level, and an information panel
// that folds out on a tap. It also opens the profile level-up windows and rebuilds a profile from the buildings'
// levels when a downloaded game came without one.
class ProfileView final : public economy::ProfileView {
 public:
  static constexpr float BAR_SECONDS = 1.0F;
  static constexpr float PANEL_SECONDS = 0.3F;
  static constexpr int32_t EXPERIENCE_PER_LEVEL_UP = Profile::LEVEL_UP_EXPERIENCE;
  // The building levels a profile without experience stands for.
  static constexpr int32_t START_LEVEL_SUM = 4;
  static constexpr std::string_view TERM_PROFILE_LEVEL = "ProfileLevel";

  struct Platform {
    platform::FrameLoop& frameLoop;
    platform::Tweens& tweens;
    const platform::Localization& localization;
  };
  struct Collaborators {
    Profile& profile;
    shell::WindowManager& windows;
    roads::InputController& input;
    services::Analytics& analytics;
    services::HardCurrency& hardCurrency;
    economy::ResourceSelection& selection;
    const ProfileContent& content;
    std::function<std::string(std::string_view)> resourcePicture;
  };

  ProfileView(Platform platform, Collaborators collaborators);
  ~ProfileView() override;
  ProfileView(const ProfileView&) = delete;
  ProfileView& operator=(const ProfileView&) = delete;

  // The building controller is made after the badge, which it asks to re-read the level; the menu after both.
  void Wire(economy::BuildController& buildController, shell::HideMenuUi* menu);
  // Follows the profile from now on and shows it as it is, without animation.
  void Start();

  // The profile from the levels of the placed buildings: 50 experience per level above the starting ones. True when
  // that changed the experience.
  bool CheckProfileLevel() override;
  // Pays the bonuses of the levels the rebuild passed (all but the last two) and shows the level reached, whose
  // window pays the last one.
  void AddProfileBonus();
  // Opens a profile level-up window for the current level, queued behind any window already open.
  void ShowLevelUpView();
  // A profile level-up window exists: shown, or waiting its turn.
  bool LevelUpViewOpen() const;
  // The profile level-up window shown now, or null.
  const ProfileLevelView* ShownLevelView() const;
  ProfileLevelView* ShownLevelView();

  // The bar follows the experience, animated when `animate`.
  void SetExp(bool animate);
  void SetLevel(int32_t level);
  // The badge: unfolds the information panel, or folds it when it is out.
  void Click();
  // Folds the information panel.
  void Close();

  const std::string& LevelText() const { return _levelText; }
  const std::string& FullLevelText() const { return _fullLevelText; }
  // The bar's fill as drawn now, 0 to 1.
  float BarFraction() const { return _shownFraction; }
  // "{0} / {1}": the experience gained within the level over what the level needs.
  const std::string& BarText() const { return _barText; }
  bool PanelShown() const { return _panelShown; }
  // The panel's horizontal scale while it folds out and in.
  float PanelScale() const { return _panelScale; }

 private:
  // The bar's target for the profile as it is: fraction and text.
  std::pair<float, std::string> Bar() const;
  void Update();
  void DropClosedViews();

  Platform _platform;
  Collaborators _c;
  economy::BuildController* _buildController = nullptr;
  shell::HideMenuUi* _menu = nullptr;
  std::vector<std::unique_ptr<ProfileLevelView>> _views;

  std::string _levelText;
  std::string _fullLevelText;
  std::string _barText;
  float _shownFraction = 0.0F;
  Connection _barTween;
  bool _panelShown = false;
  bool _panelClosing = false;
  float _panelScale = 0.0F;
  double _panelOpenedAt = 0.0;
  Connection _panelTween;

  Connection _experienceChanged;
  Connection _levelChanged;
  Connection _updater;
};

}  // namespace quorvale::progression
