// The periodic save of the game's own world on a real SQLite store: the game's writer (one commit, records skipped
// when no change counter they show moved, buildings and vehicles put together from kept per-object texts) against
// the way the game saved before: a full JSON tree per record, compared with the last text written, one commit per
// record that changed. Both must store the same texts before anything is timed.
//
// Worlds: the shipped map with a few vehicles on routes, and a grown one of 2,000 buildings and 5,000 vehicles.
// States: nothing changed since the last save, one vehicle in a hundred moved (its road time and the stock of both
// its buildings changed), or every building and every vehicle changed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "base/json.h"
#include "base/log.h"
#include "common/epoch.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/resource_json.h"
#include "economy/saved_build.h"
#include "game/save/game_controller.h"
#include "game/wiring/game_installer.h"
#include "platform/fs/folder_data_files.h"
#include "platform/runtime/frame_runner.h"
#include "platform/runtime/json_localization.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "platform/testing/fake_device.h"
#include "platform/testing/fake_game_services.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/zlib/zlib_compression.h"
#include "routes/harvest_record.h"
#include "routes/route_controller.h"
#include "testing/grown_world.h"

namespace {

using namespace quorvale;

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "benchmark check failed: %s\n", what);
    std::abort();
  }
}

std::filesystem::path MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvale_bench_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  return pattern;
}

constexpr std::string_view RECORDS[] = {"builds", "harvests", "routeSpeeds", "global_resources"};

// One game on a store of its own, and beside it the reference's store, both in a fresh folder.
class SaveWorld {
 public:
  SaveWorld(std::size_t buildings, std::size_t vehicles) : folder(MakeFolder()) {
    log::SetLevel(log::Level::Error);
    store = platform::SqlitePreferenceStore::Open(folder / "game.sqlite");
    referenceStore = platform::SqlitePreferenceStore::Open(folder / "reference.sqlite");
    Require(store && referenceStore, "the stores do not open");
    game = game::GameInstaller::Create({*store, data, localization, frames, frames.scheduler(), compression, services,
                                        device, nullptr, nullptr, nullptr, nullptr, nullptr, 20261224});
    Require(game != nullptr, "the shipped content does not load");
    game->gameController().Start();
    tests::GrowWorld(*game, buildings, vehicles);
    Require(game->buildController().Builds().size() >= buildings, "the world did not grow");
  }
  ~SaveWorld() {
    game.reset();
    store.reset();
    referenceStore.reset();
    std::filesystem::remove_all(folder);
  }

  void GameSave() { game->gameController().SaveRepeating(); }

  // The save as it was: every record serialized through a tree, written and committed on its own when its text
  // differs from the last one written.
  void ReferenceSave() {
    const platform::Localization& terms = localization;
    referenceStore->SetInt("last_date", common::Epoch::Current());
    json::Json builds = json::Json::array();
    for (const auto& build : game->buildController().Builds()) {
      builds.push_back(economy::ToJson(*build, terms));
    }
    ReferenceWrite("builds", json::Dump(builds));
    ReferenceWrite("harvests", routes::HarvestsToText(game->routeController().GetHarvests(), terms));
    ReferenceWrite("routeSpeeds", game->routeController().RouteSpeedsText());
    ReferenceWrite("global_resources",
                   json::Dump(economy::ToJson(game->gameController().GlobalResources(), localization)));
  }

  // Both stores hold the same texts, and the game's reached its file.
  bool SameStores() {
    auto reopened = platform::SqlitePreferenceStore::Open(folder / "game.sqlite");
    for (std::string_view key : RECORDS) {
      const std::string text = referenceStore->GetString(key, "<missing>");
      if (text != store->GetString(key, "<none>") || text != reopened->GetString(key, "<none>")) {
        std::fprintf(stderr, "record %s differs between the game and the reference\n", std::string(key).c_str());
        return false;
      }
    }
    return true;
  }

  // What moves between two saves in the state named.
  void Change(std::string_view state, int step) {
    auto& harvests = game->routeController().GetHarvests();
    const std::size_t stride = state == "all" ? 1 : 100;
    for (std::size_t i = static_cast<std::size_t>(step) % stride; i < harvests.size(); i += stride) {
      routes::Harvest& harvest = *harvests[i];
      harvest.SetRoadTime(harvest.RoadTime() + 0.25F);
      for (economy::Build* build : {harvest.FromBuild(), harvest.ToBuild()}) {
        Bump(build);
      }
    }
    if (state == "all") {
      for (const auto& build : game->buildController().Builds()) {
        Bump(build.get());
      }
    }
  }

