// The game's screens laid out from a whole headless game on the shipped world, and taps on them followed to the
// view-models behind them.
#include "app/screen_model.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/map_draw_list.h"
#include "app/screens_painter.h"
#include "economy/build.h"
#include "economy/build_catalogue.h"
#include "economy/build_controller.h"
#include "economy/build_resources_item.h"
#include "economy/colony_build.h"
#include "economy/level_build.h"
#include "economy/resource.h"
#include "economy/storage_build.h"
#include "game/wiring/road_mode_parts.h"
#include "game/wiring/scene_screens.h"
#include "hexmap/road.h"
#include "platform/tile_map.h"
#include "progression/territory_manager.h"
#include "roads/road_controller.h"
#include "roads/road_editing.h"
#include "roads/road_price.h"
#include "routes/border_resources_controller.h"
#include "routes/harvest.h"
#include "routes/harvest_scroll_view.h"
#include "routes/move_controller.h"
#include "routes/route_controller.h"
#include "routes/vehicle_hit_test.h"
#include "testing/headless_game.h"

namespace quorvale::app {
namespace {

// Each press as a line of text; the settings' and windows' presses are drawn by ImGui, not laid out, and never come.
class RecordingActions final : public SceneActions {
 public:
  void PressTutorialHint() override { Note("tutorial hint"); }
  void TapDialog() override { Note("dialog"); }
  void SkipTutorials() override { Note("skip tutorials"); }
  void ToggleSkipTutorials() override { Note("skip switch"); }
  void ReplayTutorials() override { Note("replay tutorials"); }
  void TapItem(std::string_view build, std::string_view resource, bool input) override {
    Note("item " + std::string(build) + " " + std::string(resource) + (input ? " in" : " out"));
  }
  void TapLevelUp(std::string_view build) override { Note("level-up " + std::string(build)); }
  void TapBuyOffer(std::string_view build) override { Note("offer " + std::string(build)); }
  void TapRow(std::size_t row) override { Note("row " + std::to_string(row)); }
  void TapRowDelete(std::size_t row) override { Note("delete " + std::to_string(row)); }
  void TapRoadButton() override { Note("road"); }
  void TapRoutesButton() override { Note("routes"); }
  void TapSettingsButton() override { Note("settings"); }
  void TapElectricity() override { Note("electricity"); }
  void TapRoadConfirm() override { Note("road ok"); }
  void TapRoadDelete() override { Note("road delete"); }
  void TapRoadCancel() override { Note("road cancel"); }
  void TapRoadUndo() override { Note("road undo"); }
  void CloseAway() override { Note("away close"); }
  void ToggleSound() override { Note("sound"); }
  void ToggleMusic() override { Note("music"); }
  void ToggleNotifications() override { Note("notifications"); }
  void NextLanguage() override { Note("language"); }
  void ToggleLanguageList() override { Note("languages"); }
  void ChooseLanguage(std::size_t index) override { Note("language " + std::to_string(index)); }
  void CopyUserId() override { Note("copy"); }
  void InviteFriend() override { Note("invite"); }
  void CloseSettings() override { Note("close settings"); }
  void Quit() override { Note("quit"); }
  void SetInterfaceSize(float) override { Note("interface size"); }
  void SetTextSize(float) override { Note("text size"); }
  void KeepInterfaceSizes() override { Note("keep sizes"); }
  void PressAlert(uint64_t, AlertPress) override { Note("alert"); }
  void CloseLevelUp() override { Note("close level-up"); }
  void CloseVehicleList() override { Note("close vehicle list"); }
  void TapLevelUpVehicle(std::size_t index) override { Note("level-up vehicle " + std::to_string(index)); }
  void TapLevelUpTier(std::size_t index) override { Note("level-up tier " + std::to_string(index)); }
  void TapLevelUpBack() override { Note("level-up back"); }
  void TapLevelUpOutside() override { Note("level-up outside"); }
  void TapProfile() override { Note("profile"); }
  void CloseProfileLevel() override { Note("close profile level"); }
  void TapQuest(std::size_t index) override { Note("quest " + std::to_string(index)); }
  void TapQuestTarget(std::size_t index) override { Note("quest target " + std::to_string(index)); }
  void TapPeople() override { Note("people"); }
  void BuyColonist(progression::ColonistType type) override {
    Note("colonist " + std::string(progression::ColonistTypeName(type)));
  }
  void CloseColonists() override { Note("colonists close"); }
  void PressShop(ShopPress, std::string_view arg) override { Note("shop " + std::string(arg)); }
  void CloseDescription() override { Note("description close"); }
  void TapDescriptionSlot(std::size_t index) override { Note("description slot " + std::to_string(index)); }
  void TapDescriptionEmpty(std::size_t index) override { Note("description empty " + std::to_string(index)); }
  void TapDescriptionShop() override { Note("description shop"); }
  void TapDescriptionTransport() override { Note("description transport"); }
  void TogglePlacementTool() override { Note("placement tool"); }
  void ChoosePlacementBuild(std::size_t index) override { Note("placement build " + std::to_string(index)); }
  void CreatePlacedBuild() override { Note("placement create"); }
  void CancelPlacement() override { Note("placement cancel"); }
  void TapBorderPointer(std::string_view build, std::string_view resource) override {
    Note("border " + std::string(build) + " " + std::string(resource));
  }

