// The stored buildings come back from the preference store and from the server. Whatever the text holds, loading it
// must not crash, and what the game writes from it must load back to the very same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "common/epoch.h"
#include "economy/build_catalogue.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/resource_manager.h"
#include "economy/saved_build.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_data_files.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/table_localization.h"
#include "testing/economy_recorders.h"

namespace {

using namespace quorvale;
using namespace quorvale::economy;

// Everything the runs share: the parsed resources and templates, the in-memory files, the terms
// and the clock. Each controller gets references into it, so it has to outlive them all.
struct World {
  std::unique_ptr<ResourceManager> resources;
  std::unique_ptr<BuildCatalogue> catalogue;
  platform::testing::MemoryDataFiles files;
  platform::testing::TableLocalization terms;
  // Unlimited supplies are timed; a fixed clock keeps every run the same.
  platform::testing::ManualClock clock{1'800'000'000'000.0};
};

// Builds the world on the first call and hands back the same one afterwards, so the fixed texts
// are parsed once rather than for each input. It is never deleted, which keeps the clock given to
// Epoch and the references held by controllers valid until the process ends. Resources come before
// the catalogue, whose parser takes them as an argument.
World& Shared() {
  static World* world = [] {
    log::SetLevel(log::Level::Error);
    auto* w = new World();
    common::Epoch::UseClock(w->clock);
    w->resources = ResourceManager::FromText(R"({"resources": [
        {"name": "Stone", "title": "Resource/Stone", "type": "SOLID"},
        {"name": "Oil", "title": "Resource/Oil", "type": "LIQUID", "infinity": true},
        {"name": "Fuel", "title": "Resource/Fuel", "type": "LIQUID", "recipe": [{"resource": "Oil", "count": 2}]},
        {"name": "Aluminum", "title": "Resource/Aluminum", "type": "SOLID"},
        {"name": "IronConcrete", "title": "Resource/IronConcrete", "type": "SOLID"},
        {"name": "SimpleComponent", "title": "Resource/SimpleComponent", "type": "SOLID", "visible": false},
        {"name": "UniqueComponent", "title": "Resource/UniqueComponent", "type": "SOLID", "visible": false},
        {"name": "ComplexComponent", "title": "Resource/ComplexComponent", "type": "SOLID", "visible": false},
        {"name": "SuperComponent", "title": "Resource/SuperComponent", "type": "SOLID", "visible": false},
        {"name": "AnyResource", "title": "Resource/AnyResource", "type": "SOLID"}]})",
                                             "fuzz catalogue");
    // The text above is fixed, so a refusal means the harness itself is broken; stopping here
    // beats fuzzing with nothing loaded.
    if (!w->resources) {
      std::abort();
    }
    // Templates may only lean on the resources listed above: Storage takes Stone, Refinery gives
    // Fuel and POI rewards Oil. Renaming a resource there means renaming it here.
    w->catalogue = BuildCatalogue::FromText(R"({"builds": [
        {"name": "CentralControl", "kind": "ColonyBuild", "useElectricity": false},
        {"name": "Storage", "kind": "StorageBuild", "inResources": [{"resource": "Stone", "count": 5}]},
        {"name": "StorageLevel", "kind": "StorageLevelBuild"},
        {"name": "House", "kind": "HouseBuild", "colonyLevel": 1, "levelUpResourceIncrease": 2},
        {"name": "Refinery", "kind": "ProductionBuild", "outResources": [{"resource": "Fuel"}]},
        {"name": "UniversalStorage", "kind": "UniversalStorageBuild"},
        {"name": "WaterBridge", "kind": "LevelBuild"},
        {"name": "WaterFactory", "kind": "ColonyBuild"},
        {"name": "POI", "kind": "PoiBuild", "rewards": {"0": [{"resource": "Oil", "count": 3}]}},
        {"name": "Garage", "kind": "GarageBuild"}]})",
                                            "fuzz templates", *w->resources);
    if (!w->catalogue) {
      std::abort();
    }
    const std::string table = R"({"0": [{"Resource": {"Name": "Stone"}, "Count": 5}],
                                  "1": [{"Resource": {"Name": "Oil"}, "Count": 2}]})";
    // Each template except Storage gets the same table, with entries for "0" (5 Stone) and "1" (2
    // Oil).
    for (const char* name : {"CentralControl", "StorageLevel", "House", "Refinery", "UniversalStorage", "WaterBridge",
                             "WaterFactory", "POI", "Garage"}) {
      w->files.Add(std::string("Save/BuildLevels/") + name, table);
    }
    // Reads the tables out of the files, so it has to come after the loop that adds them.
    w->catalogue->LoadLevelTables(w->files);
    w->files.Add("Save/builds", "[]");
    return w;
  }();
  return *world;
}

