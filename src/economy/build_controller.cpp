/*
 * Turns stored or default building records into live buildings on the hex map and keeps roads,
 * views, electricity use and the saved text in step with them. LoadBuilds takes the stored records
 * first, then fills gaps from the default world; both routes clone a catalogue template, copy the
 * record into it and go through ApplyBuild, which connects the level-up handlers. Those handlers
 * redraw the building, open windows and let a growing colony place further buildings. _builds owns
 * the objects, while views and connections are keyed by their raw pointers, so these must go
 * before the building does. SaveBuilds writes the list back when it has changed.
 */
#include "economy/build_controller.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "economy/build.h"
#include "economy/build_catalogue.h"
#include "economy/colony_build.h"
#include "economy/garage_build.h"
#include "economy/global_resource.h"
#include "economy/house_build.h"
#include "economy/level_build.h"
#include "economy/poi_build.h"
#include "economy/power_station_build.h"
#include "economy/production_build.h"
#include "economy/saved_build.h"
#include "economy/storage_build.h"
#include "economy/storage_level_build.h"
#include "platform/camera.h"
#include "platform/data_files.h"
#include "platform/preference_store.h"
#include "platform/tile_map.h"

namespace quorvale::economy {

namespace {

// Views stand just in front of the map.
constexpr float VIEW_Z = -0.1F;
constexpr std::string_view BANKS = "Banks";

// Pins a 64-bit result to the nearest value an int32_t can hold: 3,000,000,000 becomes
// 2,147,483,647 instead of wrapping to a negative number.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Places nothing yet; the map stays empty until LoadBuilds. The catalogue and the three global
// resources are kept as references, so they must outlive the controller.
BuildController::BuildController(Platform platform, const BuildCatalogue& catalogue,
                                 BuildControllerCollaborators collaborators, GlobalResources globalResources,
                                 MapContent map, std::function<bool()> saveDisabled)
    : _platform(platform),
      _allBuilds(catalogue),
      _collaborators(collaborators),
      _commands(platform.localization, collaborators.services, collaborators.profile, globalResources.electricity),
      _resourceElectricity(globalResources.electricity),
      _resourcePeople(globalResources.people),
      _banks(globalResources.banks),
      _map(std::move(map)),
      _saveDisabled(std::move(saveDisabled)),
      _recordTexts(platform.localization) {}

BuildController::~BuildController() {
  // Views first: their callbacks point at the buildings.
  _buildViews.clear();
  _buildConnections.clear();
  _builds.clear();
}

// Adds to whatever is already on the map, so it expects an empty one, as after construction or
// NewGame. The order matters: stored buildings, then missing default ones, and last the links
// between particular buildings, which need both ends placed.
void BuildController::LoadBuilds() {
  _lastDateAdInf = _platform.store.GetInt(SAVE_DATE_AD_INF, 0);
  // With no stored text the list parses as empty, and the whole world then comes from
  // CheckNewBuilds below.
  const std::string text = _platform.store.GetString(SAVE_KEY, "[]");
  std::vector<SavedBuild> records;
  if (auto parsed = json::Parse(text, SAVE_KEY)) {
    records = ReadSavedBuilds(*parsed, SAVE_KEY);
  }
  // Catalogue order puts the central control first, whose level gates every later building.
  std::stable_sort(records.begin(), records.end(), [this](const SavedBuild& a, const SavedBuild& b) {
    return TemplateIndex(a.name) < TemplateIndex(b.name);
  });
  // A record without a template is skipped with a warning, and one refused by ApplyBuild is
  // skipped silently; neither stops the rest from loading.
  for (const auto& record : records) {
    const Build* buildTemplate = FindTemplate(record.name);
    if (buildTemplate == nullptr) {
      log::Warn("Build not found {}", record.name);
      continue;
    }
    auto build = buildTemplate->Clone();
    build->CopyValues(record);
    Build* placed = ApplyBuild(std::move(build), record.positionWorld);
    if (placed == nullptr) {
      continue;
    }
    if (auto* production = dynamic_cast<ProductionBuild*>(placed)) {
      production->CalcCountOutResources();
    }
    if (auto* levelled = dynamic_cast<LevelBuild*>(placed)) {
      // Runs after ApplyBuild has connected the handlers, so a level-up announced from here is
      // acted on like one made in play.
      levelled->CheckLevelUp();
    }
  }

  // Has to follow the stored records, because it decides by name what is still missing; run
  // earlier, it would place default copies of buildings the player already has.
  CheckNewBuilds();

  // Either of the two may have been placed first, so the link waits until both stand. The storage
  // was drawn without it, hence the second SetBuildSprite.
  auto* storage = GetStorage();
  auto* storageLevel = dynamic_cast<StorageLevelBuild*>(GetBuild(NAME_STORAGE_LEVEL));
  if (storage != nullptr && storageLevel != nullptr) {
    storage->SetStorageLevel(storageLevel);
    SetBuildSprite(*storage, nullptr);
  }

  // Connected after the loop, so levels announced while records are being placed do not set off
  // ColonyLevelUp; CheckNewBuilds has already brought in what the current level allows.
  if (auto* centralControl = GetCentralControl()) {
    _buildConnections[centralControl].push_back(
        centralControl->OnLevelUp.Connect([this](int level) { ColonyLevelUp(level); }));
  }

  // Must come after CheckNewBuilds: a bridge deleted in an earlier session is missing by name, so
  // a default record for it would put it back, and this call removes it again.
  SubscribeWaterFactory();
  BuildLoaded.Emit();
}

// Ties the bridge's life to the water factory. A factory already at level 1 has its bridges
// removed at once; otherwise its next level-up plays the hiding animation and removes them when
// that ends. If either building is absent there is nothing to tie.
void BuildController::SubscribeWaterFactory() {
  auto* factory = dynamic_cast<LevelBuild*>(GetBuild(NAME_WATER_FACTORY));
  Build* bridge = GetBuild(NAME_BRIDGE);
  if (factory == nullptr || bridge == nullptr) {
    return;
  }
  if (factory->Level() == 1) {
    DeleteBridges();
    return;
  }
  _buildConnections[factory].push_back(factory->OnLevelUp.Connect([this](int) {
    // Looked up again at the time of the level-up rather than captured, since the bridge seen
    // while subscribing may have been deleted by then.
    Build* liveBridge = GetBuild(NAME_BRIDGE);
    if (liveBridge == nullptr) {
      return;
    }
    auto it = _buildViews.find(liveBridge);
    if (it == _buildViews.end() || !it->second.view) {
      return;
    }
    // The bridge may already be gone when the animation ends (a second level-up started another one).
    it->second.view->HidingAnim([this] { DeleteBridges(); });
  }));
}

void BuildController::DeleteBridges() {
  // A record may hold more than one bridge; each is as obsolete as the first, and one left behind would be written
  // by this save and deleted by the next load.
  while (Build* bridge = GetBuild(NAME_BRIDGE)) {
    // Each call takes the found bridge out of _builds, which is what ends the loop. Passing false
    // leaves the bridge's road in place.
    DeleteBuild(*bridge, false);
  }
}

// Builds the text from the buildings on the map, in placement order. The text cache is mutable, so
// this const method can refill it and then drop entries no longer used.
std::string BuildController::BuildsText() const {
  _recordTexts.BeginRecord();
  std::string text = _recordTexts.ListText(_builds);
  _recordTexts.DropUnused();
  return text;
}

// Avoids work in two steps: unchanged revisions return before any text is made, and a text equal
// to the last one written returns before the store is touched. DeleteBuild and
// AddComponentToStorage can therefore call it freely.
void BuildController::SaveBuilds() {
  if (_saveDisabled && _saveDisabled()) {
    return;
  }
  const auto revisionOf = [this](const Build* build) { return _recordTexts.RecordRevision(*build); };
  if (!_recordTexts.BeginRecord() && !_saved.Changed(_builds, revisionOf)) {
    return;
  }
  std::string text = BuildsText();
  if (text == _lastSave) {
    // The revisions moved but the text came out the same, so they are noted as saved; otherwise
    // every later call would build the text again.
    _saved.Saved(_builds, revisionOf);
    return;
  }
  _platform.store.SetInt(SAVE_DATE_AD_INF, _lastDateAdInf);
  _platform.store.SetString(SAVE_KEY, text);
  // A failed flush leaves the text to be written again at the next save.
  if (_platform.store.Flush()) {
    _lastSave = std::move(text);
    _saved.Saved(_builds, revisionOf);
  }
}

// Views and connections go before the buildings they point at, as in the destructor. The emptied
// list is saved at once; placing the new world is left to the next LoadBuilds.
void BuildController::NewGame() {
  _buildViews.clear();
  _buildConnections.clear();
  _builds.clear();
  _collaborators.views.ClearContainer();
  SaveBuilds();
}

// The one way onto the map for stored, default and newly placed buildings. It takes ownership, and
// a building it refuses is destroyed on return, so callers must use the returned pointer and check
// it for null.
Build* BuildController::ApplyBuild(std::unique_ptr<Build> build, hexmap::WorldPos positionWorld) {
  if (!build) {
    return nullptr;
  }
  const platform::MapCell cell =
      _collaborators.tileMap.WorldToCell({positionWorld.x, positionWorld.y, positionWorld.z});
  build->SetPosition({cell.x, cell.y, cell.z}, positionWorld);
  for (const auto& cell : build->Positions()) {
    _collaborators.roadController.AddObstacle(cell);
  }

  // An open placement tool skips the level gate, and the central control is exempt because it
  // supplies the level being compared. With the colony at level 2, a building that asks for 3 is
  // refused and one that asks for 2 passes.
  if (!_collaborators.placementTool.IsOpen() && build->Name() != NAME_CENTRAL_CONTROL) {
    // Without a central control on the map only the buildings of the first colony level stand.
    const ColonyBuild* centralControl = GetCentralControl();
    const int32_t colonyLevel = centralControl != nullptr ? centralControl->Level() : 0;
    if (colonyLevel < build->ColonyLevel()) {
      return nullptr;
    }
  }

  // Comes before the handlers are connected, so a level cut down to the table's maximum does not
  // play as a level-up.
  if (auto* colony = dynamic_cast<ColonyBuild*>(build.get())) {
    CheckBuildLevel(*colony);
  }

  Build* placed = build.get();
  auto& connections = _buildConnections[placed];
  if (auto* levelled = dynamic_cast<LevelBuild*>(placed)) {
    // The lambdas hold a raw pointer to the building. That works because DeleteBuild drops the
    // connections before it destroys the object.
    connections.push_back(levelled->OnLevelUp.Connect([this, levelled](int) { OnBuildLevelUp(*levelled); }));
    connections.push_back(levelled->OnLevelUpped.Connect(
        [this, levelled](int level) { _collaborators.services.analytics.Progress(levelled->Name(), level); }));
  }
  if (auto* poi = dynamic_cast<PoiBuild*>(placed)) {
    connections.push_back(poi->OnStatusChanged.Connect([this, poi] {
      if (poi->GetStatus() == PoiBuild::Status::Started) {
        OpenBuildDescriptionWindow(*poi);
      }
      if (poi->GetStatus() == PoiBuild::Status::Reward) {
        _collaborators.levelUpWindow.ShowEffect(*poi, false);
      }
    }));
  }

  // Ownership moves into the list here, so `build` is empty from now on and `placed` is used
  // instead. IncreaseGlobalResources sums this list and would miss the newcomer if it ran earlier.
  _builds.push_back(std::move(build));
  SetBuildSprite(*placed, nullptr);
  IncreaseGlobalResources();
  // The water factory gets its road from InitWaterFactory, once the bridge no longer stands in the
  // way.
  if (placed->Name() != NAME_WATER_FACTORY) {
    _collaborators.roadController.CreateRoad(placed->EntrancePosition(), placed->RoadPosition());
  }
  _collaborators.resourceSelection.SelectDefaultResources();
  return placed;
}

// Unhooks the building from everything that refers to it, then announces it, destroys it and
// saves. A building not in the list is ignored, so a repeated request for one still alive does
// nothing.
void BuildController::DeleteBuild(Build& build, bool deleteRoad) {
  auto it = std::find_if(_builds.begin(), _builds.end(), [&build](const auto& b) { return b.get() == &build; });
  if (it == _builds.end()) {
    return;
  }
  // Keep the owner alive to the end: `build` may be the object whose callback is running.
  std::unique_ptr<Build> owned = std::move(*it);
  _builds.erase(it);
  _buildViews.erase(&build);
  _buildConnections.erase(&build);
  // The storage keeps a plain pointer to its level building, which would dangle after the reset
  // below.
  if (auto* storage = GetStorage(); storage != nullptr && storage->StorageLevel() == &build) {
    storage->SetStorageLevel(nullptr);
  }
  for (const auto& cell : build.Positions()) {
    _collaborators.roadController.RemoveObstacle(cell);
  }
  if (deleteRoad) {
    _collaborators.roadController.DeleteRoad(build.EntrancePosition(), build.RoadPosition());
  }
  // Listeners receive a building that is still alive but already gone from GetBuild and the other
  // lookups; they must not keep the reference.
  BuildDeleted.Emit(build);
  owned.reset();
  SaveBuilds();
}

// The list is created before the file is read, so a missing or unreadable file leaves it empty and
// is not tried again.
const std::vector<SavedBuild>& BuildController::ReadDefaultData() const {
  if (!_defaultData) {
    _defaultData = std::make_unique<std::vector<SavedBuild>>();
    auto text = _platform.dataFiles.ReadText(DEFAULT_DATA);
    if (auto parsed = text ? json::Parse(*text, DEFAULT_DATA) : std::nullopt) {
      *_defaultData = ReadSavedBuilds(*parsed, DEFAULT_DATA);
    }
  }
  return *_defaultData;
}

void BuildController::PlaceFromRecord(const Build& buildTemplate, const SavedBuild& record) {
  auto build = buildTemplate.Clone();
  build->CopyValues(record);
  if (auto* placed = ApplyBuild(std::move(build), record.positionWorld)) {
    if (auto* production = dynamic_cast<ProductionBuild*>(placed)) {
      production->CalcCountOutResources();
    }
  }
}

// Goes by name alone: one building of a name on the map is enough to skip every default record of
// that name. Records above the colony's level are turned away by ApplyBuild.
void BuildController::CheckNewBuilds() {
  for (const auto& record : ReadDefaultData()) {
    if (GetBuild(record.name) != nullptr) {
      continue;
    }
    if (const Build* buildTemplate = FindTemplate(record.name)) {
      PlaceFromRecord(*buildTemplate, record);
    }
  }
}

// Places the default buildings whose required level equals the new one exactly: reaching 3 brings
// those that ask for 3, not leftovers that ask for 2. Those are picked up by CheckNewBuilds at the
// next load.
void BuildController::ColonyLevelUp(int level) {
  for (const auto& record : ReadDefaultData()) {
    const Build* buildTemplate = FindTemplate(record.name);
    if (buildTemplate == nullptr || buildTemplate->ColonyLevel() != level) {
      continue;
    }
    // The level is announced again whenever it is assigned; a building is placed once.
    if (GetBuild(record.name) != nullptr) {
      continue;
    }
    PlaceFromRecord(*buildTemplate, record);
    _collaborators.camera.SetPanTarget({record.positionWorld.x, record.positionWorld.y, record.positionWorld.z});
  }
}

// Opens the water factory once the bridge is gone or has reached level 1. Until then its resource
// panel stays hidden and it has no road. OnBuildLevelUp calls this again after either of the two
// levels up.
void BuildController::InitWaterFactory() {
  auto* factory = dynamic_cast<LevelBuild*>(GetBuild(NAME_WATER_FACTORY));
  if (factory == nullptr) {
    return;
  }
  const auto* bridge = dynamic_cast<const LevelBuild*>(GetBuild(NAME_BRIDGE));
  const bool open = bridge == nullptr || bridge->Level() == 1;
  if (auto* panel = FindBuildView(*factory)) {
    panel->SetVisible(open);
  }
  if (!open) {
    return;
  }
  if (!factory->IsBaseBuild()) {
    factory->SetEntrancePosition(_map.waterFactoryEntrance);
  }
  _collaborators.roadController.CreateRoad(factory->EntrancePosition(), _map.waterFactoryRoadEnd);
}

// Recounts electricity use from zero, so it can be called any number of times without counting a
// building twice. Each non-base colony building that uses electricity adds its level: two of them
// at levels 2 and 3 give 5.
void BuildController::IncreaseGlobalResources() {
  _resourceElectricity.SetCount(0);
  for (const auto& build : _builds) {
    const auto* colony = dynamic_cast<const ColonyBuild*>(build.get());
    if (colony != nullptr && !colony->IsBaseBuild() && colony->UseElectricity()) {
      _resourceElectricity.Add(colony->Level());
    }
  }
}

// Cuts a level above the building's table down to the maximum and takes back the capacity the
// extra levels gave. A power station stored at level 7 with a maximum of 5 and an increase of 10
// loses 2 * 10 = 20 electricity capacity, then stands at level 5.
void BuildController::CheckBuildLevel(ColonyBuild& build) {
  const int32_t size = build.GetMaxLevel();
  if (build.Level() <= size) {
    return;
  }
  // A table that failed to load would otherwise take every level the player has built.
  if (size == 0) {
    log::Warn("{} has no level table; keeping its stored level {}", build.Name(), build.Level());
    return;
  }
  // Worked out wide: a stored level comes from outside and may be anything.
  const int64_t excess = static_cast<int64_t>(build.Level()) - size;
  auto lower = [excess](GlobalResource& resource, int32_t increase) {
    resource.SetCapacity(ClampToInt32(static_cast<int64_t>(resource.Capacity()) - increase * excess));
  };
  if (const auto* station = dynamic_cast<const PowerStationBuild*>(&build)) {
    lower(_resourceElectricity, station->LevelUpResourceIncrease());
  } else if (const auto* house = dynamic_cast<const HouseBuild*>(&build)) {
    lower(_resourcePeople, house->LevelUpResourceIncrease());
  }
  build.SetLevel(size);
  _collaborators.profileView.CheckProfileLevel();
}

// Creates the building's view and resource panel on the first call and refreshes them on later
// ones. `onEnd` is handed to the view and may be empty.
void BuildController::SetBuildSprite(Build& build, std::function<void()> onEnd) {
  // References into a std::map survive the insertion of other entries, so this one stays valid if
  // another building is drawn meanwhile.
  auto& views = _buildViews[&build];
  const hexmap::WorldPos world = build.PositionWorld();
  if (!views.view) {
    views.view = _collaborators.views.CreateBuildView({world.x, world.y, VIEW_Z});
    views.view->SetOnClick([this, &build] { OpenBuildDescriptionWindow(build); });
  }
  views.view->SetBuild(build, false, std::move(onEnd));
  views.view->SetSortIndex(build.SortingIndex());

  float height = build.ResourcesViewOffsetY();
  if (auto metrics = _collaborators.views.GetSpriteMetrics(build.GetSprite()); metrics && metrics->pixelsPerUnit > 0) {
    // The panel sits above the sprite's top edge, measured from the pivot. A sprite 200 pixels
    // high with its pivot at 50, an offset of 10 and 100 pixels per unit gives (200 - 50 + 10) /
    // 100 = 1.6 units.
    height = (metrics->heightPixels - metrics->pivotYPixels + build.ResourcesViewOffsetY()) / metrics->pixelsPerUnit;
  }
  const hexmap::WorldPos panelPosition{world.x, world.y + height, VIEW_Z};
  // A new sprite can have another height, so an existing panel is moved; its handlers still refer
  // to the same building and are kept.
  if (views.panel) {
    views.panel->SetPosition(panelPosition);
    return;
  }
  views.panel = _collaborators.views.CreateBuildResourcesView(panelPosition);
  BuildResourcesView* panel = views.panel.get();
  auto& selection = _collaborators.resourceSelection;
  BuildResourcesHandlers handlers;
  handlers.onSelect = [&selection, panel](Resource& res) { selection.SelectBuildResource(*panel, res); };
  handlers.onLevelUp = [this](LevelBuild& levelled) { return _commands.LevelUp(levelled); };
  handlers.onBuy = [this, &selection, &build](Resource& res) {
    services::CommandResult result = _commands.BuyResource(build, res);
    // The selection hears of the purchase when it went through; a refusal goes back to the panel
    // unchanged.
    if (result) {
      selection.ResourceBought(build, res);
    }
    return result;
  };
  handlers.onBuyInfinity = [&selection, &build](Resource& res) { selection.BuyResourceInfinity(build, res); };
  handlers.onBuyAd = [&selection, &build](Resource& res) { selection.BuyAdResource(build, res); };
  handlers.onDelete = [this, &build] { DeleteBuild(build, true); };
  panel->Init(build, std::move(handlers));
}

// Shows a level-up that has already happened. Points of interest are just redrawn, as their
// windows follow from OnStatusChanged; for the rest, input is turned off and the remaining steps
// wait in the sprite's end callback.
void BuildController::OnBuildLevelUp(LevelBuild& build) {
  if (dynamic_cast<PoiBuild*>(&build) != nullptr) {
    SetBuildSprite(build, nullptr);
    return;
  }
  _collaborators.input.SetEnabled(false);
  _collaborators.resourceSelection.HideAllResources();
  SetBuildSprite(build, [this, &build] {
    _collaborators.levelUpWindow.SetBuild(&build);
    _collaborators.levelUpWindow.Open();
    if (dynamic_cast<ColonyBuild*>(&build) != nullptr) {
      IncreaseGlobalResources();
    }
    if (dynamic_cast<StorageLevelBuild*>(&build) != nullptr) {
      if (auto* storage = GetStorage()) {
        SetBuildSprite(*storage, nullptr);
      }
    }
    if (build.Name() == NAME_BRIDGE || build.Name() == NAME_WATER_FACTORY) {
      InitWaterFactory();
    }
    // Emitted last, so listeners find electricity, the storage sprite and the water factory's road
    // already brought up to date.
    BuildLevelUp.Emit(build);
  });
}

// Names need not be unique; the building placed first wins. The pointer is borrowed and holds
// until that building is deleted or the map is cleared.
Build* BuildController::GetBuild(std::string_view buildName) const {
  for (const auto& build : _builds) {
    if (build->Name() == buildName) {
      return build.get();
    }
  }
  return nullptr;
}

// A dynamic_cast of null yields null, so this and the getters below answer null both when the
// building is absent and when it is of another type.
ColonyBuild* BuildController::GetCentralControl() const {
  return dynamic_cast<ColonyBuild*>(GetBuild(NAME_CENTRAL_CONTROL));
}

StorageBuild* BuildController::GetStorage() const {
  return dynamic_cast<StorageBuild*>(GetBuild(NAME_STORAGE));
}

GarageBuild* BuildController::GetGarage() const {
  return dynamic_cast<GarageBuild*>(GetBuild(NAME_GARAGE));
}

ColonyBuild* BuildController::GetExplorationLab() const {
  return dynamic_cast<ColonyBuild*>(GetBuild(NAME_EXPLORATION_LAB));
}

Build* BuildController::FindBuildByPosition(hexmap::Cell pos) const {
  for (const auto& build : _builds) {
    if (build->IsInBuild(pos)) {
      return build.get();
    }
  }
  return nullptr;
}

Build* BuildController::FindBuildByRoadPosition(hexmap::Cell pos) const {
  for (const auto& build : _builds) {
    if (build->RoadPosition() == pos) {
      return build.get();
    }
  }
  return nullptr;
}

// Matches by cell, not by identity, so a separate object at the same position finds its placed
// counterpart.
Build* BuildController::FindBuild(const Build* build) const {
  if (build == nullptr) {
    return nullptr;
  }
  for (const auto& placed : _builds) {
    if (placed->Position() == build->Position()) {
      return placed.get();
    }
  }
  return nullptr;
}

bool BuildController::IsBuildRoad(hexmap::Cell tile) const {
  return std::any_of(_builds.begin(), _builds.end(), [tile](const auto& build) {
    return build->RoadPosition() == tile || build->EntrancePosition() == tile;
  });
}

BuildResourcesView* BuildController::FindBuildView(const Build& build) const {
  auto it = _buildViews.find(&build);
  return it != _buildViews.end() ? it->second.panel.get() : nullptr;
}

BuildResourcesView* BuildController::FindBuildView(std::string_view buildName) const {
  const Build* build = GetBuild(buildName);
  return build != nullptr ? FindBuildView(*build) : nullptr;
}

hexmap::WorldPos BuildController::GetWorldPos(hexmap::Cell cellPos) const {
  const platform::MapPoint point = _collaborators.tileMap.CellToWorld({cellPos.x, cellPos.y, cellPos.z});
  return {point.x, point.y, point.z};
}

// Adds nothing when there is no storage or it has no entry of that name. The save is requested
// either way and ends early if nothing changed.
void BuildController::AddComponentToStorage(std::string_view componentName, int32_t count) {
  if (auto* storage = GetStorage()) {
    if (Resource* entry = storage->GetResource(componentName)) {
      // Not capacity-limited, but a count must not wrap around.
      entry->SetCount(ClampToInt32(static_cast<int64_t>(entry->Count()) + count));
    }
  }
  SaveBuilds();
}

// Banks go to the global resource; every other name is taken as a component of the storage.
void BuildController::AddBonus(std::string_view bonusName, int32_t count) {
  if (bonusName == BANKS) {
    _banks.Add(count);
  } else {
    AddComponentToStorage(bonusName, count);
  }
}

// Opens the level-up window on the garage without a level-up, and does nothing while no garage is
// placed.
void BuildController::ShowGarageChooseView() {
  if (auto* garage = GetGarage()) {
    _collaborators.levelUpWindow.SetBuild(garage);
    _collaborators.levelUpWindow.Open();
  }
}

void BuildController::OpenBuildDescriptionWindow(Build& build) {
  if (build.Name() == NAME_BRIDGE) {
    return;
  }
  _collaborators.descriptionWindows.Open(build);
}

const Build* BuildController::FindTemplate(std::string_view name) const {
  return _allBuilds.Find(name);
}

int BuildController::TemplateIndex(std::string_view name) const {
  return _allBuilds.IndexOf(name);
}

}  // namespace quorvale::economy