  std::vector<std::string> taps;

 private:
  void Note(std::string tap) { taps.push_back(std::move(tap)); }
};

class ScreenModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(game.installer, nullptr);
    game.Start();
    game.Step();
    // The starting street from the oil platform to the iron mine, as a 1280 by 720 window shows it.
    view.SetViewport(1280, 720);
    camera.orthographicSize = 6.5F;
    view.JumpTo(0.0F, -5.0F);
  }

  ScreenFrame Layout(SceneActions& pressed) {
    targets.Clear();
    return BuildScreenFrame({scene, view, 1.0F, 1.25F}, pressed, targets);
  }

  // A tap at the middle of a target; false when the frame drew no such target.
  bool Tap(const std::string& key) {
    const auto rect = targets.Find(key);
    if (!rect) {
      return false;
    }
    targets.Press(rect->CentreX(), rect->CentreY());
    return targets.Release(rect->CentreX(), rect->CentreY());
  }

  routes::Harvest* OnRoute(const std::string& from, const std::string& to) {
    for (const auto& harvest : game.installer->routeController().GetHarvests()) {
      if (harvest->IsOnRoute() && harvest->FromBuild()->Name() == from && harvest->ToBuild()->Name() == to) {
        return harvest.get();
      }
    }
    return nullptr;
  }

  tests::HeadlessGame game;
  platform::MapCamera camera;
  MapView view{camera};
  UiTargets targets;
  FaceState face;
  SceneView scene{*game.installer, face};
  GameSceneActions actions{*game.installer, face};
};

TEST_F(ScreenModelTest, PanelItemsAreTargetsThatHandTheirOwnItemToTheTap) {
  RecordingActions recorder;
  const ScreenFrame frame = Layout(recorder);
  ASSERT_FALSE(frame.panels.empty());
  // Every drawn item has its target, inside its panel's box.
  for (const PanelFrame& panel : frame.panels) {
    for (const auto& [item, rect] : panel.items) {
      const bool input = item->GetResource()->InResource();
      EXPECT_EQ(targets.Find(ItemKey(panel.build->Name(), item->GetResource()->Name(), input)), rect);
      EXPECT_GE(rect.x, panel.geometry.box.x);
      EXPECT_LE(rect.x + rect.width, panel.geometry.box.x + panel.geometry.box.width + 1e-3F);
    }
  }
  ASSERT_TRUE(Tap(ItemKey("MiningIron", "Stone", false)));
  ASSERT_TRUE(Tap(ItemKey("OilPlatform", "IronOre", true)));
  EXPECT_EQ(recorder.taps, (std::vector<std::string>{"item MiningIron Stone out", "item OilPlatform IronOre in"}));

  // Nothing is ready to level up in a new game, and the menu's buttons wait for the exploration lab.
  EXPECT_FALSE(targets.Find(LevelUpKey("OilPlatform")).has_value());
  EXPECT_FALSE(targets.Find(ROAD_BUTTON_KEY).has_value());
  EXPECT_FALSE(frame.vehicleChoice.shown);
  // A building far off the window has no panel to tap.
  EXPECT_FALSE(targets.Find(ItemKey("Lab", "IronIngot", true)).has_value());
}

