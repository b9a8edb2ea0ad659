#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/face_state.h"
#include "progression/colonist_controller.h"

namespace quorvale::economy {
class BuildResourcesItem;
class BuildResourcesPanel;
}  // namespace quorvale::economy
namespace quorvale::routes {
class HarvestScrollItem;
}
namespace quorvale::game {
class GameInstaller;
}

namespace quorvale::app {

// The buttons of an alert dialog.
enum class AlertPress { First, Second, Cancel };

// The shop's buttons and its companions' (the offer buttons, the bonus-banks dialog, the daily-reward view); `arg`
// names the product of a purchase button and the component of a component button.
enum class ShopPress {
  Open,
  Buy,
  Close,
  More,
  BuyComponents,
  Ad,
  OfferButton,
  TriggeredOfferButton,
  BuyOffer,
  BonusBanksOpen,
  BonusBanksClose,
  DailyRewardClose
};

// Every press the face can make on the scene, whether a mouse, a finger, a key or a script made it. Each names what
// it presses the way the screens show it (a building's panel item by building, resource and side; a vehicle choice
// row by its place among the rows shown), so that a press needs nothing the face could change by itself. A press on
// what its screen does not show (a hidden item, a closed window) does nothing.
class SceneActions {
 public:
  virtual ~SceneActions() = default;

  // The building panels.
  virtual void TapItem(std::string_view build, std::string_view resource, bool input) = 0;
  virtual void TapLevelUp(std::string_view build) = 0;
  virtual void TapBuyOffer(std::string_view build) = 0;
  // The vehicle choice panel.
  virtual void TapRow(std::size_t row) = 0;
  virtual void TapRowDelete(std::size_t row) = 0;
  // The heads-up menu and its counters.
  virtual void TapRoadButton() = 0;
  virtual void TapRoutesButton() = 0;
  virtual void TapSettingsButton() = 0;
  virtual void TapElectricity() = 0;
  // Road mode's buttons.
  virtual void TapRoadConfirm() = 0;
  virtual void TapRoadDelete() = 0;
  virtual void TapRoadCancel() = 0;
  // Takes the last road change back (the undo button, Ctrl+Z), in road mode only.
  virtual void TapRoadUndo() = 0;

  // The settings window.
  virtual void ToggleSound() = 0;
  virtual void ToggleMusic() = 0;
  virtual void ToggleNotifications() = 0;
  virtual void NextLanguage() = 0;
  virtual void ToggleLanguageList() = 0;
  virtual void ChooseLanguage(std::size_t index) = 0;
  virtual void CopyUserId() = 0;
  virtual void InviteFriend() = 0;
  virtual void CloseSettings() = 0;
  virtual void Quit() = 0;
  // The interface's sizes while their sliders move; KeepInterfaceSizes when the slider is let go.
  virtual void SetInterfaceSize(float setting) = 0;
  virtual void SetTextSize(float setting) = 0;
  virtual void KeepInterfaceSizes() = 0;

  // The open alert dialog with that id.
  virtual void PressAlert(uint64_t dialog, AlertPress press) = 0;
  // The other windows' closing buttons.
  virtual void CloseLevelUp() = 0;
  virtual void CloseVehicleList() = 0;
  // The garage's vehicle choice in the level-up window: a vehicle kind, a tier (each by its place in the list
  // shown) and the way back to the kinds.
  virtual void TapLevelUpVehicle(std::size_t index) = 0;
  virtual void TapLevelUpTier(std::size_t index) = 0;
  virtual void TapLevelUpBack() = 0;
  // A tap off the level-up window's panels, which closes it.
  virtual void TapLevelUpOutside() = 0;
  // The level badge, and the profile level-up window's button.
  virtual void TapProfile() = 0;
  virtual void CloseProfileLevel() = 0;
  // The quest list: a card, 0 the top one, and its target button.
  virtual void TapQuest(std::size_t index) = 0;
  virtual void TapQuestTarget(std::size_t index) = 0;
  // The people counter opens the colonists window; its buttons add a colonist of a kind or close it.
  virtual void TapPeople() = 0;
  virtual void BuyColonist(progression::ColonistType type) = 0;
  virtual void CloseColonists() = 0;
  virtual void CloseAway() = 0;
  virtual void PressShop(ShopPress press, std::string_view arg) = 0;
  // The building description window: close, a universal storage slot's buy or extend button and its delete button,
  // the central storage's plus, and the garage's change of vehicle.
  virtual void CloseDescription() = 0;
  virtual void TapDescriptionSlot(std::size_t index) = 0;
  virtual void TapDescriptionEmpty(std::size_t index) = 0;
  virtual void TapDescriptionShop() = 0;
  virtual void TapDescriptionTransport() = 0;
  // The placement tool: opened and closed by a key, its list's templates, and its create and cancel buttons.
  virtual void TogglePlacementTool() = 0;
  virtual void ChoosePlacementBuild(std::size_t index) = 0;
  virtual void CreatePlacedBuild() = 0;
  virtual void CancelPlacement() = 0;

