#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "economy/build_controller_collaborators.h"
#include "progression/profile.h"
#include "routes/harvest.h"
#include "services/services.h"
#include "shell/window.h"

namespace quorvale {
class Random;
}
namespace quorvale::platform {
class Camera;
class Localization;
class Tweens;
}  // namespace quorvale::platform
namespace quorvale::economy {
class GarageBuild;
class LevelBuild;
class Resource;
class ResourceManager;
}  // namespace quorvale::economy
namespace quorvale::routes {
class HarvestChooseItem;
class HarvestChooseTierItem;
}  // namespace quorvale::routes
namespace quorvale::shell {
class HideMenuUi;
class WindowManager;
}  // namespace quorvale::shell

namespace quorvale::progression {

// A resource as the window lists it: what the next level needs, or what the building now makes.
struct LevelUpResourceItem {
  std::string name;
  std::string sprite;
  int32_t count = 0;

  friend bool operator==(const LevelUpResourceItem&, const LevelUpResourceItem&) = default;
};

// The star over a building: a level-up's loops until the window closes, a reward's plays once.
struct LevelUpEffect {
  const economy::Build* build = nullptr;
  bool loop = false;
  // Progress through the current pass, 0 to 1.
  float phase = 0.0F;
};

// The window that shows a building's level-up: which level it reached, what that brought, and what the next level
// asks for. For the garage it is also where the player picks the vehicle, and then its tier, that the garage will
// build next. While it is shown the map stays still (input off, the menus slid away, the panels hidden) with the
// camera on the building; closing it pays the level-up's experience and gives the map back.
class LevelUpWindow final : public economy::LevelUpWindow, public shell::Window {
 public:
  static constexpr int32_t LEVEL_UP_EXPERIENCE = Profile::LEVEL_UP_EXPERIENCE;
  // The camera's size before any level-up was seen, and the size the oil refinery is shown at: it is too large to
  // show whole at a closer zoom.
  static constexpr float DEFAULT_ORTHO_SIZE = 12.0F;
  // The panels come in from this far beyond the screen's edges.
  static constexpr float PANEL_SLIDE = 500.0F;
  static constexpr float PANEL_SLIDE_SECONDS = 0.5F;
  // One pass of the star.
  static constexpr float EFFECT_SECONDS = 1.5F;

  static constexpr std::string_view TERM_LEVEL = "level";
  static constexpr std::string_view TERM_LVL_REQUIRES = "LvlRequires";
  static constexpr std::string_view TERM_NEW_RESOURCE = "AvailibleNewResource";
  static constexpr std::string_view TERM_CHOOSE_HARVEST_TYPE = "ChooseHarvestType";
  static constexpr std::string_view TERM_HARVEST_TAKEN = "HarvestTaken";
  static constexpr std::string_view TERM_NEW_BUILD_ADDED = "NewBuildAdded";
  static constexpr std::string_view TERM_NEW_TERRITORY = "YouOpenNewTerritory";

  enum class Page {
    // Not shown.
    None,
    LevelUp,
    // The garage's vehicle kinds, then the tiers of the kind tapped.
    HarvestChoose,
    HarvestTierChoose,
  };

  struct Platform {
    const platform::Localization& localization;
    platform::Camera& camera;
    platform::Tweens& tweens;
  };

  struct Collaborators {
    shell::WindowManager& windows;
    // Shut while the window is shown; closing opens it again unless a profile level-up takes over.
    economy::InputGate& input;
    economy::ResourceSelection& selection;
    Profile& profile;
    services::Services services;
    const economy::ResourceManager& resources;
    // The hard currency, whose picture the research centre's description shows.
    const economy::Resource& banks;
    // The garage's price falls back to a random kind when a vehicle has none.
    Random& random;
    // Whether a profile level-up window exists; the closing steps leave the menus to it. None means never.
    std::function<bool()> profileLevelUpOpen;
  };

  // The vehicles and the menu, which are made after the building controller that opens this window.
  struct World {
    // The authored vehicle kinds and the player's own vehicles; both outlive the window.
    const routes::HarvestList& catalogue;
    const routes::HarvestList& owned;
    shell::HideMenuUi& menu;
  };

  LevelUpWindow(Platform platform, Collaborators collaborators);
  ~LevelUpWindow() override;
  LevelUpWindow(const LevelUpWindow&) = delete;
  LevelUpWindow& operator=(const LevelUpWindow&) = delete;

  void Wire(World world);
  // The profile level-up window's existence test, for a composition root that makes it after this window.
  void SetProfileLevelUpOpen(std::function<bool()> profileLevelUpOpen) {
    _c.profileLevelUpOpen = std::move(profileLevelUpOpen);
  }