TEST_F(ScreenModelTest, PanelsShrinkWithTheMapAndHideWhenZoomedFarOut) {
  const auto panelOf = [](const ScreenFrame& frame, const std::string& build) -> const PanelFrame* {
    for (const PanelFrame& panel : frame.panels) {
      if (panel.build->Name() == build) {
        return &panel;
      }
    }
    return nullptr;
  };
  RecordingActions recorder;
  const ScreenFrame near = Layout(recorder);
  const PanelFrame* whole = panelOf(near, "MiningIron");
  ASSERT_NE(whole, nullptr);
  EXPECT_FLOAT_EQ(whole->zoom, 1.0F);

  // Between the stages the panel shrinks as much as the map does, and its items still take taps.
  camera.orthographicSize = 11.0F;
  view.Update(0.0F);
  const ScreenFrame middle = Layout(recorder);
  const PanelFrame* small = panelOf(middle, "MiningIron");
  ASSERT_NE(small, nullptr);
  EXPECT_GT(small->zoom, 0.5F);
  EXPECT_LT(small->zoom, 1.0F);
  EXPECT_NEAR(small->geometry.box.width, whole->geometry.box.width * small->zoom, 0.5F);
  ASSERT_TRUE(Tap(ItemKey("MiningIron", "Stone", false)));
  EXPECT_EQ(recorder.taps, (std::vector<std::string>{"item MiningIron Stone out"}));

  // Far out no panel is drawn, and none takes a tap meant for the map.
  camera.orthographicSize = MapView::MAX_ORTHOGRAPHIC_SIZE;
  view.Update(0.0F);
  const ScreenFrame far = Layout(recorder);
  EXPECT_TRUE(far.panels.empty());
  EXPECT_FALSE(targets.Find(ItemKey("MiningIron", "Stone", false)).has_value());

  // The stages follow the interface scale: larger panels need the buildings further apart.
  EXPECT_FLOAT_EQ(PanelZoomScale(40.0F, 1.0F), 1.0F);
  EXPECT_FLOAT_EQ(PanelZoomScale(30.0F, 1.0F), 0.75F);
  EXPECT_FLOAT_EQ(PanelZoomScale(30.0F, 1.5F), 0.5F);
  EXPECT_FLOAT_EQ(PanelZoomScale(19.0F, 1.0F), 0.0F);
}

TEST_F(ScreenModelTest, ClosedTerritoriesAreLaidOutWithTheirLabelsAndHideThePanelsUnderThem) {
  progression::TerritoryManager& territories = *game.installer->roadMode().territories;
  // The east territory, with the sawmill's panel, in the middle of the window, once the colony is big enough for it.
  economy::BuildController& builds = game.installer->buildController();
  const economy::Build* sawmillTemplate = builds.AllBuilds().Find("Sawmill");
  ASSERT_NE(sawmillTemplate, nullptr);
  builds.GetCentralControl()->SetLevel(sawmillTemplate->ColonyLevel());
  game.Step();
  const economy::Build* sawmill = builds.GetBuild("Sawmill");
  ASSERT_NE(sawmill, nullptr);
  view.JumpTo(sawmill->PositionWorld().x, sawmill->PositionWorld().y);
  const auto hasPanel = [&](const ScreenFrame& frame) {
    return std::any_of(frame.panels.begin(), frame.panels.end(),
                       [&](const PanelFrame& panel) { return panel.build == sawmill; });
  };
  RecordingActions recorder;
  ScreenFrame frame = Layout(recorder);
  ASSERT_EQ(frame.territories.size(), 8U);
  const TerritoryFrame& east = frame.territories.front();
  EXPECT_EQ(east.number, 1);
  EXPECT_EQ(east.levelText, "Opens at lab level 1");
  EXPECT_EQ(east.outline.size(), 4U);
  const hexmap::WorldPos centre = territories.GetController(1)->GetCenter();
  const PixelPoint label = view.WorldToPixel(centre.x, centre.y);
  EXPECT_FLOAT_EQ(east.label.x, label.x);
  EXPECT_FLOAT_EQ(east.label.y, label.y);
  EXPECT_FALSE(east.icons.empty()) << "the wood the territory's buildings make";
  EXPECT_FALSE(hasPanel(frame)) << "the overlay tells what stands there";

  territories.GetController(1)->SetActive(false);
  frame = Layout(recorder);
  EXPECT_EQ(frame.territories.size(), 7U);
  EXPECT_EQ(frame.territories.front().number, 2);
  EXPECT_TRUE(hasPanel(frame));
}

