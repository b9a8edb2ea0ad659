#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "economy/build_controller.h"
#include "economy/build_resources_panel.h"
#include "economy/colony_build.h"
#include "economy/level_build.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "economy/storage_build.h"
#include "game/wiring/game_installer.h"
#include "game/wiring/road_mode_parts.h"
#include "game/wiring/scene_screens.h"
#include "hexmap/cell.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/scripted_input.h"
#include "platform/testing/table_localization.h"
#include "platform/tile_map.h"
#include "progression/level_up_window.h"
#include "roads/input_controller.h"
#include "roads/road_commands.h"
#include "roads/road_controller.h"
#include "roads/road_editing.h"
#include "roads/road_price.h"
#include "roads/road_tiles.h"
#include "routes/move_controller.h"
#include "routes/route_controller.h"
#include "services/command_result.h"
#include "shell/alert_dialog.h"
#include "shell/alert_manager.h"
#include "shell/hide_menu_ui.h"
#include "shell/sound_manager.h"
#include "shell/ss_tools.h"
#include "testing/headless_game.h"
#include "testing/recording_analytics.h"
#include "testing/recording_services.h"
#include "testing/recording_territories.h"

namespace quorvale::roads::testing {

// The shipped world on fakes with road mode on top, driven by the pointer the way a player drives it. The screen is
// the map plane (one pixel per world unit), so a tap on a cell is a press on the cell's world position. Proposal
// searches wait in the game's manual task runner until a test runs them. The roads' reports reach a recording sink on
// the scene's analytics manager.
class RoadModeFixture {
 public:
  // `recordedGates`: road editing is made again on a recorded step tutorial and territory gate, which a test sets;
  // the scene's own reads its step tutorials, which these runs switch off, and the map's territories.
  explicit RoadModeFixture(bool recordedGates = false) : _recordedGates(recordedGates), game(Options(terms)) {
    game.installer->services().analytics.AddSink(analytics);
    game.Start();
    // The buildings' access roads are searched at start; they land before the test begins.
    game.taskRunner.RunAll();
    Frame();
  }

  ~RoadModeFixture() { game.installer->services().analytics.RemoveSink(analytics); }
  RoadModeFixture(const RoadModeFixture&) = delete;
  RoadModeFixture& operator=(const RoadModeFixture&) = delete;

  // A command's answer on one line, so that a failed check shows what came back: "done", or the reason followed by
  // each missing thing as "name:count".
  static std::string Answer(const services::CommandResult& result) {
    if (result.done) {
      return "done";
    }
    std::string text = result.reason;
    for (const services::Shortfall& shortfall : result.missing) {
      text += " " + shortfall.name + ":" + std::to_string(shortfall.count);
    }
    return text;
  }

  RoadController& roads() { return game.installer->roadController(); }
  economy::BuildController& builds() { return game.installer->buildController(); }
  platform::TileMap& map() { return game.installer->tileMap(); }
  economy::StorageBuild& storage() { return *builds().GetStorage(); }

