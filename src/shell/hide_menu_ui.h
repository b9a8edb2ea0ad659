#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/signal.h"
#include "roads/road_editing_collaborators.h"
#include "routes/resource_selection_screen.h"

namespace quorvale::platform {
class FrameLoop;
class Tweens;
}  // namespace quorvale::platform

namespace quorvale::economy {
class BuildController;
class BuildResourcesPanel;
class PanelProfile;
class Resource;
}  // namespace quorvale::economy

namespace quorvale::roads {
class InputController;
}

namespace quorvale::shell {

class VehicleChoicePanel;

// The ten pieces of the heads-up display that slide.
enum class MenuElement {
  RoutesButton,
  RoadButton,
  SettingButton,
  SpecOfferButton,
  ShopButton,
  AdButton,
  AllRoutesButton,
  GlobalResourcePanel,
  ProfilePanel,
  QuestsPanel,
};
inline constexpr std::size_t MENU_ELEMENT_COUNT = 10;

// A building's resource panel as the menu's selection state uses it: the line that names the selected resource.
class HudResourcePanel {
 public:
  virtual ~HudResourcePanel() = default;
  virtual void ShowText(const economy::Resource& resource) = 0;
  virtual void HideText() = 0;
};

// The two buildings whose levels reveal menu buttons. None while the building is not on the map.
class MenuBuildings {
 public:
  virtual ~MenuBuildings() = default;
  virtual std::optional<int32_t> GarageLevel() const = 0;
  virtual std::optional<int32_t> ExplorationLabLevel() const = 0;

  // The buildings loaded or one levelled up.
  Signal<> Changed;
};

// MenuBuildings over the building controller.
class BuildControllerMenuBuildings final : public MenuBuildings {
 public:
  explicit BuildControllerMenuBuildings(economy::BuildController& builds);
  std::optional<int32_t> GarageLevel() const override;
  std::optional<int32_t> ExplorationLabLevel() const override;

 private:
  economy::BuildController& _builds;
  Connection _loaded;
  Connection _levelUp;
};

// The heads-up menu's slide logic. At rest its buttons stand at their authored places; while the player works on
// the map (a resource selected, road mode, a full-screen view) they slide off and a tap brings them back. It also
// shows each button only once the game has progressed far enough for it.
class HideMenuUi final : public roads::RoadHud, public routes::SelectionHud {
 public:
  static constexpr float ANIM_TIME = 0.3F;
  // A tap sooner than this after activation is the one that activated the menu, not a wish to close it.
  static constexpr double CLOSE_DELAY = 0.5;
  static constexpr float OFF_ROAD_BUTTON = -350.0F;
  static constexpr float OFF_RIGHT_BUTTONS = 320.0F;
  static constexpr float OFF_PANELS = -350.0F;
  static constexpr float OFF_QUESTS = -500.0F;

  struct Collaborators {
    // The level gates; the menu grows when a level-up has been shown to the player.
    economy::PanelProfile& profile;
    MenuBuildings& buildings;
    roads::InputController& input;
    platform::FrameLoop& frameLoop;
    platform::Tweens& tweens;
    // Null while there is no vehicle choice panel.
    const VehicleChoicePanel* harvestScrollView = nullptr;
  };

  explicit HideMenuUi(Collaborators collaborators);
  HideMenuUi(const HideMenuUi&) = delete;
  HideMenuUi& operator=(const HideMenuUi&) = delete;

  // The authored place of an element, set by the face before Start; while sliding, the place it has reached.
  void SetAnchor(MenuElement element, float x) { _state[Index(element)].anchor = x; }
  // For a face that lays the menu out after Start: the element's resting place, where it also stands now.
  void SetRestingAnchor(MenuElement element, float x) {
    _buttonsPosition[Index(element)] = x;
    SetAnchor(element, x);
  }
  float Anchor(MenuElement element) const { return _state[Index(element)].anchor; }
  float RestingAnchor(MenuElement element) const { return _buttonsPosition[Index(element)]; }
  bool Visible(MenuElement element) const { return _state[Index(element)].visible; }

  // The scene started: keeps every element's resting place, reveals the buttons earned so far and follows the
  // profile and the buildings for more. The per-frame tap check starts here too.
  void Start();

  // A resource was selected on `panel`; the panel must outlive the selection state.
  void Activate(HudResourcePanel& panel, const economy::Resource& resource);
  // The same for a building's panel, which may leave the map while it is selected.
  void Activate(economy::BuildResourcesPanel& panel, const economy::Resource& resource) override;
  // A mode or full-screen view opened; in road mode the road button stays to end it.
  void Activate(bool roadMode);
  void Disactivate() override;
  void HideQuests();
  void ShowQuests();
  void EnableUI();

  // Road editing: road mode slides the menu away and makes it ignore taps until the mode ends.
  void SetRoadMode(bool roadMode) override;

  bool IsActive() const { return _isActive; }
  bool IgnoreClick() const { return _ignoreClick; }
  void SetIgnoreClick(bool ignore) { _ignoreClick = ignore; }

 private:
  struct Element {
    float anchor = 0.0F;
    bool visible = true;
    Connection slide;
  };

  static std::size_t Index(MenuElement element) { return static_cast<std::size_t>(element); }
  void Slide(MenuElement element, float x);
  void SlideBack(MenuElement element) { Slide(element, RestingAnchor(element)); }
  void Update();

  Collaborators _c;
  std::array<Element, MENU_ELEMENT_COUNT> _state{};
  std::array<float, MENU_ELEMENT_COUNT> _buttonsPosition{};
  double _openTime = 0.0;
  HudResourcePanel* _selectedResourceBuildView = nullptr;
  // The remembered building panel, seen through its alive token.
  std::unique_ptr<HudResourcePanel> _buildPanel;
  bool _ignoreClick = false;
  bool _isActive = false;
  // The menu came to rest while the vehicle choice panel stood: its buttons and the quest list wait for the panel.
  bool _backAfterChoice = false;
  Connection _updater;
  Connection _profileLevel;
  Connection _buildings;
};

}  // namespace quorvale::shell