TEST_F(ScreenModelTest, TapsChooseARouteAVehicleAndTheLevelUpOfTheFilledBuilding) {
  Layout(actions);
  ASSERT_TRUE(Tap(ItemKey("MiningIron", "IronOre", false)));
  game.Step();
  ScreenFrame frame = Layout(actions);
  // The counterpart on the other building is marked for the second tap.
  bool marked = false;
  for (const PanelFrame& panel : frame.panels) {
    for (const auto& [item, rect] : panel.items) {
      marked = marked || (panel.build->Name() == "OilPlatform" && item->Pulse());
    }
  }
  EXPECT_TRUE(marked);
  ASSERT_TRUE(Tap(ItemKey("OilPlatform", "IronOre", true)));
  game.Step(30);
  frame = Layout(actions);
  ASSERT_TRUE(frame.vehicleChoice.shown);
  ASSERT_FALSE(frame.vehicleChoice.rows.empty());
  EXPECT_TRUE(game.installer->screens().vehicleChoice->IsActive());
  ASSERT_TRUE(Tap(RowKey(0)));
  routes::Harvest* harvest = OnRoute("MiningIron", "OilPlatform");
  ASSERT_NE(harvest, nullptr) << "the first row's vehicle drives the chosen route";
  EXPECT_EQ(harvest->Resource()->Name(), "IronOre");

  auto& platform = dynamic_cast<economy::LevelBuild&>(*game.installer->buildController().GetBuild("OilPlatform"));
  for (int i = 0; i < 60 && !platform.NeedLevelUp(); ++i) {
    game.Play(5.0, 0.1F);
  }
  ASSERT_TRUE(platform.NeedLevelUp());
  Layout(actions);
  ASSERT_TRUE(Tap(LevelUpKey("OilPlatform")));
  game.Step(2);
  EXPECT_EQ(platform.Level(), 1);
}

TEST_F(ScreenModelTest, APressThroughItsTargetKeyAndThroughTheActionsIsTheSamePress) {
  // One game is played by taps on the laid-out targets, the other by the same presses called on its actions; both
  // must end in the same stored game, and that game must hold the route the presses chose.
  tests::HeadlessGame direct;
  ASSERT_NE(direct.installer, nullptr);
  direct.Start();
  direct.Step();
  FaceState directFace;
  GameSceneActions directActions(*direct.installer, directFace);
  const struct {
    std::string key;
    std::function<void(SceneActions&)> press;
    int frames;
  } presses[] = {
      {ItemKey("MiningIron", "IronOre", false), [](SceneActions& a) { a.TapItem("MiningIron", "IronOre", false); }, 1},
      {ItemKey("OilPlatform", "IronOre", true), [](SceneActions& a) { a.TapItem("OilPlatform", "IronOre", true); }, 30},
      {RowKey(0), [](SceneActions& a) { a.TapRow(0); }, 1},
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(press.key);
    Layout(actions);
    ASSERT_TRUE(Tap(press.key));
    press.press(directActions);
    game.Step(press.frames);
    direct.Step(press.frames);
  }
  ASSERT_NE(OnRoute("MiningIron", "OilPlatform"), nullptr);
  game.controller().SaveAll();
  direct.controller().SaveAll();
  for (const std::string_view stored : {"harvests", "builds"}) {
    EXPECT_EQ(direct.store().GetString(stored, ""), game.store().GetString(stored, "")) << stored;
  }
  // A press on what the screens do not show changes nothing.
  const std::string vehicles = direct.store().GetString("harvests", "");
  directActions.TapRow(7);
  directActions.TapItem("MiningIron", "Banks", false);
  directActions.TapLevelUp("NoSuchBuilding");
  direct.Step();
  direct.controller().SaveAll();
  EXPECT_EQ(direct.store().GetString("harvests", ""), vehicles);
}

TEST_F(ScreenModelTest, WindowPressesReachOnlyAnOpenWindowAndEscapeClosesTheTopmostFirst) {
  // The sound switch of settings that are not open is not on the screen.
  actions.ToggleSound();
  EXPECT_EQ(game.store().GetInt("sound", -1), -1);
  // The routes button answers only while the map takes input, which open settings close.
  actions.TapRoutesButton();
  actions.TapSettingsButton();
  actions.ToggleSound();
  EXPECT_EQ(game.store().GetInt("sound", -1), 0);
  ASSERT_NE(scene.OpenSettings(), nullptr);
  ASSERT_TRUE(scene.VehicleListOpen());
  EXPECT_TRUE(ScreensPainter::CloseTopmost(scene, actions));
  EXPECT_FALSE(scene.VehicleListOpen());
  EXPECT_NE(scene.OpenSettings(), nullptr) << "the settings lie under the vehicle list";
  EXPECT_TRUE(ScreensPainter::CloseTopmost(scene, actions));
  EXPECT_EQ(scene.OpenSettings(), nullptr);
  EXPECT_FALSE(ScreensPainter::CloseTopmost(scene, actions));
}