  void Frame(float deltaTime = 1.0F / 60.0F) {
    game.Step(1, deltaTime);
    input.EndFrame();
  }
  platform::ScreenPoint At(hexmap::Cell cell) {
    const platform::MapPoint world = map().CellToWorld(ToMapCell(cell));
    return camera.WorldToScreen({world.x, world.y, 0.0F});
  }
  // A short tap: press in one frame, release in the next.
  void Tap(hexmap::Cell cell) {
    input.Press(At(cell));
    Frame();
    input.Release();
    Frame();
  }
  // Press on `from`, move through each cell of `through` a frame apart (a drag, far longer than a tap), release.
  void Drag(hexmap::Cell from, const std::vector<hexmap::Cell>& through) {
    input.Press(At(from));
    Frame();
    for (hexmap::Cell cell : through) {
      input.MoveTo(At(cell));
      Frame(0.1F);
    }
    input.Release();
    Frame();
  }
  // Runs the waiting searches and the frame in which their results land.
  void FinishSearches() {
    game.taskRunner.RunAll();
    Frame();
  }
  void SetStock(std::string_view resource, int32_t count) {
    economy::Resource* stock = storage().GetResource(resource);
    ASSERT_NE(stock, nullptr) << resource;
    stock->SetCapacity(std::max(stock->Capacity(), count));
    stock->SetCount(count);
  }
  // Puts `count` of a catalogue resource into the storage, adding the entry when the storage has none.
  void AddStockEntry(std::string_view resource, int32_t count) {
    if (storage().GetResource(resource) == nullptr) {
      economy::ResourceList list;
      for (const auto& entry : storage().InResources()) {
        list.push_back(entry->Copy());
      }
      list.push_back(game.installer->resourceManager().GetByName(resource, 0, true, true));
      storage().SetInResources(std::move(list));
    }
    SetStock(resource, count);
  }
  // Links the cells one after another as drawn road, with one level per cell (level 1 where none is given), and
  // loads the result as a saved game would bring it.
  void Lay(const std::vector<hexmap::Cell>& path, const std::vector<int32_t>& levels = {}) {
    hexmap::RoadTable table = roads().RoadNeighbours();
    auto link = [&](hexmap::Cell from, hexmap::Cell to) {
      auto& neighbors = table.GetOrAdd(from).Neighbors;
      if (std::find(neighbors.begin(), neighbors.end(), to) == neighbors.end()) {
        neighbors.push_back(to);
      }
    };
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      link(path[i], path[i + 1]);
      link(path[i + 1], path[i]);
    }
    for (std::size_t i = 0; i < levels.size() && i < path.size(); ++i) {
      table.GetOrAdd(path[i]).Level = levels[i];
    }
    game.store().SetString(RoadController::SAVE_KEY, hexmap::RoadTableToJson(table));
    roads().LoadRoads();
    // Loading searches the buildings' access roads again; they land before the test goes on.
    game.taskRunner.RunAll();
    Frame();
  }
  // The "Smeltery" past its base state, which lets a tap on a road select it for upgrading.
  void BuildSmeltery() {
    // The colony's second level brings it onto the map; the central control's level-up window shuts input until
    // the player closes it.
    economy::ColonyBuild* central = builds().GetCentralControl();
    ASSERT_NE(central, nullptr);
    ASSERT_LT(central->Level(), 2);
    central->SetLevel(2);
    game.PlayBuildAnimations();
    ASSERT_TRUE(game.installer->levelUpWindow().Active());
    game.installer->levelUpWindow().Close();
    tests::CloseProfileLevelWindows(*game.installer);
    // Its access road lands before the test goes on.
    game.taskRunner.RunAll();
    Frame();
    auto* smeltery = dynamic_cast<economy::LevelBuild*>(builds().GetBuild("Smeltery"));
    ASSERT_NE(smeltery, nullptr);
    smeltery->SetLevel(smeltery->BaseBuildLevel() + 1);
    // The level-up window shuts input until the player closes it.
    game.PlayBuildAnimations();
    progression::LevelUpWindow& window = game.installer->levelUpWindow();
    ASSERT_TRUE(window.Active());
    window.Close();
    tests::CloseProfileLevelWindows(*game.installer);
    Frame();
  }
  std::size_t HighlightTiles() { return map().Cells(platform::MapLayer::Highlight).size(); }
  int32_t Level(hexmap::Cell cell) {
    const hexmap::Road* road = roads().RoadNeighbours().Find(cell);
    return road != nullptr ? road->Level : 0;
  }
  int32_t Stock(std::string_view resource) {
    const economy::Resource* stock = storage().GetResource(resource);
    return stock != nullptr ? stock->Count() : -1;
  }
  // Items shown on the buildings' panels: the resting display shows some, road mode none.
  int VisibleItems() const {
    int visible = 0;
    for (const economy::BuildResourcesPanel* panel : screens.buildViews.Panels()) {
      for (const auto* items : {&panel->InItems(), &panel->OutItems()}) {
        for (const auto& item : *items) {
          visible += item->Visible() ? 1 : 0;
        }
      }
    }
    return visible;
  }
  // The newest dialog on screen, or null.
  shell::AlertDialog* OpenDialog() const {
    auto open = dialogs.OpenDialogs();
    return open.empty() ? nullptr : open.back();
  }
  // The roads' reports in order, without the play statistics' and the other subsystems'.
  std::vector<services::AnalyticsEvent> RoadEvents() const {
    std::vector<services::AnalyticsEvent> events;
    for (const auto& event : analytics.events) {
      if (event.name.starts_with("Road")) {
        events.push_back(event);
      }
    }
    return events;
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const auto& event : RoadEvents()) {
      names.push_back(event.name);
    }
    return names;
  }

  static tests::HeadlessGame::Options Options(const platform::Localization& terms) {
    tests::HeadlessGame::Options options;
    options.localization = &terms;
    options.manualSearches = true;
    return options;
  }

  const bool _recordedGates;
  platform::testing::TableLocalization terms{{
      {"RoadErrorRes", "Not enough: {count} {resource}"},
      {"RoadErrorStorage", "No room in the storage"},
      {"UpgradeProfileLevel", "Reach level {level}"},
      {"Resource/Stone", "Stone"},
      {"Resource/StoneBlock", "Stone Block"},
      {"Resource/Concrete", "Concrete"},
      {"Resource/Wood", "Wood"},
      {"RoadTextStartPoint", "Tap the start"},
      {"RoadTextFinishPoint", "Tap the finish"},
      {"RoadTextDrag", "Drag the markers"},
      {"RoadTextUpgrade", "Upgrade the road"},
      {"Confirmation", "Are you sure?"},
      {"ConfirmDeleteRoad", "Delete this road?"},
  }};
  tests::HeadlessGame game;
  platform::testing::ScriptedInput& input = game.input;
  platform::testing::FakeCamera& camera = game.camera;
  game::RoadModeParts& mode = game.installer->roadMode();
  game::SceneScreens& screens = game.installer->screens();
  shell::SSTools& toasts = screens.toasts;
  quorvale::testing::RecordingAnalyticsSink analytics;
  const services::Services& bundle = game.installer->services().bundle;
  shell::SoundManager& sounds = screens.sounds;
  // What the sounds played, by clip.
  std::vector<std::string>& played = game.audio.effects;
  shell::AlertManager& dialogs = screens.alerts;
  shell::HideMenuUi& hud = *screens.hideMenu;
  quorvale::testing::RecordingTutorials tutorial;
  quorvale::testing::RecordingTerritoryGate territories;
  routes::RouteController& routeController = game.installer->routeController();
  InputController& inputController = game.installer->inputController();
  RoadCommands& commands = *mode.commands;
  RoadPrice& price = *mode.price;
  RoadEditing& editing = Editing();

 private:
  RoadEditing& Editing() {
    if (_recordedGates) {
      auto remade = std::make_unique<RoadEditing>(
          roads(), builds(), price, inputController, RoadEditing::Platform{game.frames, game.taskRunner, terms},
          RoadEditing::Collaborators{bundle.analytics, bundle.sounds, tutorial, dialogs, hud, territories,
                                     routeController, game.installer->placementTool(), screens.selection});
      // The screens that reach road editing follow it to the new one before the old one goes.
      screens.routeScreens.SetRoadEditing(remade.get());
      screens.roadModeExit = std::make_unique<shell::RoadEditingModeExit>(*remade);
      screens.windows.SetOtherViews(
          {screens.resourcesHelp.get(), screens.roadModeExit.get(), screens.vehicleChoicePanel.get()});
      mode.editing = std::move(remade);
    }
    return *mode.editing;
  }
};

}  // namespace quorvale::roads::testing
