// The periodic save of a mid-game world: the game's writer (serialize, compare with the last text, write only what
// changed) against a plain writer that stores and flushes every record every time. Both must leave the same store.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "base/json.h"
#include "common/epoch.h"
#include "economy/global_resource.h"
#include "economy/resource.h"
#include "economy/resource_content.h"
#include "economy/resource_json.h"
#include "economy/resource_manager.h"
#include "game/save/game_controller.h"
#include "game/save/saved_world.h"
#include "game/save/stored_record.h"
#include "platform/fs/folder_data_files.h"
#include "platform/runtime/frame_runner.h"
#include "platform/runtime/json_localization.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "platform/testing/fake_game_services.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/zlib/zlib_compression.h"
#include "progression/profile.h"

namespace {

using namespace quorvale;

// Measures what a periodic save costs when nothing, or one resource count, has changed since the
// last one. A Fixture joins a SQLite store in a temporary folder, a GameController and a
// MidGameWorld that supplies the building and vehicle texts. Its compare flag picks the path: true
// goes through the controller's SaveRepeating, false writes each record directly and flushes.
// Before timing, SameResults drives one fixture of each kind through the same deliveries and
// compares the files they leave. Both paths must therefore use the same keys and start from the
// same state.
constexpr int BUILDINGS = 80;
constexpr int SLOTS_PER_BUILDING = 8;
constexpr int VEHICLES = 120;

// A stand-in for the map's controllers with a mid-game amount of state: buildings with their resource slots and a
// fleet of vehicles, serialized the way stored records are.
class MidGameWorld : public game::SavedWorld {
 public:
  // The contents follow from the indices alone, so two worlds built from equal catalogues start
  // out the same. Building 2, slot 3 takes resource 2 * 7 + 3 * 3 = 23, modulo the catalogue size,
  // with count 5. The catalogue must not be empty because of that modulo. The localization and the
  // store are kept by reference and must outlive this object.
  MidGameWorld(const economy::ResourceManager& catalogue, const platform::Localization& localization,
               platform::PreferenceStore& store, bool compare)
      : _localization(localization), _store(store), _compare(compare) {
    const auto& all = catalogue.AllResources();
    for (int b = 0; b < BUILDINGS; ++b) {
      economy::ResourceList slots;
      for (int s = 0; s < SLOTS_PER_BUILDING; ++s) {
        const auto& source = all[static_cast<std::size_t>(b * 7 + s * 3) % all.size()];
        slots.push_back(catalogue.GetByName(source->Name(), (b + s) % 50, true, s % 2 == 0));
      }
      _buildings.push_back(std::move(slots));
    }
  }

  // Moves one unit somewhere, as a delivery would between two saves.
  void Deliver(int step) {
    // As 8 divides 80, a building is always paired with the same slot: steps 3 and 83 both change
    // slot 3 of building 3. Deliveries thus go round 80 of the 640 slots.
    auto& slot =
        _buildings[static_cast<std::size_t>(step) % BUILDINGS][static_cast<std::size_t>(step) % SLOTS_PER_BUILDING];
    // The count wraps to 0 on reaching the capacity, so 49 of 50 is followed by 0. The capacity
    // must not be zero.
    slot->SetCount((slot->Count() + 1) % slot->Capacity());
  }

  std::string BuildsText() const {
    json::Json list = json::Json::array();
    for (int b = 0; b < BUILDINGS; ++b) {
      // nlohmann::json turns a braced list of pairs that start with a string into an object, hence
      // the nested braces. Positions do not repeat: building 20 lands on x = 3, y = 1.
      list.push_back({{"name", "Build" + std::to_string(b)},
                      {"Position", {{"x", b % 17}, {"y", b / 17}, {"z", 0}}},
                      {"Level", b % 6},
                      {"Resources", economy::ToJson(_buildings[static_cast<std::size_t>(b)], _localization)}});
    }
    return json::Dump(list);
  }

  // Built from constants only, so the text is the same on every call. Deliver changes the builds
  // record and never this one.
  std::string HarvestsText() const {
    json::Json list = json::Json::array();
    for (int v = 0; v < VEHICLES; ++v) {
      list.push_back({{"Name", v % 3 == 0 ? "Solid" : "Liquid"},
                      {"Tier", v % 3},
                      {"Level", v % 5},
                      {"Route", {{"From", {{"x", v % 11}, {"y", 2}}}, {"To", {{"x", 3}, {"y", v % 13}}}}}});
    }
    return json::Dump(list);
  }

  void LoadLevels() override {}
  void Load() override {}
  bool HasVehicles() const override { return true; }
  void SavePeriodic() override {
    // Both branches serialize both records in full each time; they differ only in what happens to
    // the finished text.
    if (_compare) {
      _builds.Save(_store, BuildsText());
      _harvests.Save(_store, HarvestsText());
    } else {
      _store.SetString("builds", BuildsText());
      _store.SetString("harvests", HarvestsText());
      _store.Flush();
    }
  }
  void SaveFull() override { SavePeriodic(); }
  void NewGamePurchases() override {}
  void NewGame() override {}
  void FillUpload(game::NetworkSave&) const override {}
  void ApplyNetworkHarvests(const game::NetworkLoad&) override {}
  void OnFocusGained() override {}