TEST_F(ScreenModelTest, PointersOfItemsOffScreenStandInsideTheWindowEdgeAndTapAsThemselves) {
  // The game's own camera is the one the pointers measure by: the window's view drives it.
  MapView gameView{game.camera};
  gameView.SetViewport(1280, 720);
  game.camera.orthographicSize = 2.5F;
  const economy::Build* mine = game.installer->buildController().GetBuild("MiningIron");
  ASSERT_NE(mine, nullptr);
  gameView.JumpTo(mine->PositionWorld().x, mine->PositionWorld().y);
  game.Step();
  targets.Clear();
  ScreenFrame frame = BuildScreenFrame({scene, gameView, 1.0F, 1.25F}, actions, targets);
  ASSERT_TRUE(Tap(ItemKey("MiningIron", "IronOre", false)));
  game.Step();
  RecordingActions recorder;
  targets.Clear();
  frame = BuildScreenFrame({scene, gameView, 1.0F, 1.25F}, recorder, targets);
  ASSERT_FALSE(frame.borderPointers.empty()) << "zoomed in on the mine, the ore's targets lie off screen";
  for (const BorderPointerFrame& pointer : frame.borderPointers) {
    EXPECT_TRUE(pointer.view->Visible());
    EXPECT_GE(pointer.rect.x, 0.0F);
    EXPECT_GE(pointer.rect.y, 0.0F);
    EXPECT_LE(pointer.rect.x + pointer.rect.width, 1280.0F);
    EXPECT_LE(pointer.rect.y + pointer.rect.height, 720.0F);
  }
  EXPECT_FALSE(targets.Find(BorderPointerKey("MiningIron", "IronOre"))) << "the mine's own item is in view";
  const routes::BorderResourceView& first = *frame.borderPointers.front().view;
  ASSERT_TRUE(Tap(BorderPointerKey(first.BuildName(), first.ResourceName())));
  EXPECT_EQ(recorder.taps, (std::vector<std::string>{"border " + first.BuildName() + " IronOre"}));
}

TEST_F(ScreenModelTest, ATapOnADrawnVehicleFindsThatVehicle) {
  Layout(actions);
  ASSERT_TRUE(Tap(ItemKey("MiningIron", "Stone", false)));
  game.Step();
  Layout(actions);
  ASSERT_TRUE(Tap(ItemKey("ExplorationLab", "Stone", true)));
  game.Step(30);
  Layout(actions);
  ASSERT_TRUE(Tap(RowKey(0)));
  game.Play(12.0, 0.1F);
  const auto& vehicles = game.installer->routeController().MoveControllers();
  ASSERT_EQ(vehicles.size(), 1U);
  // Zoomed and panned, so that the camera's origin and scale both matter.
  view.Zoom(1.6F, {200.0F, 500.0F});
  view.Drag(-90.0F, 40.0F);
  view.Update(0.0F);

  MapScene scene{game.installer->tileMap()};
  scene.vehicles = {&vehicles.front()->View()};
  std::vector<DrawItem> items;
  BuildMapDrawList(scene, view, items);
  const DrawItem* picture = nullptr;
  for (const DrawItem& item : items) {
    if (item.kind == DrawItem::Kind::Image && item.image == vehicles.front()->View().sprite) {
      picture = &item;
    }
  }
  ASSERT_NE(picture, nullptr) << "the vehicle is in view";
  routes::NearestVehicleHitTest hit(camera);
  hit.SetRouteController(&game.installer->routeController());
  // The middle of the drawn picture and a point near its edge both hit it; a point a picture away does not.
  const PixelPoint middle{picture->at.x + picture->size.x * 0.5F, picture->at.y + picture->size.y * 0.5F};
  EXPECT_EQ(hit.HitVehicle(view.PixelToScreen(middle)), vehicles.front().get());
  EXPECT_EQ(hit.HitVehicle(view.PixelToScreen({middle.x + picture->size.x * 0.3F, middle.y})), vehicles.front().get());
  EXPECT_EQ(hit.HitVehicle(view.PixelToScreen({middle.x + picture->size.x * 1.5F, middle.y})), nullptr);
}

