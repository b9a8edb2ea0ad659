/*
 * Slides the menu's buttons and panels aside while a resource is selected or roads are edited, and
 * brings them back afterwards. The Activate overloads and Disactivate share one active flag, and
 * the updater that Start registers turns a later click into Disactivate. Visibility is a separate
 * matter: EnableUI derives it from the profile and building levels and writes only the visible
 * flags, while slides move the anchors, so an element can be shown or hidden in the middle of a
 * slide.
 */
#include "shell/hide_menu_ui.h"

#include "economy/build_controller.h"
#include "economy/build_resources_panel.h"
#include "economy/build_resources_panel_collaborators.h"
#include "economy/colony_build.h"
#include "economy/garage_build.h"
#include "platform/frame_loop.h"
#include "platform/tweens.h"
#include "roads/input_controller.h"
#include "shell/window_manager.h"

namespace quorvale::shell {

namespace {
constexpr MenuElement SLIDING_BUTTONS[] = {
    MenuElement::RoadButton, MenuElement::RoutesButton,    MenuElement::ShopButton,   MenuElement::SpecOfferButton,
    MenuElement::AdButton,   MenuElement::AllRoutesButton, MenuElement::SettingButton};
// A building panel's title line, silent once the panel is gone.
class BuildPanelText final : public HudResourcePanel {
 public:
  // Holds the panel's token weakly, so the wrapper can outlive the panel: once the token has
  // expired, both calls do nothing instead of touching a dead reference.
  explicit BuildPanelText(economy::BuildResourcesPanel& panel) : _panel(panel), _alive(panel.AliveToken()) {}
  void ShowText(const economy::Resource& resource) override {
    if (!_alive.expired()) {
      _panel.ShowText(resource);
    }
  }
  void HideText() override {
    if (!_alive.expired()) {
      _panel.HideText();
    }
  }