 private:
  const platform::Localization& _localization;
  platform::PreferenceStore& _store;
  bool _compare;
  std::vector<economy::ResourceList> _buildings;
  // The two records carry the same keys that the plain branch of SavePeriodic writes, or
  // SameResults would find different key sets. They belong to the world, so each fixture starts
  // with fresh ones.
  game::StoredRecord _builds{"builds"};
  game::StoredRecord _harvests{"harvests"};
};

// One game on its own store in a fresh folder.
struct Fixture {
  // Initialization follows the order of the members below, not of this list: the folder exists
  // before the store opens a file in it, and the data files before the localization and catalogue
  // that read them. The world comes after the controller, so it is attached in the body.
  explicit Fixture(bool compare)
      : folder(MakeFolder()),
        store(platform::SqlitePreferenceStore::Open(folder / "prefs.sqlite")),
        catalogue(economy::ResourceManager::LoadCatalogue(data)),
        controller(game::GameController::Platform{*store, data, localization, frames.scheduler(), frames, compression,
                                                  services},
                   network, profile, std::move(*economy::LoadAuthoredGlobalResources(data))),
        world(*catalogue, localization, *store, compare),
        compare(compare) {
    controller.SetWorld(&world);
  }
  // This body runs before the members are destroyed, so the store is still open when its folder
  // goes. Whatever is to be read from the file must be read while the fixture lives, as
  // SameResults does.
  ~Fixture() { std::filesystem::remove_all(folder); }

  static std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvale_bench_XXXXXX").string();
    // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs a
    // writable buffer, and several fixtures can exist side by side.
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder");
    }
    return pattern;
  }

  // The game's periodic save, or the plain reference that writes and flushes everything.
  void Save() {
    if (compare) {
      controller.SaveRepeating();
      return;
    }
    // The plain path also writes the date and the global resources, because SameResults compares
    // every key in the two stores. SavePeriodic has already flushed its own records, so this path
    // flushes twice per save.
    store->SetInt("last_date", common::Epoch::Current());
    world.SavePeriodic();
    store->SetString("global_resources", controller.GlobalResourcesText());
    store->Flush();
  }

  // Both fixtures start their clocks at the same value and nothing here moves them, so the stored
  // date cannot differ between the two stores.
  platform::testing::ManualClock clock{1'800'000'000'000.0};
  common::Epoch::ScopedClock epoch{clock};
  std::filesystem::path folder;
  std::unique_ptr<platform::SqlitePreferenceStore> store;
  platform::FolderDataFiles data{QUORVALE_SOURCE_DATA};
  platform::JsonLocalization localization{data, {"English"}};
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  platform::ZlibCompression compression;
  platform::testing::FakeGameServices services;
  game::OfflineNetworkManager network;
  progression::Profile profile;
  std::unique_ptr<economy::ResourceManager> catalogue;
  game::GameController controller;
  MidGameWorld world;
  bool compare;
};

// Both writers, run over the same sequence of states, must leave identical stores.
bool SameResults() {
  Fixture game(true);
  Fixture reference(false);
  for (int step = 0; step < 5; ++step) {
    game.world.Deliver(step);
    reference.world.Deliver(step);
    game.Save();
    reference.Save();
    game.Save();  // unchanged: must not alter anything
  }
  // Opening the files a second time compares what was really written to them, not what the live
  // stores may still hold in memory.
  auto reopenedGame = platform::SqlitePreferenceStore::Open(game.folder / "prefs.sqlite");
  auto reopenedReference = platform::SqlitePreferenceStore::Open(reference.folder / "prefs.sqlite");
  if (reopenedGame->Keys() != reopenedReference->Keys()) {
    return false;
  }
  for (const auto& key : reopenedGame->Keys()) {
    if (reopenedGame->Get(key) != reopenedReference->Get(key)) {
      return false;
    }
  }
  // Guards against two stores that agree only because they hold next to nothing.
  return reopenedGame->GetString("builds").size() > 100'000;
}

void BM_SaveRepeating(benchmark::State& state, bool compare, bool changed) {
  // Runs ahead of the timed loop, so its cost is not measured, and on failure the benchmark
  // returns without timing anything.
  if (!SameResults()) {
    state.SkipWithError("the game's writer and the reference left different stores");
    return;
  }
  Fixture fixture(compare);
  // Puts the first write of every record outside the timing, so the unchanged variants start from
  // a store that is already up to date.
  fixture.Save();
  int step = 0;
  for (auto _ : state) {
    if (changed) {
      // The delivery is timed along with the save, but it changes a single count while the save
      // serializes 80 buildings and 120 vehicles.
      fixture.world.Deliver(step++);
    }
    fixture.Save();
  }
  state.counters["buildsBytes"] = static_cast<double>(fixture.store->GetString("builds").size());
}

// The two flags are compare, then changed, so each state is timed once with the game's writer and
// once with the plain one.
BENCHMARK_CAPTURE(BM_SaveRepeating, game_unchanged, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SaveRepeating, reference_unchanged, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SaveRepeating, game_changed, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SaveRepeating, reference_changed, false, true)->Unit(benchmark::kMicrosecond);

}  // namespace