// Works out the expected save the slow way, turning each building into JSON afresh in the
// controller's order. It uses none of the controller's kept texts, so a stale one shows up as a
// difference.
std::string TreeText(const BuildController& controller, const platform::Localization& terms) {
  json::Json list = json::Json::array();
  for (const auto& build : controller.Builds()) {
    list.push_back(ToJson(*build, terms));
  }
  return json::Dump(list);
}

// Loads `text` as the stored record into a fresh controller and returns what it saves.
std::string LoadAndSave(World& world, GlobalResourceList& globals, std::string_view text) {
  // A new store for each call means the second load sees only the text it is given, plus what the
  // shared globals carry over.
  platform::testing::MemoryPreferenceStore store;
  store.SetString(BuildController::SAVE_KEY, text);
  quorvale::testing::RecordingCollaborators collaborators;
  // The globals go in as Electricity, People, Banks, while the list holds People first; the
  // indexes rely on the order in which the entry point fills it.
  BuildController controller({store, world.files, world.terms}, *world.catalogue, collaborators.Get(),
                             {*globals[1], *globals[0], *globals[2]}, MapContent{{-50, -98, 0}, {-47, -98, 0}},
                             [] { return false; });
  controller.LoadBuilds();
  controller.InitWaterFactory();
  controller.SaveBuilds();
  const std::string saved = store.GetString(BuildController::SAVE_KEY);
  // The save is put together from kept texts; it must be the tree's text, and still be after every building's stock
  // changed behind the kept texts.
  if (saved != TreeText(controller, world.terms)) {
    std::abort();
  }
  // Raises the first non-null input resource of each building by one, say from 5 to 6, without
  // telling the controller. A building that has none stays as it was.
  for (const auto& build : controller.Builds()) {
    for (const auto& resource : build->InResources()) {
      if (resource) {
        resource->SetCount(resource->Count() + 1);
        break;
      }
    }
  }
  controller.SaveBuilds();
  // A save that reused an outdated text would still say 5 where the tree now says 6.
  if (store.GetString(BuildController::SAVE_KEY) != TreeText(controller, world.terms)) {
    std::abort();
  }
  // This copy was taken before the counts were raised, so the caller's second load starts from an
  // undisturbed save.
  return saved;
}

}  // namespace

// Arbitrary input may be tidied up by the first load, so its save is not compared with the input.
// That save is then loaded again and has to come out identical. libFuzzer reports an abort as a
// crash and keeps the input that caused it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& world = Shared();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The global resources are shared by both loads, as a restart shares the stored capacities.
  GlobalResourceList globals;
  // LoadAndSave picks these by index, so the order matters.
  for (const char* name : {"People", "Electricity", "Banks"}) {
    auto global = std::make_unique<GlobalResource>();
    global->SetName(name);
    globals.push_back(std::move(global));
  }
  const std::string written = LoadAndSave(world, globals, text);
  if (LoadAndSave(world, globals, written) != written) {
    std::abort();
  }
  return 0;
}
