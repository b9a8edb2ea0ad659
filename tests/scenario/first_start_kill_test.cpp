// Kills a fresh profile's first start after every one of its store operations and starts the game again on what was
// durable: whatever the moment, the player gets the whole starting world, never a game without its roads.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/epoch.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "game/scenes/alert_presenter.h"
#include "game/scenes/loading_scene.h"
#include "hexmap/road.h"
#include "platform/testing/fake_game_services.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/table_localization.h"
#include "roads/road_controller.h"
#include "routes/route_controller.h"
#include "testing/headless_game.h"
#include "testing/recording_alert_presenter.h"

namespace quorvale::tests {
namespace {

using platform::testing::MemoryPreferenceStore;

// The records a new game writes; the first start stores all of them or none.
const std::vector<std::string> FIRST_START_KEYS = {"FirstRun", "startDate", "global_resources", "profile",
                                                   "builds",   "roads",     "harvests"};

std::string ShippedText(const std::string& name) {
  platform::FolderDataFiles files(QUORVALE_SOURCE_DATA);
  auto text = files.ReadText(name);
  return text ? *text : std::string();
}

struct StartOutcome {
  bool firstRun = false;
  std::vector<std::string> buildNames;
  hexmap::RoadTable roads;
  std::size_t vehicles = 0;
};

// One launch as the desktop makes it: the loading scene, then the main scene, then half a minute of play, which
// takes in the first periodic saves.
StartOutcome Launch(MemoryPreferenceStore& store) {
  StartOutcome outcome;
  // The loading scene records the first start's time, on the same clock the game then plays on.
  platform::testing::ManualClock clock{HeadlessGame::START_UNIX_SECONDS * 1000.0};
  common::Epoch::ScopedClock epochClock{clock};
  platform::testing::FakeGameServices services;
  platform::testing::TableLocalization terms;
  ::quorvale::testing::RecordingAlertPresenter alerts;
  bool mainRequested = false;
  game::LoadingScene loading(
      {store, services, terms, alerts, nullptr, [&](std::string_view) { mainRequested = true; }});
  loading.Start();
  outcome.firstRun = loading.FirstRun();
  EXPECT_TRUE(mainRequested);

  HeadlessGame::Options options;
  options.store = &store;
  HeadlessGame game(std::move(options));
  if (!game.installer) {
    return outcome;
  }
  game.Start();
  game.Play(30.0);
  for (const auto& build : game.installer->buildController().Builds()) {
    outcome.buildNames.push_back(build->Name());
  }
  outcome.roads = game.installer->roadController().RoadNeighbours();
  outcome.vehicles = game.installer->routeController().GetHarvests().size();
  return outcome;
}

// Every cell of `expected`, each with every link it has there.
void ExpectRoadsHold(const hexmap::RoadTable& expected, const hexmap::RoadTable& actual, const std::string& what) {
  int missing = 0;
  for (const auto& [cell, road] : expected) {
    const hexmap::Road* live = actual.Find(cell);
    if (live == nullptr) {
      ++missing;
      continue;
    }
    for (const auto& neighbour : road.Neighbors) {
      if (std::find(live->Neighbors.begin(), live->Neighbors.end(), neighbour) == live->Neighbors.end()) {
        ++missing;
      }
    }
  }
  EXPECT_EQ(missing, 0) << what << ": " << missing << " starting road cells or links are missing";
}

TEST(FirstStartKillTest, EveryKillDuringTheFirstStartRestartsIntoTheWholeStartingWorld) {
  const auto startingRoads = hexmap::RoadTableFromJson(ShippedText("Save/roads"));
  ASSERT_TRUE(startingRoads.has_value());
  ASSERT_FALSE(startingRoads->Empty());

  // An uninterrupted first start counts the points at which a kill can land.
  MemoryPreferenceStore whole;
  const StartOutcome uninterrupted = Launch(whole);
  ASSERT_TRUE(uninterrupted.firstRun);
  ASSERT_EQ(uninterrupted.vehicles, 6U);
  const std::set<std::string> startingBuilds(uninterrupted.buildNames.begin(), uninterrupted.buildNames.end());
  const int operations = whole.Operations();
  ASSERT_GT(operations, 5);

  for (int kill = 0; kill <= operations; ++kill) {
    SCOPED_TRACE("killed after store operation " + std::to_string(kill) + " of " + std::to_string(operations));
    MemoryPreferenceStore store;
    store.KillAfter(kill);
    Launch(store);
    store.SimulateCrash();

    std::vector<std::string> durable;
    for (const auto& key : FIRST_START_KEYS) {
      if (store.HasKey(key)) {
        durable.push_back(key);
      }
    }
    const bool started = !durable.empty();
    EXPECT_TRUE(durable.empty() || durable.size() == FIRST_START_KEYS.size())
        << "the first start is stored in part: " << ::testing::PrintToString(durable);

    const StartOutcome restart = Launch(store);
    EXPECT_EQ(restart.firstRun, !started) << "a first run that stored nothing is still the first run";
    EXPECT_EQ(restart.vehicles, 6U);
    EXPECT_EQ(std::set<std::string>(restart.buildNames.begin(), restart.buildNames.end()), startingBuilds);
    ExpectRoadsHold(*startingRoads, restart.roads, "the restarted game");
    const auto storedRoads = hexmap::RoadTableFromJson(
        store.GetFlushed("roads").has_value() ? std::get<std::string>(*store.GetFlushed("roads")) : std::string("[]"));
    ASSERT_TRUE(storedRoads.has_value());
    ExpectRoadsHold(*startingRoads, *storedRoads, "the roads stored after the restart");
    if (HasFailure()) {
      break;  // one kill point shows the fault; the rest would repeat it
    }
  }
}

}  // namespace
}  // namespace quorvale::tests