  // The building controller's side.
  void SetBuild(economy::Build* build) override { _build = build; }
  // Queued through the window manager, once.
  void Open() override;
  void ShowEffect(economy::Build& build, bool loop) override;
  void HideEffect();

  // The window manager's side: shows the building set last, or steps aside at once without one.
  void Show() override;
  void ShowBuild();
  // The garage's vehicle kinds, and the tiers of one of them.
  void ShowHarvestChoose();
  void ShowHarvestTierChoose(const routes::Harvest& harvest);
  // The player's pick: the garage starts collecting that vehicle's price, and the window closes.
  void SetGarageHarvestType(const routes::Harvest& harvest, int32_t tier);
  // From the tiers back to the vehicle kinds.
  void Back();
  // The close button: the cancel sound, then Hide.
  void Close();
  // Any tap while shown closes the window. Nothing when it is not shown.
  void Hide() override;

  // Taps on the garage page's items, in the order shown; an index past the end does nothing.
  void ClickVehicle(std::size_t index);
  void ClickTier(std::size_t index);

  bool Active() const { return _active; }
  Page CurrentPage() const { return _page; }
  // The building shown, or null.
  const economy::Build* ShownBuild() const { return _build; }
  // The camera's size when the window last opened.
  float CurOrthoSize() const { return _curOrthoSize; }

  const std::string& TitleText() const { return _title; }
  // "{0} {1}": the level before and the level reached, each with the word for a level.
  const std::string& PreviousLevelText() const { return _previousLevel; }
  const std::string& NewLevelText() const { return _newLevel; }
  bool LevelArrowVisible() const { return _levelArrowVisible; }
  bool DescriptionVisible() const { return _descriptionVisible; }
  const std::string& DescriptionText() const { return _description; }
  // Empty while the description has no picture.
  const std::string& DescriptionSprite() const { return _descriptionSprite; }
  bool RequirementVisible() const { return _requirementVisible; }
  const std::string& RequirementText() const { return _requirementText; }
  const std::vector<LevelUpResourceItem>& Requirements() const { return _requirements; }
  const std::string& NewResourceText() const { return _newResourceText; }
  const std::vector<LevelUpResourceItem>& NewResources() const { return _newResources; }

  const std::vector<std::unique_ptr<routes::HarvestChooseItem>>& VehicleItems() const { return _vehicleItems; }
  const std::vector<std::unique_ptr<routes::HarvestChooseTierItem>>& TierItems() const { return _tierItems; }
  // The vehicle kind whose tiers are listed, or null.
  const routes::Harvest* TierHarvest() const { return _tierHarvest; }

  // How far the panels still stand from their places: the top one above it, the bottom one below (negative).
  float TopOffset() const { return _topOffset; }
  float BottomOffset() const { return _bottomOffset; }
  const std::optional<LevelUpEffect>& Effect() const { return _effect; }

  // Raised with the building whenever the window closes.
  Signal<economy::Build&> OnLevelUp;

 private:
  void ClearPages();
  void DescribeByKind(const economy::LevelBuild& build);
  void ListRequirements(const economy::LevelBuild& build);
  std::string LevelLine(int32_t level) const;
  std::string Term(std::string_view term) const;
  economy::GarageBuild* Garage() const;
  bool AsksForVehicleType() const;
  void SlidePanelsIn();

  Platform _platform;
  Collaborators _c;
  const routes::HarvestList* _catalogue = nullptr;
  const routes::HarvestList* _owned = nullptr;
  shell::HideMenuUi* _menu = nullptr;

  economy::Build* _build = nullptr;
  bool _active = false;
  Page _page = Page::None;
  float _curOrthoSize = DEFAULT_ORTHO_SIZE;

  std::string _title;
  std::string _previousLevel;
  std::string _newLevel;
  bool _levelArrowVisible = true;
  bool _descriptionVisible = true;
  std::string _description;
  std::string _descriptionSprite;
  bool _requirementVisible = false;
  std::string _requirementText;
  std::vector<LevelUpResourceItem> _requirements;
  std::string _newResourceText;
  std::vector<LevelUpResourceItem> _newResources;

  std::vector<std::unique_ptr<routes::HarvestChooseItem>> _vehicleItems;
  std::vector<const routes::Harvest*> _vehicleHarvests;
  std::vector<std::unique_ptr<routes::HarvestChooseTierItem>> _tierItems;
  const routes::Harvest* _tierHarvest = nullptr;

  float _topOffset = 0.0F;
  float _bottomOffset = 0.0F;
  Connection _topSlide;
  Connection _bottomSlide;
  std::optional<LevelUpEffect> _effect;
  Connection _effectTween;
};

}  // namespace quorvale::progression