 private:
  economy::BuildResourcesPanel& _panel;
  std::weak_ptr<const bool> _alive;
};

}  // namespace

// Folds the load and level-up signals into one Changed signal, so the menu has a single event to
// listen to.
BuildControllerMenuBuildings::BuildControllerMenuBuildings(economy::BuildController& builds)
    : _builds(builds),
      _loaded(builds.BuildLoaded.Connect([this] { Changed.Emit(); })),
      _levelUp(builds.BuildLevelUp.Connect([this](economy::Build&) { Changed.Emit(); })) {}

// An empty result means there is no garage, which differs from a level of 0: EnableUI then leaves
// the dependent buttons as they were.
std::optional<int32_t> BuildControllerMenuBuildings::GarageLevel() const {
  const economy::GarageBuild* garage = _builds.GetGarage();
  return garage != nullptr ? std::optional(garage->Level()) : std::nullopt;
}

std::optional<int32_t> BuildControllerMenuBuildings::ExplorationLabLevel() const {
  const economy::ColonyBuild* lab = _builds.GetExplorationLab();
  return lab != nullptr ? std::optional(lab->Level()) : std::nullopt;
}

HideMenuUi::HideMenuUi(Collaborators collaborators) : _c(collaborators) {}

// The anchors are recorded before anything can slide, while they still hold the resting places.
// EnableUI is called once directly because the signals connected after it report only later
// changes.
void HideMenuUi::Start() {
  for (std::size_t i = 0; i < MENU_ELEMENT_COUNT; ++i) {
    _buttonsPosition[i] = _state[i].anchor;
  }
  EnableUI();
  _profileLevel = _c.profile.LevelUpped.Connect([this] { EnableUI(); });
  _buildings = _c.buildings.Changed.Connect([this] { EnableUI(); });
  _updater = _c.frameLoop.AddUpdater([this](float) { Update(); });
}

// At profile level 2 the two panels appear, and at level 3 the shop button joins them. The garage
// has to reach level 2 for its buttons, the lab only level 1.
void HideMenuUi::EnableUI() {
  const int32_t level = _c.profile.Level();
  _state[Index(MenuElement::ShopButton)].visible = level > 2;
  _state[Index(MenuElement::ProfilePanel)].visible = level > 1;
  _state[Index(MenuElement::GlobalResourcePanel)].visible = level > 1;
  if (const auto garage = _c.buildings.GarageLevel()) {
    _state[Index(MenuElement::AdButton)].visible = *garage > 1;
    _state[Index(MenuElement::SpecOfferButton)].visible = *garage > 1;
  }
  if (const auto lab = _c.buildings.ExplorationLabLevel()) {
    for (MenuElement element : {MenuElement::RoadButton, MenuElement::SettingButton, MenuElement::RoutesButton,
                                MenuElement::AllRoutesButton}) {
      _state[Index(element)].visible = *lab > 0;
    }
  }
}

// The shop button and the top panels stay in place here, unlike in the road mode overload. Calling
// this while already active slides nothing but restarts the close delay.
void HideMenuUi::Activate(HudResourcePanel& panel, const economy::Resource& resource) {
  panel.ShowText(resource);
  if (!_isActive) {
    _selectedResourceBuildView = &panel;
    Slide(MenuElement::RoadButton, OFF_ROAD_BUTTON);
    for (MenuElement element : {MenuElement::SettingButton, MenuElement::RoutesButton, MenuElement::SpecOfferButton,
                                MenuElement::AdButton, MenuElement::AllRoutesButton}) {
      Slide(element, OFF_RIGHT_BUTTONS);
    }
    Slide(MenuElement::QuestsPanel, OFF_QUESTS);
  }
  _isActive = true;
  _openTime = _c.frameLoop.Time();
}

void HideMenuUi::Activate(economy::BuildResourcesPanel& panel, const economy::Resource& resource) {
  auto text = std::make_unique<BuildPanelText>(panel);
  // The reference stays good after the move below, since moving the unique_ptr changes the owner
  // and not the object's address.
  HudResourcePanel& shown = *text;
  // Only the panel of the first selection is remembered; a later one just shows its line.
  if (!_isActive) {
    // The wrapper has to be kept because the call below stores a raw pointer to it for
    // Disactivate. The flag is tested before that call, which sets it.
    _buildPanel = std::move(text);
  }
  Activate(shown, resource);
}

void HideMenuUi::Activate(bool roadMode) {
  if (!_isActive) {
    // In road mode the road button keeps its place while everything else slides away.
    if (!roadMode) {
      Slide(MenuElement::RoadButton, OFF_ROAD_BUTTON);
    }
    for (MenuElement element : {MenuElement::SettingButton, MenuElement::RoutesButton, MenuElement::ShopButton,
                                MenuElement::SpecOfferButton, MenuElement::AdButton, MenuElement::AllRoutesButton}) {
      Slide(element, OFF_RIGHT_BUTTONS);
    }
    Slide(MenuElement::GlobalResourcePanel, OFF_PANELS);
    Slide(MenuElement::ProfilePanel, OFF_PANELS);
    Slide(MenuElement::QuestsPanel, OFF_QUESTS);
  }
  _isActive = true;
  _openTime = _c.frameLoop.Time();
}

void HideMenuUi::Disactivate() {
  if (_isActive) {
    // The vehicle choice panel keeps the buttons away while it is up: they would stand over it.
    const bool choiceOpen = _c.harvestScrollView != nullptr && _c.harvestScrollView->IsActive();
    if (!choiceOpen) {
      for (MenuElement element : SLIDING_BUTTONS) {
        SlideBack(element);
      }
      ShowQuests();
    }
    // Leaves the return of the buttons and the quests to Update, which waits for the choice panel
    // to close. The two top panels return at once either way.
    _backAfterChoice = choiceOpen;
    SlideBack(MenuElement::GlobalResourcePanel);
    SlideBack(MenuElement::ProfilePanel);
    if (_selectedResourceBuildView != nullptr) {
      _selectedResourceBuildView->HideText();
      _selectedResourceBuildView = nullptr;
    }
  }
  _ignoreClick = false;
  _isActive = false;
}

void HideMenuUi::HideQuests() {
  Slide(MenuElement::QuestsPanel, OFF_QUESTS);
}

void HideMenuUi::ShowQuests() {
  SlideBack(MenuElement::QuestsPanel);
}

void HideMenuUi::SetRoadMode(bool roadMode) {
  if (roadMode) {
    Activate(true);
  } else {
    Disactivate();
  }
  // While this is set, Update ignores clicks, so taps made during road editing don't bring the
  // menu back.
  _ignoreClick = roadMode;
}

void HideMenuUi::Slide(MenuElement element, float x) {
  Element& state = _state[Index(element)];
  // Starts from the current anchor, so a slide that interrupts another continues from where the
  // element stands. The setter keeps a reference into the state array, whose elements must not
  // move meanwhile.
  state.slide =
      _c.tweens.TweenFloat(state.anchor, x, {.duration = ANIM_TIME}, [&state](float value) { state.anchor = value; });
}

void HideMenuUi::Update() {
  // If the menu was activated again in the meantime, the buttons stay away, and the next
  // Disactivate decides anew.
  if (_backAfterChoice && !_isActive && (_c.harvestScrollView == nullptr || !_c.harvestScrollView->IsActive())) {
    _backAfterChoice = false;
    for (MenuElement element : SLIDING_BUTTONS) {
      SlideBack(element);
    }
    ShowQuests();
  }
  // The delay counts from the latest activation, so a click that comes too soon after it is
  // ignored.
  if (_isActive && !_ignoreClick && _c.frameLoop.Time() - _openTime > CLOSE_DELAY && _c.input.Click()) {
    Disactivate();
  }
}

}  // namespace quorvale::shell
