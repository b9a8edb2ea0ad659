/*
 * Runs a GameController over in-memory fakes to check what it loads at start, what it saves and
 * when, and how it takes a downloaded game or begins a new one. Each test prepares the preference
 * store, calls Make and usually Start, then moves time with Play or raises app events. Results are
 * read back from the store, from the uploads kept by the network fake and from the call list kept
 * by the world fake. The store outlives the controllers, so a second Make in one test acts like a
 * restart over the same saved data.
 */
#include "game/save/game_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "common/epoch.h"
#include "common/string_compressor.h"
#include "economy/global_resource.h"
#include "economy/resource_content.h"
#include "game/save/saved_world.h"
#include "platform/runtime/frame_runner.h"
#include "platform/runtime/json_localization.h"
#include "platform/testing/fake_game_services.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_data_files.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/zlib/zlib_compression.h"
#include "progression/profile.h"
#include "services/analytics_manager.h"
#include "testing/recording_analytics.h"

namespace quorvale::game {
namespace {

using ::testing::ElementsAre;
using Json = nlohmann::ordered_json;

// The People capacity, 12, differs from its default, 10, so a test can tell which of the two was
// kept. The order matters as well: tests read the stored list by index, with People at 0 and Banks
// at 2.
constexpr const char* GLOBALS = R"({"globalResources": [
  {"name": "People", "title": "Resource/People", "type": "SOLID", "defaultCapacity": 10, "capacity": 12},
  {"name": "Electricity", "title": "Resource/Electricity", "type": "LIQUID", "defaultCapacity": 5, "capacity": 5},
  {"name": "Banks", "title": "Resource/Banks", "type": "SOLID", "defaultCapacity": 1000000, "capacity": 1000000}]})";

// Stands in for the server on both sides: a test fills in save before Start to offer a downloaded
// game, and each upload is kept in the order it was made.
class RecordingNetworkManager : public NetworkManager {
 public:
  const std::optional<NetworkLoad>& Save() const override { return save; }
  void UploadSave(NetworkSave record) override { uploads.push_back(std::move(record)); }

  std::optional<NetworkLoad> save;
  std::vector<NetworkSave> uploads;
};

// Records the order in which the game controller drives the world's controllers.
class RecordingWorld : public SavedWorld {
 public:
  void LoadLevels() override { calls.push_back("LoadLevels"); }
  void Load() override { calls.push_back("Load"); }
  // The answer decides how Start goes on: with false the controller begins a new game. NewGame
  // below turns it to true, as the new game brings vehicles with it.
  bool HasVehicles() const override { return hasVehicles; }
  void SavePeriodic() override { calls.push_back("SavePeriodic"); }
  void SaveFull() override { calls.push_back("SaveFull"); }
  void NewGamePurchases() override { calls.push_back("NewGamePurchases"); }
  void NewGame() override {
    calls.push_back("NewGame");
    hasVehicles = true;
  }
  // Writes a marker that a test can find again in the uploaded record. Being const, it cannot add
  // itself to the call list.
  void FillUpload(NetworkSave& record) const override { record.builds = "[\"world\"]"; }
  void ApplyNetworkHarvests(const NetworkLoad&) override { calls.push_back("ApplyNetworkHarvests"); }
  void OnFocusGained() override { calls.push_back("OnFocusGained"); }

  bool hasVehicles = true;
  std::vector<std::string> calls;
};

// The data files added in the constructor are the starting roads and buildings that a new game
// copies into the store. The controller is not built here, so that a test can first put its own
// records into the store.
class GameControllerTest : public ::testing::Test {
 protected:
  static constexpr int32_t START = 1'800'000'000;

  GameControllerTest() {
    dataFiles.Add("Save/roads", R"([{"Key":{"x":1,"y":2,"z":0}}])");
    dataFiles.Add("Save/builds", R"([{"name":"Storage"}])");
    dataFiles.Add("lang/English", R"({"Solid":"Solid","Liquid":"Liquid"})");
  }

  // Builds the new controller before the assignment destroys the previous one, so for a moment
  // both are attached to the same store, frames and profile. A reference returned by an earlier
  // call is dangling afterwards. The check is an EXPECT because a fatal assertion cannot be used
  // in a function that returns a value.
  GameController& Make() {
    auto globals = economy::GlobalResourcesFromText(GLOBALS, "test globals");
    EXPECT_TRUE(globals.has_value());
    controller = std::make_unique<GameController>(
        GameController::Platform{store, dataFiles, localization, frames.scheduler(), frames, compression, gameServices},
        network, profile, std::move(*globals));
    return *controller;
  }