// Road mode on the open ground east of the road between the storage and the iron mine: three new cells, paid in stone
// from the central storage.
class RoadModeScreenTest : public ScreenModelTest {
 protected:
  static constexpr hexmap::Cell START{4, -3, 0};
  static constexpr hexmap::Cell TARGET{6, -3, 0};

  // Enters road mode as the menu's button does and places both markers; the proposal is searched in the background.
  void Propose() {
    actions.TapRoadButton();
    roads::RoadEditing& editing = *game.installer->roadMode().editing;
    editing.TouchDown(START);
    editing.TouchDown(TARGET);
    for (int i = 0; i < 200 && game.installer->roadMode().price->PriceItems().empty(); ++i) {
      game.Step();
    }
    // The buttons' move out ends.
    game.Play(1.0, 0.05F);
  }

  int32_t StorageStone() const { return game.installer->buildController().GetStorage()->GetResource("Stone")->Count(); }

  bool IsRoad(hexmap::Cell cell) const { return game.installer->roadController().RoadNeighbours().Contains(cell); }
};

TEST_F(RoadModeScreenTest, TheProposalIsDrawnWithItsMarkersPriceAndButtonsAndConfirmBuildsIt) {
  EXPECT_FALSE(Layout(actions).road.grayscale);
  Propose();
  ScreenFrame frame = Layout(actions);
  const RoadModeFrame& road = frame.road;
  EXPECT_TRUE(road.grayscale);
  // The markers stand on their cells as the view shows them.
  const platform::TileMap& map = game.installer->tileMap();
  for (const auto& [marker, cell] : {std::pair{road.start, START}, std::pair{road.target, TARGET}}) {
    const platform::MapPoint centre = map.CellToWorld({cell.x, cell.y, 0});
    const PixelPoint at = view.WorldToPixel(centre.x, centre.y);
    EXPECT_TRUE(marker.shown);
    EXPECT_NEAR(marker.at.x, at.x, 1e-2);
    EXPECT_NEAR(marker.at.y, at.y, 1e-2);
    EXPECT_TRUE(marker.bobbing);
  }
  ASSERT_TRUE(road.priceShown);
  ASSERT_EQ(road.price.items.size(), 1U);
  EXPECT_EQ(game.installer->roadMode().price->PriceItems()[0].text, "3/" + std::to_string(StorageStone()));
  // A new road has nothing to delete.
  EXPECT_TRUE(targets.Find(ROAD_OK_KEY).has_value());
  EXPECT_TRUE(targets.Find(ROAD_CANCEL_KEY).has_value());
  EXPECT_FALSE(targets.Find(ROAD_DELETE_KEY).has_value());
  EXPECT_FALSE(road.remove.shown);
  EXPECT_EQ(targets.Find(ROAD_OK_KEY), road.ok.rect);

  const int32_t stone = StorageStone();
  ASSERT_TRUE(Tap(std::string(ROAD_OK_KEY)));
  for (const hexmap::Cell cell : {START, hexmap::Cell{5, -3, 0}, TARGET}) {
    EXPECT_TRUE(IsRoad(cell)) << cell.x << "," << cell.y;
  }
  EXPECT_EQ(StorageStone(), stone - 3);
  frame = Layout(actions);
  EXPECT_FALSE(frame.road.grayscale);
  EXPECT_FALSE(frame.road.start.shown);
  EXPECT_FALSE(frame.road.priceShown);
  // On their way home the buttons take no taps: a second confirm would pay again.
  EXPECT_FALSE(targets.Find(ROAD_OK_KEY).has_value());
}

TEST_F(RoadModeScreenTest, CancelLeavesRoadModeWithoutBuildingOrPaying) {
  Propose();
  Layout(actions);
  const int32_t stone = StorageStone();
  ASSERT_TRUE(Tap(std::string(ROAD_CANCEL_KEY)));
  EXPECT_FALSE(game.installer->roadController().RoadMode());
  EXPECT_FALSE(IsRoad(START));
  EXPECT_EQ(StorageStone(), stone);
  EXPECT_FALSE(Layout(actions).road.grayscale);
}

}  // namespace
}  // namespace quorvale::app