  virtual void TapBorderPointer(std::string_view build, std::string_view resource) = 0;

  // The route list and the list of all routes (rows by their place in the list shown), and the vehicle list (rows
  // by their place among those its tab shows). A fake that draws no such screen leaves them as they are.
  virtual void TapAllRoutes() {}
  virtual void CloseAllRoutes() {}
  virtual void TapAllRoutesRow(std::size_t) {}
  virtual void DeleteAllRoutesRow(std::size_t) {}
  virtual void SpeedUpAllRoutesRow(std::size_t) {}
  virtual void ToggleAllRoutes() {}
  virtual void ScrollRoutes(bool) {}
  virtual void TakeOffRouteVehicle(std::size_t) {}
  virtual void TapVehicleTab(std::string_view) {}
  virtual void UpgradeVehicle(std::size_t) {}
  // The step tutorial's hint button; the opening dialog's skip; the settings' tutorial switch and replay.
  virtual void PressTutorialHint() = 0;
  virtual void TapDialog() = 0;
  virtual void SkipTutorials() = 0;
  virtual void ToggleSkipTutorials() = 0;
  virtual void ReplayTutorials() = 0;
};

// The presses on the game's view-models and the face's own windows.
class GameSceneActions final : public SceneActions {
 public:
  GameSceneActions(game::GameInstaller& game, FaceState& face) : _game(game), _face(face) {}

  void TapItem(std::string_view build, std::string_view resource, bool input) override;
  void TapLevelUp(std::string_view build) override;
  void TapBuyOffer(std::string_view build) override;
  void TapRow(std::size_t row) override;
  void TapRowDelete(std::size_t row) override;
  void TapRoadButton() override;
  void TapRoutesButton() override;
  void TapSettingsButton() override;
  void TapElectricity() override;
  void TapRoadConfirm() override;
  void TapRoadDelete() override;
  void TapRoadCancel() override;
  void TapRoadUndo() override;

  void ToggleSound() override;
  void ToggleMusic() override;
  void ToggleNotifications() override;
  void NextLanguage() override;
  void ToggleLanguageList() override;
  void ChooseLanguage(std::size_t index) override;
  void CopyUserId() override;
  void InviteFriend() override;
  void CloseSettings() override;
  void Quit() override;
  void SetInterfaceSize(float setting) override;
  void SetTextSize(float setting) override;
  void KeepInterfaceSizes() override;

  void PressAlert(uint64_t dialog, AlertPress press) override;
  void CloseLevelUp() override;
  void CloseVehicleList() override;
  void TapLevelUpVehicle(std::size_t index) override;
  void TapLevelUpTier(std::size_t index) override;
  void TapLevelUpBack() override;
  void TapLevelUpOutside() override;
  void TapProfile() override;
  void CloseProfileLevel() override;
  void TapQuest(std::size_t index) override;
  void TapQuestTarget(std::size_t index) override;
  void TapPeople() override;
  void BuyColonist(progression::ColonistType type) override;
  void CloseColonists() override;
  void CloseAway() override;
  void PressShop(ShopPress press, std::string_view arg) override;
  void CloseDescription() override;
  void TapDescriptionSlot(std::size_t index) override;
  void TapDescriptionEmpty(std::size_t index) override;
  void TapDescriptionShop() override;
  void TapDescriptionTransport() override;
  void TogglePlacementTool() override;
  void ChoosePlacementBuild(std::size_t index) override;
  void CreatePlacedBuild() override;
  void CancelPlacement() override;
  void TapBorderPointer(std::string_view build, std::string_view resource) override;
  void TapAllRoutes() override;
  void CloseAllRoutes() override;
  void TapAllRoutesRow(std::size_t index) override;
  void DeleteAllRoutesRow(std::size_t index) override;
  void SpeedUpAllRoutesRow(std::size_t index) override;
  void ToggleAllRoutes() override;
  void ScrollRoutes(bool up) override;
  void TakeOffRouteVehicle(std::size_t index) override;
  void TapVehicleTab(std::string_view name) override;
  void UpgradeVehicle(std::size_t index) override;
  void PressTutorialHint() override;
  void TapDialog() override;
  void SkipTutorials() override;
  void ToggleSkipTutorials() override;
  void ReplayTutorials() override;

 private:
  economy::BuildResourcesPanel* Panel(std::string_view build) const;
  routes::HarvestScrollItem* Row(std::size_t row) const;

  game::GameInstaller& _game;
  FaceState& _face;
};

}  // namespace quorvale::app