  void Play(double seconds) {
    // Half a second is exact in binary, so the sum does not drift: Play(20.0) makes exactly 40
    // steps.
    const float dt = 0.5F;
    for (double t = 0; t < seconds; t += dt) {
      // The clock moves before the frame, so that a save made during the frame is stamped with the
      // time the frame ends at.
      clock.AdvanceSeconds(dt);
      frames.Step(dt);
    }
  }

  // Needs a controller from Make and a name listed in GLOBALS, since the pointer found is used
  // directly.
  int32_t Count(std::string_view name) { return controller->FindGlobalResource(name)->Count(); }
  int32_t Capacity(std::string_view name) { return controller->FindGlobalResource(name)->Capacity(); }

  platform::testing::ManualClock clock{START * 1000.0};
  common::Epoch::ScopedClock epochClock{clock};
  platform::testing::MemoryPreferenceStore store;
  platform::testing::MemoryDataFiles dataFiles;
  platform::JsonLocalization localization{dataFiles, {"English"}};
  platform::testing::ManualTaskRunner taskRunner;
  platform::FrameRunner frames{taskRunner};
  platform::ZlibCompression compression;
  platform::testing::FakeGameServices gameServices;
  RecordingNetworkManager network;
  progression::Profile profile;
  std::unique_ptr<GameController> controller;
};

TEST_F(GameControllerTest, FirstStartKeepsAuthoredValuesAndStoresThemAtOnce) {
  auto& game = Make();
  bool loaded = false;
  // Connected before Start, because the event is raised while Start is running.
  auto connection = game.OnLoaded.Connect([&] { loaded = true; });
  game.Start();

  EXPECT_TRUE(loaded);
  EXPECT_EQ(Count("Banks"), 0);
  EXPECT_EQ(Capacity("People"), 12);
  EXPECT_EQ(profile.Level(), 1);
  EXPECT_EQ(profile.Experience(), 0);
  // The periodic save runs at once: the stamp and the global resources are durable before the first frame.
  EXPECT_EQ(store.GetInt("last_date"), START);
  // GetFlushed sees only what has reached durable storage, so a value that was merely set would
  // not be found.
  auto stored = store.GetFlushed("global_resources");
  ASSERT_TRUE(stored.has_value());
  auto list = Json::parse(std::get<std::string>(*stored));
  ASSERT_EQ(list.size(), 3U);
  EXPECT_EQ(list[2]["Name"], "Banks");
  EXPECT_EQ(list[2]["Capacity"], 1000000);
  // DefaultCapacity comes first in a global resource's stored entry.
  EXPECT_EQ(list[0].begin().key(), "DefaultCapacity");
}