  std::size_t RecordBytes() const { return store->GetString("harvests").size() + store->GetString("builds").size(); }

 private:
  static void Bump(economy::Build* build) {
    if (build == nullptr) {
      return;
    }
    for (const auto* list : {&build->OutResources(), &build->InResources()}) {
      if (!list->empty() && list->front()) {
        list->front()->SetCount((list->front()->Count() + 1) % 1000);
        return;
      }
    }
    build->SetPoiStatus(build->PoiStatus());
  }

  void ReferenceWrite(std::string_view key, std::string text) {
    std::string& last = _referenceLast[std::string(key)];
    if (text == last) {
      return;
    }
    referenceStore->SetString(key, text);
    referenceStore->Flush();
    last = std::move(text);
  }

 public:
  std::filesystem::path folder;
  platform::testing::ManualClock clock{1'800'000'000'000.0};
  common::Epoch::ScopedClock epoch{clock};
  platform::FolderDataFiles data{QUORVALE_SOURCE_DATA};
  platform::JsonLocalization localization{data, {"English"}};
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  platform::ZlibCompression compression;
  platform::testing::FakeGameServices services;
  platform::testing::FakeDevice device;
  std::unique_ptr<platform::SqlitePreferenceStore> store;
  std::unique_ptr<platform::SqlitePreferenceStore> referenceStore;
  std::unique_ptr<game::GameInstaller> game;

 private:
  std::map<std::string, std::string> _referenceLast;
};

SaveWorld& World(std::string_view name) {
  if (name == "shipped") {
    // The shipped map's buildings as they stand, with two dozen vehicles on routes among them.
    static SaveWorld shipped(0, 24);
    return shipped;
  }
  static SaveWorld large(2000, 5000);
  return large;
}

void BM_Save(benchmark::State& state, bool game, std::string_view stateName, std::string_view worldName) {
  SaveWorld& world = World(worldName);
  // The state's change once, saved by both; then both stores must hold the same texts.
  world.Change(stateName, 0);
  world.GameSave();
  world.ReferenceSave();
  if (!world.SameStores()) {
    state.SkipWithError("the game's writer and the reference stored different texts");
    return;
  }
  int step = 1;
  for (auto _ : state) {
    if (stateName != "unchanged") {
      state.PauseTiming();
      world.Change(stateName, step++);
      state.ResumeTiming();
    }
    if (game) {
      world.GameSave();
    } else {
      world.ReferenceSave();
    }
  }
  // The other writer catches up with the last state; the two must again agree.
  if (game) {
    world.ReferenceSave();
  } else {
    world.GameSave();
  }
  if (!world.SameStores()) {
    state.SkipWithError("the stores differ after the timed saves");
  }
  state.counters["recordBytes"] = static_cast<double>(world.RecordBytes());
}

// The game's two big records put together from its kept texts, without the store: the part of the save that is the
// game's own code rather than SQLite's.
void BM_Records(benchmark::State& state, std::string_view stateName, std::string_view worldName) {
  SaveWorld& world = World(worldName);
  const platform::Localization& terms = world.localization;
  world.Change(stateName, 0);
  if (world.game->routeController().HarvestsText() !=
      routes::HarvestsToText(world.game->routeController().GetHarvests(), terms)) {
    state.SkipWithError("the kept texts differ from the tree's");
    return;
  }
  int step = 1;
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (stateName != "unchanged") {
      state.PauseTiming();
      world.Change(stateName, step++);
      state.ResumeTiming();
    }
    bytes = world.game->buildController().BuildsText().size() + world.game->routeController().HarvestsText().size();
  }
  state.counters["recordBytes"] = static_cast<double>(bytes);
}

void Register() {
  for (std::string_view worldName : {"shipped", "large"}) {
    for (std::string_view stateName : {"unchanged", "one_percent", "all"}) {
      for (bool game : {true, false}) {
        const std::string name =
            std::string(game ? "Game/" : "Reference/") + std::string(stateName) + "/" + std::string(worldName);
        benchmark::RegisterBenchmark(name.c_str(), BM_Save, game, stateName, worldName)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
      const std::string name = "GameRecordsOnly/" + std::string(stateName) + "/" + std::string(worldName);
      benchmark::RegisterBenchmark(name.c_str(), BM_Records, stateName, worldName)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
}

const bool registered = (Register(), true);

}  // namespace