TEST_F(GameControllerTest, LoadsStoredGlobalResourcesKeepingOnlyTheCurrency) {
  struct Case {
    const char* name;
    const char* stored;
    // -1 means the load left the balance alone. 0 means the list was accepted but had no Banks
    // entry, which counts as an empty balance.
    int32_t banks;
    int32_t peopleCount;
    int32_t peopleCapacity;
    bool logged;
  };
  // In an accepted list only Banks keeps its count: People is stored with 7 and still reads 0,
  // while its capacity of 30 is taken. A resource missing from the list stays at its authored
  // capacity, 12. A wrong type in an entry rejects it whole, so the valid count of 4 beside the
  // capacity "lots" is not taken either.
  const Case cases[] = {
      {"full list", R"([{"Name":"People","Count":7,"Capacity":30},{"Name":"Banks","Count":90,"Capacity":99}])", 90, 0,
       30, false},
      {"no Banks entry", R"([{"Name":"People","Count":7,"Capacity":30}])", 0, 0, 30, false},
      {"unknown names ignored", R"([{"Name":"Gold","Count":7,"Capacity":3},{"Name":"Banks","Count":4,"Capacity":9}])",
       4, 0, 12, false},
      {"empty list keeps authored", "[]", -1, 0, 12, false},
      {"not JSON", "{{{", -1, 0, 12, true},
      {"not a list", R"({"Name":"Banks"})", -1, 0, 12, true},
      {"capacity of the wrong type", R"([{"Name":"Banks","Count":4,"Capacity":"lots"}])", -1, 0, 12, true},
      {"name of the wrong type", R"([{"Name":5,"Count":4,"Capacity":9}])", -1, 0, 12, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.SetString("global_resources", c.stored);
    auto& game = Make();
    // A balance that only a kept authored value would show.
    game.FindGlobalResource("Banks")->SetCount(-1);
    // Begins after Make, so that only lines logged by the load itself are counted.
    log::Capture capture;
    game.LoadGlobalResources();
    EXPECT_EQ(Count("Banks"), c.banks);
    EXPECT_EQ(Count("People"), c.peopleCount);
    EXPECT_EQ(Capacity("People"), c.peopleCapacity);
    EXPECT_EQ(!capture.Lines().empty(), c.logged);
  }
}

TEST_F(GameControllerTest, MalformedProfileReadsAsMissing) {
  // One bad field spoils the whole record: the valid Experience of 5 next to a Level of "three" is
  // dropped too, and 1.5 is refused instead of being rounded.
  const char* cases[] = {"not json", "[]", R"({"Level":"three","Experience":5})", R"({"Experience":1.5})", "null"};
  for (const char* stored : cases) {
    SCOPED_TRACE(stored);
    store.SetString("profile", stored);
    // Values far from a new player's, so that the reset to level 1 and experience 0 can be seen.
    profile.Set(7, 700);
    auto& game = Make();
    log::Capture capture;
    game.LoadProfile();
    EXPECT_EQ(profile.Level(), 1);
    EXPECT_EQ(profile.Experience(), 0);
    EXPECT_FALSE(capture.Lines().empty());
  }
  // A key the controller does not know is no reason to reject the profile.
  store.SetString("profile", R"({"Experience":150,"Level":3,"Unknown":true})");
  Make().LoadProfile();
  EXPECT_EQ(profile.Level(), 3);
  EXPECT_EQ(profile.Experience(), 150);
}

TEST_F(GameControllerTest, PeriodicSaveWritesOnlyWhatChanged) {
  auto& game = Make();
  game.Start();
  // Start flushes on its own, so later flushes are counted from here.
  const int flushesAfterStart = store.FlushCount();

  Play(20.0);  // one periodic save, nothing changed
  EXPECT_EQ(store.FlushCount(), flushesAfterStart);
  // The stamp moves on in the store without costing a flush of its own.
  EXPECT_EQ(store.GetInt("last_date"), START + 20);

  controller->FindGlobalResource("Banks")->SetCount(40);
  Play(20.0);
  EXPECT_EQ(store.FlushCount(), flushesAfterStart + 1);
  auto list = Json::parse(std::get<std::string>(*store.GetFlushed("global_resources")));
  EXPECT_EQ(list[2]["Count"], 40);
}

TEST_F(GameControllerTest, CapacityChangesAreStoredAtOnceAfterStart) {
  auto& game = Make();
  game.Start();
  // No frame is played after this, so the change itself must have caused the flush.
  controller->FindGlobalResource("People")->SetCapacity(44);
  auto list = Json::parse(std::get<std::string>(*store.GetFlushed("global_resources")));
  EXPECT_EQ(list[0]["Capacity"], 44);
}

TEST_F(GameControllerTest, ExperienceChangesStoreTheProfile) {
  auto& game = Make();
  game.Start();
  profile.SetExperience(50);
  auto stored = store.GetFlushed("profile");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(std::get<std::string>(*stored), R"({"Experience":50,"Level":1})");
}

TEST_F(GameControllerTest, FullSavesUploadAtMostEveryThirtySeconds) {
  auto& game = Make();
  game.Start();
  // The first full save uploads at once. The pause 20 seconds later falls inside the 30-second
  // limit and uploads nothing, and the quit at 31 seconds is past it.
  frames.RaiseAppEvent(platform::AppEvent::FocusLost);
  ASSERT_EQ(network.uploads.size(), 1U);
  Play(20.0);
  frames.RaiseAppEvent(platform::AppEvent::Paused);
  EXPECT_EQ(network.uploads.size(), 1U);
  Play(11.0);
  frames.RaiseAppEvent(platform::AppEvent::Quitting);
  EXPECT_EQ(network.uploads.size(), 2U);

  const NetworkSave& record = network.uploads.back();
  EXPECT_EQ(record.deviceId, "-");
  EXPECT_EQ(record.profile, R"({"Experience":0,"Level":1})");
  EXPECT_EQ(record.globalResources, game.GlobalResourcesText());
  auto settings = Json::parse(record.settings);
  EXPECT_EQ(settings.size(), 8U);
  // With no roads yet, the compressed empty graph.
  EXPECT_FALSE(record.roads.empty());
}

TEST_F(GameControllerTest, QuitMakesEverythingDurable) {
  auto& game = Make();
  game.Start();
  Play(5.0);
  profile.Set(2, 60);
  store.SetInt("last_date", 0);  // an unflushed stamp would be lost by a crash
  frames.RaiseAppEvent(platform::AppEvent::Quitting);
  // Drops whatever was set but not flushed, so the values read below are the durable ones.
  store.SimulateCrash();
  EXPECT_EQ(store.GetInt("last_date"), START + 5);
  EXPECT_EQ(store.GetString("profile"), R"({"Experience":60,"Level":2})");
  EXPECT_TRUE(store.HasKey("global_resources"));
}

TEST_F(GameControllerTest, DisableSaveLeavesOnlyTheStamp) {
  auto& game = Make();
  game.SetDisableSave(true);
  game.Start();
  // Each of these two changes would normally be written at once, as the tests above show. Here
  // neither may leave a key behind, and nor may the quit.
  profile.SetExperience(50);
  controller->FindGlobalResource("People")->SetCapacity(44);
  frames.RaiseAppEvent(platform::AppEvent::Quitting);
  EXPECT_THAT(store.Keys(), ElementsAre("last_date"));
}

TEST_F(GameControllerTest, DownloadedGameReplacesTheLocalOneOnlyWhenNewerByMoreThanTenSeconds) {
  // Either side of the limit against a local stamp of 1000: 1010 is exactly ten seconds newer and
  // is ignored, 1011 is applied.
  for (int32_t ahead : {10, 11}) {
    SCOPED_TRACE(ahead);
    // Clears what the previous pass saved, or its stamp and records would take part in this
    // comparison.
    store = {};
    store.SetInt("last_date", 1000);
    NetworkLoad save = NetworkLoad::FromId("abc");
    save.date = 1000 + ahead;
    save.globalResources = R"([{"Name":"Banks","Count":333,"Capacity":5000}])";
    save.profile = R"({"Experience":10,"Level":4})";
    network.save = save;
    log::Capture capture;
    Make().Start();
    const bool applied = ahead == 11;
    EXPECT_EQ(capture.Contains("Set network save"), applied);
    EXPECT_EQ(Count("Banks"), applied ? 333 : 0);
    EXPECT_EQ(profile.Level(), applied ? 4 : 1);
  }
}

TEST_F(GameControllerTest, NetworkSaveWritesItsRecordsIntoTheStore) {
  auto& game = Make();
  NetworkLoad save = NetworkLoad::FromId("abc");
  save.date = START - 100;
  save.builds = R"([{"name":"House"}])";
  save.harvests = R"([{"Name":"Solid"}])";
  // Roads travel compressed but are stored as plain text, so the store must end up with "[1,2]".
  save.roads = common::StringCompressor::CompressString(compression, "[1,2]");
  save.routeSpeedsCount = 3;
  save.subscription = true;
  // The settings arrive as one JSON object and are spread over separate keys of the store.
  save.settings = R"({"Unique_PU":1})";
  save.paidColonists.reset();
  store.SetString("colonists", "[local]");
  store.SetString("production_stats", "{}");
  game.SetNetworkSave(save);

  EXPECT_EQ(store.GetFlushed("builds"), platform::PrefValue(std::string(R"([{"name":"House"}])")));
  EXPECT_EQ(store.GetString("harvests"), R"([{"Name":"Solid"}])");
  EXPECT_EQ(store.GetString("roads"), "[1,2]");
  EXPECT_EQ(store.GetInt("last_date"), START - 100);
  EXPECT_EQ(store.GetInt("routeSpeedsCount"), 3);
  EXPECT_EQ(store.GetInt("Subscription"), 1);
  EXPECT_EQ(store.GetInt("Tutorial"), 1);
  EXPECT_EQ(store.GetInt("TutorialStepsROUTE_SCROLL"), 1);
  EXPECT_EQ(store.GetInt("Unique_PU"), 1);
  // The subscription's reward date is today's, not the record's: no second reward today.
  EXPECT_EQ(store.GetString("SUBSCRIPTION_DAY_REWARD_TIME"), "2027-01-15 08:00:00");
  // A record without colonists leaves the local ones.
  EXPECT_EQ(store.GetString("colonists"), "[local]");
  // The local statistics told of the game replaced.
  EXPECT_FALSE(store.HasKey("production_stats"));
  // The whole record is durable by the time SetNetworkSave returns.
  EXPECT_FALSE(store.HasPendingWrites());
}

TEST_F(GameControllerTest, UndecodableRoadsKeepTheLocalRoads) {
  auto& game = Make();
  store.SetString("roads", "[local]");
  NetworkLoad save = NetworkLoad::FromId("abc");
  // Spaces and "!" are outside the base64 alphabet, so decoding fails before there is anything to
  // decompress.
  save.roads = "not base64 at all!";
  log::Capture capture;
  game.SetNetworkSave(save);
  EXPECT_EQ(store.GetString("roads"), "[local]");
  EXPECT_TRUE(capture.Contains("roads"));
}

TEST_F(GameControllerTest, DownloadedGameThatCannotBeFlushedIsLoggedAndKeptForTheNextFlush) {
  auto& game = Make();
  NetworkLoad save = NetworkLoad::FromId("abc");
  save.builds = "[downloaded]";
  store.SetFlushFails(true);
  log::Capture capture;
  game.SetNetworkSave(save);
  EXPECT_TRUE(capture.Contains("could not be stored"));
  // The failed flush does not discard the values: they stay pending, and the next flush that
  // succeeds writes them.
  EXPECT_TRUE(store.HasPendingWrites());
  store.SetFlushFails(false);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(store.GetString("builds"), "[downloaded]");
}

// An older build flushed each record of a new game on its own; killed after the vehicles and before the roads, it
// left a game that is never started anew and never got its starting roads.
TEST_F(GameControllerTest, StoredGameWithVehiclesButNoRoadsRecordGetsTheStartingRoads) {
  RecordingWorld world;
  store.SetString("harvests", R"([{"name":"Loose"}])");
  store.SetString("builds", "[]");
  ASSERT_TRUE(store.Flush());
  auto& game = Make();
  game.SetWorld(&world);
  log::Capture capture;
  game.Start();

  // The missing NewGame call is the point: the world has vehicles, so the stored game counts as
  // existing and only its roads are filled in.
  EXPECT_THAT(world.calls, ElementsAre("LoadLevels", "Load", "SavePeriodic")) << "the game is kept, not restarted";
  auto roads = store.GetFlushed("roads");
  ASSERT_TRUE(roads.has_value());
  EXPECT_EQ(std::get<std::string>(*roads), R"([{"Key":{"x":1,"y":2,"z":0}}])");
  EXPECT_TRUE(capture.Contains("starting roads"));
  EXPECT_EQ(store.GetString("builds"), "[]") << "buildings come back from the default data at load, not from here";

  // Roads the player has, even none at all, are never replaced.
  store.SetString("roads", "[]");
  // A second controller over the same store plays the part of the next start of the game.
  Make().SetWorld(&world);
  controller->Start();
  EXPECT_EQ(store.GetString("roads"), "[]");
}

TEST_F(GameControllerTest, WorldWithoutVehiclesStartsANewGameInOrder) {
  RecordingWorld world;
  world.hasVehicles = false;
  // A leftover profile and balance that the new game has to discard, so level 5 and 70 Banks must
  // not be seen again.
  store.SetString("profile", R"({"Experience":99,"Level":5})");
  store.SetString("global_resources", R"([{"Name":"Banks","Count":70,"Capacity":80}])");
  auto& game = Make();
  game.SetWorld(&world);
  game.Start();

  // The first Load finds no vehicles, which triggers the new game. The second Load then reads in
  // the records that the new game has written.
  EXPECT_THAT(world.calls, ElementsAre("LoadLevels", "Load", "NewGamePurchases", "NewGame", "Load", "SavePeriodic"));
  EXPECT_EQ(profile.Level(), 1);
  EXPECT_EQ(profile.Experience(), 0);
  EXPECT_EQ(Count("Banks"), 0);
  EXPECT_EQ(Capacity("Banks"), 1000000);
  EXPECT_EQ(store.GetString("roads"), R"([{"Key":{"x":1,"y":2,"z":0}}])");
  EXPECT_EQ(store.GetString("builds"), R"([{"name":"Storage"}])");

  frames.RaiseAppEvent(platform::AppEvent::FocusGained);
  EXPECT_EQ(world.calls.back(), "OnFocusGained");
  frames.RaiseAppEvent(platform::AppEvent::FocusLost);
  EXPECT_EQ(world.calls.back(), "SaveFull");
  EXPECT_EQ(network.uploads.back().builds, "[\"world\"]");
}

TEST_F(GameControllerTest, OnlyANewGameIsReportedAsAStart) {
  // The second pass runs over the store filled by the first, so it is the world without vehicles,
  // not an empty store, that makes it a new game.
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "a stored game" : "a new game");
    quorvale::testing::RecordingAnalyticsSink sink;
    services::AnalyticsManager analytics(store);
    analytics.AddSink(sink);
    RecordingWorld world;
    world.hasVehicles = stored;
    auto& game = Make();
    game.SetWorld(&world);
    game.SetAnalytics(&analytics);
    game.Start();
    EXPECT_EQ(sink.Count("StartGame"), stored ? 0 : 1);
    // Both end with this pass; the controller lives on in the fixture.
    game.SetWorld(nullptr);
    game.SetAnalytics(nullptr);
  }
}

}  // namespace
}  // namespace quorvale::game
