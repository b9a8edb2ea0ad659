/*
 * Owns the player's vehicles and the movements that drive them, and carries out starting,
 * cancelling, upgrading and speeding up, with saving and loading. A driving vehicle has its
 * source, target and resource set and a MoveController in _moveControllers; StartRoute sets this
 * up and takes the crew from the people count, and DeleteRoute undoes it. Each frame handles taps,
 * then vehicles, then trails. A movement taken off while still in use waits in _finished.
 * Speed-ups belong to a route's three names, not to a vehicle. Loading reads vehicles, speed-ups
 * and statistics before routes resume.
 */
#include "routes/route_controller.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "base/log.h"
#include "base/random.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/garage_build.h"
#include "economy/global_resource.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "economy/storage_build.h"
#include "economy/universal_storage_build.h"
#include "hexmap/hex_helper.h"
#include "platform/frame_loop.h"
#include "platform/preference_store.h"
#include "roads/input_controller.h"
#include "roads/road_controller.h"
#include "routes/harvest_record.h"

namespace quorvale::routes {

namespace {

// Null gives an empty name, so a vehicle without a complete route can be compared and reported
// without checks at the callers.
std::string NameOf(const economy::Build* build) {
  return build ? build->Name() : std::string();
}

std::string NameOf(const economy::Resource* resource) {
  return resource ? resource->Name() : std::string();
}

}  // namespace

RouteController::RouteController(Platform platform, World world, Collaborators collaborators, HarvestList allHarvests,
                                 HarvestLevelTable harvestLevels)
    : _platform(platform),
      _world(world),
      _collaborators(collaborators),
      _allHarvests(std::move(allHarvests)),
      _harvestLevels(std::move(harvestLevels)),
      _recordTexts(platform.localization, world.buildController.RecordTexts()) {
  // Trails are updated after the vehicles have moved in the same frame.
  _frameUpdater = _platform.frameLoop.AddUpdater([this](float deltaTime) {
    HandleTap();
    UpdateVehicles(deltaTime);
    _world.roadController.UpdateTrails(deltaTime);
  });
  _roadUpdated = _world.roadController.RoadUpdated.Connect([this] { OnRoadUpdated(); });
  // The garage is itself a building, so its signal can be connected only once the buildings are
  // loaded, and again after each load.
  _buildsLoaded = _world.buildController.BuildLoaded.Connect([this] { ConnectGarage(); });
  _buildDeleted = _world.buildController.BuildDeleted.Connect([this](economy::Build& build) { OnBuildDeleted(build); });
}

RouteController::~RouteController() = default;

// ---- Vehicles

const Harvest* RouteController::FindCatalogueRecord(std::string_view name) const {
  for (const auto& record : _allHarvests) {
    if (record->Name() == name) {
      return record.get();
    }
  }
  return nullptr;
}

// Matches only a record with exactly one colonist. A type that has none gives null, and larger
// vehicles of the type are reachable by name alone.
const Harvest* RouteController::FindCatalogueRecord(economy::ResourceType type) const {
  for (const auto& record : _allHarvests) {
    if (record->Type() == type && record->Colonists() == 1) {
      return record.get();
    }
  }
  return nullptr;
}

// An unknown name or tier changes nothing: no vehicle, no signal, no save.
void RouteController::AddHarvest(std::string_view name, int32_t harvestTier) {
  const Harvest* record = FindCatalogueRecord(name);
  if (record == nullptr) {
    return;
  }
  // The player's vehicle is a clone, so setting its tier leaves the catalogue record as it was.
  auto harvest = record->Clone(&_harvestLevels);
  harvest->SetTier(harvestTier);
  // A tier the vehicle does not have would drive with no pictures, no price and a level below its first.
  if (harvest->CurrentTier() == nullptr) {
    log::Warn("No {} vehicle of tier {}; nothing granted", record->Name(), harvestTier);
    return;
  }
  // Stays valid after the move on the next line: the list holds pointers, and the vehicle itself
  // does not change its address.
  Harvest& added = *harvest;
  _harvests.push_back(std::move(harvest));
  OnHarvestAdded.Emit(added);
  SaveHarvests();
  _collaborators.services.analytics.HarvestAdded(record->Name(), harvestTier);
}

void RouteController::AddHarvest(economy::ResourceType harvestType, int32_t harvestTier) {
  if (const Harvest* record = FindCatalogueRecord(harvestType)) {
    AddHarvest(record->Name(), harvestTier);
  }
}

// The caller owns the result, which is neither listed among the player's vehicles nor saved. The
// tier is not checked as in AddHarvest, so CurrentTier is null for one that does not exist.
std::unique_ptr<Harvest> RouteController::GetHarvestByTierType(economy::ResourceType harvestType,
                                                               int32_t harvestTier) const {
  const Harvest* record = FindCatalogueRecord(harvestType);
  if (record == nullptr) {
    return nullptr;
  }
  auto harvest = record->Clone(&_harvestLevels);
  harvest->SetTier(harvestTier);
  return harvest;
}

std::vector<Harvest*> RouteController::GetHarvestsByType(economy::ResourceType resourceType) const {
  std::vector<Harvest*> found;
  for (const auto& harvest : _harvests) {
    if (harvest->Type() == resourceType) {
      found.push_back(harvest.get());
    }
  }
  return found;
}

void RouteController::Delete(Harvest& harvest) {
  auto found = std::find_if(_harvests.begin(), _harvests.end(),
                            [&harvest](const auto& owned) { return owned.get() == &harvest; });
  // A vehicle this controller does not own, such as one from GetHarvestByTierType, is left alone.
  if (found == _harvests.end()) {
    return;
  }
  // The movement goes first: it holds the vehicle.
  DeleteRoute(harvest);
  // Listeners see a list without the vehicle while the reference they get is still valid; the
  // vehicle is destroyed when this method returns.
  std::unique_ptr<Harvest> owned = std::move(*found);
  _harvests.erase(found);
  OnHarvestDeleted.Emit(*owned);
  SaveHarvests();
}

// The whole price is checked before anything is taken, so a refusal leaves the storage untouched
// and names all that is missing. With 50 asked and 30 held, the shortfall is 20.
services::CommandResult RouteController::UpgradeHarvest(Harvest& harvest) {
  const HarvestLevel* next = harvest.GetHarvestLevel(harvest.Tier(), harvest.Level() + 1);
  if (next == nullptr) {
    return services::CommandResult::Refused(std::string(REFUSED_MAX_LEVEL));
  }
  economy::StorageBuild* storage = _world.buildController.GetStorage();
  std::vector<services::Shortfall> missing;
  for (const auto& entry : next->Price) {
    if (entry.resource == nullptr) {
      continue;
    }
    // A missing storage or record counts as nothing held.
    const economy::Resource* stock = storage != nullptr ? storage->GetResource(entry.resource->Name()) : nullptr;
    const int32_t held = stock != nullptr ? stock->Count() : 0;
    if (held < entry.count) {
      missing.push_back({entry.resource->Name(), entry.count - held});
    }
  }
  // Without a storage the refusal gives that as its reason, even though the shortfalls are listed
  // as well.
  if (storage == nullptr || !missing.empty()) {
    _collaborators.services.analytics.GarageHarvestUpgradeError();
    _collaborators.alerts.ShowAlert(TERM_CONFIRMATION, TERM_NOT_ENOUGH_IN_STORAGE, TERM_OK_SHOP,
                                    [this] { _collaborators.screens.OpenGarageShop(); });
    return services::CommandResult::Refused(
        std::string(storage == nullptr ? REFUSED_NO_STORAGE : REFUSED_NOT_ENOUGH_RESOURCES), std::move(missing));
  }
  for (const auto& entry : next->Price) {
    if (entry.resource != nullptr) {
      economy::Resource* stock = storage->GetResource(entry.resource->Name());
      stock->SetCount(stock->Count() - entry.count);
    }
  }
  harvest.SetLevel(harvest.Level() + 1);
  _collaborators.services.analytics.GarageHarvestUpgrade(harvest.Name(), harvest.FullLevel());
  return services::CommandResult::Done();
}

void RouteController::EnableHarvestTiers(int32_t profileLevel) {
  for (const auto& record : _allHarvests) {
    // The tier list is shared: ReadHarvests hands the same one to the stored vehicles, so a change
    // here reaches them too.
    if (auto tiers = record->TiersShared()) {
      for (HarvestTier& tier : *tiers) {
        // The level asked for is enough: a tier that needs level 5 is enabled at 5 and disabled at
        // 4.
        tier.Enabled = profileLevel >= tier.ProfileLevel;
      }
    }
  }
}

// ---- Routes

services::CommandResult RouteController::StartRoute(Harvest& harvest, economy::Build& fromBuild,
                                                    economy::Build& toBuild, const economy::Resource& resource,
                                                    bool fromStart) {
  economy::GlobalResource& people = _world.people;
  // Filling the capacity exactly is allowed. With 10 of 12 people busy, a crew of 2 starts, while
  // a crew of 3 is refused with a shortfall of 1.
  if (people.Capacity() < people.Count() + harvest.Colonists()) {
    services::Services& services = _collaborators.services;
    services.toasts.ShowTerm(TERM_NOT_ENOUGH_PEOPLE, services::ToastPosition::Bottom, NOT_ENOUGH_PEOPLE_SECONDS);
    _collaborators.screens.HighlightPeople();
    services.analytics.RouteNotEnoughtPeople(people.Capacity());
    harvest.DeleteRoute();
    // The vehicle choice closes only to make room for the tutorial; once that has been shown, the
    // choice stays open after a refusal.
    if (!services.tutorials.IsShown(services::TutorialType::COLONISTS_FULL)) {
      _collaborators.screens.CloseVehicleChoice();
      services.tutorials.Show(services::TutorialType::COLONISTS_FULL);
    }
    return services::CommandResult::Refused(std::string(REFUSED_NOT_ENOUGH_PEOPLE),
                                            {{std::string(economy::GlobalResource::NAME_PEOPLE),
                                              people.Count() + harvest.Colonists() - people.Capacity()}});
  }
  // The vehicle keeps the catalogue's record: a building's own copy goes when its lists are replaced.
  const economy::Resource* carried = _world.resources.Get(resource.Name());
  if (carried == nullptr) {
    log::Error("StartRoute: {} is not in the resource catalogue", resource.Name());
    return services::CommandResult::Refused(std::string(REFUSED_UNKNOWN_RESOURCE));
  }
  // Crew and route are set before StartMove, which may still fail; the else branch then undoes all
  // four changes.
  people.SetCount(people.Count() + harvest.Colonists());
  harvest.SetFromBuild(&fromBuild);
  harvest.SetToBuild(&toBuild);
  harvest.SetResource(carried);

  auto controller = std::make_unique<MoveController>(*this, harvest);
  MoveController* moving = controller.get();
  // The callback holds the plain pointer because ownership moves to the list below while the
  // object stays where it is. It is stored in the very object it points to, so it does not outlive
  // it.
  moving->OnFinishColonyDelivery = [this, moving] { FinishColonyDelivery(moving->GetHarvest(), *moving); };
  services::CommandResult result = services::CommandResult::Done();
  if (moving->StartMove(fromStart, _platform.random)) {
    _moveControllers.push_back(std::move(controller));
    if (auto* universal = dynamic_cast<economy::UniversalStorageBuild*>(
            _world.buildController.GetBuild(economy::BuildController::NAME_UNI_STORAGE))) {
      universal->OnStartRoute(*carried, fromBuild, toBuild);
    }
    _collaborators.services.analytics.RouteStart(carried->Name(), fromBuild.Name(), toBuild.Name(),
                                                 harvest.FullLevel());
  } else {
    // The movement holds the vehicle, so it is destroyed before the vehicle's route is taken
    // apart.
    controller.reset();
    CreateRoadDialog(fromBuild, toBuild);
    harvest.SetFromBuild(nullptr);
    harvest.SetToBuild(nullptr);
    harvest.SetResource(nullptr);
    people.Remove(harvest.Colonists());
    _collaborators.services.analytics.RouteNotFound(carried->Name(), fromBuild.Name(), toBuild.Name());
    result = services::CommandResult::Refused(std::string(REFUSED_NO_ROAD));
  }
  if (fromStart) {
    _collaborators.screens.ShowRoutes();
  }
  return result;
}

// Refuses a vehicle without a movement. Unlike DeleteRoute, which also serves finished and removed
// routes, this reports the cancellation to the analytics.
services::CommandResult RouteController::CancelRoute(Harvest& harvest) {
  MoveController* controller = FindMoveController(harvest);
  if (controller == nullptr) {
    return services::CommandResult::Refused(std::string(REFUSED_NOT_ON_ROUTE));
  }
  // Reported while the vehicle still knows its route.
  _collaborators.services.analytics.RouteDelete(NameOf(harvest.Resource()), NameOf(harvest.FromBuild()),
                                                NameOf(harvest.ToBuild()), harvest.FullLevel());
  DeleteRoute(controller);
  return services::CommandResult::Done();
}

void RouteController::CreateRoadDialog(economy::Build& from, economy::Build& to) {
  _collaborators.alerts.ShowAlert(TERM_CONFIRMATION, TERM_ROUTE_NOT_FOUND, TERM_ROUTE_NOT_FOUND_OK, [this, &from, &to] {
    _collaborators.screens.CloseVehicleChoice();
    _collaborators.screens.ShowRoadCreation(from, to);
  });
}

void RouteController::DeleteRoute(MoveController* harvestObject) {
  // A movement already taken off returns here, so its crew is given back only once, even if a
  // listener asks again.
  if (harvestObject == nullptr || harvestObject->Removed()) {
    return;
  }
  // Deselecting needs the movement's path and icon, and clears _selectedHarvest before the
  // movement leaves the list.
  if (_selectedHarvest == harvestObject) {
    DeselectHarvest(harvestObject);
  }
  Harvest& harvest = harvestObject->GetHarvest();
  _world.people.Remove(harvest.Colonists());
  auto found = std::find_if(_moveControllers.begin(), _moveControllers.end(),
                            [harvestObject](const auto& owned) { return owned.get() == harvestObject; });
  if (found != _moveControllers.end()) {
    harvestObject->MarkRemoved();
    // Kept alive until the notification below has been raised with it (its listeners may take other vehicles off
    // too), and while the vehicles are being driven (the object may be the one driving) until the drive is over.
    _finished.push_back(std::move(*found));
    _moveControllers.erase(found);
  }
  {
    const FinishedHold hold(*this);
    harvest.DeleteRoute();
    OnDeleteHarvest.Emit(*harvestObject);
  }
  _collaborators.screens.ShowRoutes();
}

// The result tells the caller whether a movement existed; on false the vehicle's own fields were
// not touched.
bool RouteController::DeleteRoute(Harvest& harvest) {
  MoveController* controller = FindMoveController(harvest);
  if (controller == nullptr) {
    return false;
  }
  DeleteRoute(controller);
  return true;
}

MoveController* RouteController::FindMoveController(const Harvest& harvest) const {
  for (const auto& controller : _moveControllers) {
    // Compares addresses, since two vehicles may be alike in name, tier and route.
    if (&controller->GetHarvest() == &harvest) {
      return controller.get();
    }
  }
  return nullptr;
}

// Ends the route for every vehicle on it, not just the one that made the last delivery, and drops
// its speed-up.
void RouteController::FinishColonyDelivery(Harvest& baseHarvest, MoveController& /*moveController*/) {
  // Taken before the loop, because DeleteRoute clears the vehicle's route, and baseHarvest is
  // among those it is called for. The names are copied for the comparisons below.
  const Route route{baseHarvest.Resource(), baseHarvest.FromBuild(), baseHarvest.ToBuild(), std::nullopt};
  const std::string resource = NameOf(route.Resource);
  const std::string from = NameOf(route.FromBuild);
  const std::string to = NameOf(route.ToBuild);
  DeleteRouteSpeed(resource, from, to);
  // Runs backwards because DeleteRoute erases from this list, and its listeners may erase more.
  // The size check covers that: with 5 movements, if the call at index 4 removes three, indexes 3
  // and 2 are skipped and 1 comes next.
  for (std::size_t i = _moveControllers.size(); i-- > 0;) {
    if (i >= _moveControllers.size()) {
      continue;
    }
    MoveController* controller = _moveControllers[i].get();
    const Harvest& harvest = controller->GetHarvest();
    if (harvest.IsOnRoute() && NameOf(harvest.FromBuild()) == from && NameOf(harvest.ToBuild()) == to &&
        NameOf(harvest.Resource()) == resource) {
      DeleteRoute(controller);
    }
  }
  SaveHarvests();
  // Raised after the save, when no vehicle is left on the route.
  RouteComplete.Emit(route);
}

// Lists what is being made for the running routes, leaving out resources without a recipe. Three
// vehicles hauling the same product from one building give a single pair, so its ingredients are
// marked once.
std::vector<std::pair<economy::Build*, const economy::Resource*>> RouteController::GetCurrentResources() const {
  std::vector<std::pair<economy::Build*, const economy::Resource*>> pairs;
  for (const auto& controller : _moveControllers) {
    const Harvest& harvest = controller->GetHarvest();
    const economy::Resource* resource = harvest.Resource();
    if (resource == nullptr || !resource->HasRecipe()) {
      continue;
    }
    const bool listed = std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
      return pair.first == harvest.FromBuild() && pair.second->Name() == resource->Name();
    });
    if (!listed) {
      pairs.emplace_back(harvest.FromBuild(), resource);
    }
  }
  return pairs;
}

// The search runs once for each ordered pair of cells, so A to B and B to A are separate entries.
// Whatever it returns is kept, a missing path included. Don't hold the reference past a road
// update, which clears the cache.
const std::vector<hexmap::Cell>& RouteController::FindRoadPath(hexmap::Cell from, hexmap::Cell to) {
  const auto key = std::make_pair(hexmap::PackCell(from), hexmap::PackCell(to));
  auto found = _pathCache.find(key);
  if (found == _pathCache.end()) {
    found =
        _pathCache.emplace(key, hexmap::HexHelper::RoadPathFinding(from, to, _world.roadController.RoadNeighbours()))
            .first;
  }
  return found->second;
}

void RouteController::OnRoadUpdated() {
  // Cleared before the movements are told, so that a path they ask for is searched on the new
  // roads.
  _pathCache.clear();
  for (const auto& controller : _moveControllers) {
    controller->UpdatePathHandler();
  }
}

// ---- Route speed-ups

RouteSpeed* RouteController::FindRouteSpeed(std::string_view resource, std::string_view from,
                                            std::string_view to) const {
  // The result points into the vector, so it is good only until a speed-up is added or removed.
  for (RouteSpeed& speed : _routeSpeeds) {
    if (speed.ResourceName == resource && speed.FromBuildName == from && speed.ToBuildName == to) {
      return &speed;
    }
  }
  return nullptr;
}

// No match means normal speed, 1.0. Two matches are logged and also give 1.0, rather than picking
// one of them.
float RouteController::LookUpRouteSpeed(std::string_view resource, std::string_view from, std::string_view to) const {
  const RouteSpeed* match = nullptr;
  for (const RouteSpeed& speed : _routeSpeeds) {
    if (speed.ResourceName == resource && speed.FromBuildName == from && speed.ToBuildName == to) {
      if (match != nullptr) {
        log::Error("GetRouteSpeed: more than one speed-up for {} from {} to {}", resource, from, to);
        return 1.0F;
      }
      match = &speed;
    }
  }
  return match ? match->Speed : 1.0F;
}

float RouteController::GetRouteSpeed(const Route& route) const {
  return LookUpRouteSpeed(NameOf(route.Resource), NameOf(route.FromBuild), NameOf(route.ToBuild));
}

float RouteController::GetRouteSpeed(const economy::Resource& resource, const economy::Build& fromBuild,
                                     const economy::Build& toBuild) const {
  return LookUpRouteSpeed(resource.Name(), fromBuild.Name(), toBuild.Name());
}

float RouteController::GetRouteSpeed(const Harvest& harvest) const {
  return LookUpRouteSpeed(NameOf(harvest.Resource()), NameOf(harvest.FromBuild()), NameOf(harvest.ToBuild()));
}

services::CommandResult RouteController::IncRouteSpeed(const Route& route, int32_t price) {
  // Turned down before the balance is touched.
  if (price < 0) {
    log::Error("IncRouteSpeed: a price of {} Banks", price);
    return services::CommandResult::Refused(std::string(REFUSED_BAD_PRICE));
  }
  const std::string resource = NameOf(route.Resource);
  const std::string from = NameOf(route.FromBuild);
  const std::string to = NameOf(route.ToBuild);
  services::HardCurrency& banks = _collaborators.services.hardCurrency;
  // The payment comes first: if it fails, neither the speed-up list nor the count has changed.
  const services::Payment payment = banks.RemoveBanks(price);
  if (!payment) {
    return services::CommandResult::Refused(std::string(REFUSED_NOT_ENOUGH_BANKS),
                                            {{std::string(economy::GlobalResource::NAME_BANKS), payment.missing}});
  }
  RouteSpeed* speed = FindRouteSpeed(resource, from, to);
  if (speed == nullptr) {
    _routeSpeeds.push_back({resource, from, to, 1.0F});
    // Read back after the insertion, which may have moved the vector's entries.
    speed = &_routeSpeeds.back();
  }
  // Counts routes, not steps: only the step that lifts a route from normal speed adds to the
  // count, and later steps on it don't.
  if (speed->Speed <= 1.0F) {
    ++_routeSpeedsCount;
  }
  speed->Speed += ROUTE_SPEED_STEP;
  services::HardItems items;
  items.build = from;
  items.resource = resource;
  items.buildTo = to;
  items.speed = fmt::format("{}", speed->Speed);
  _collaborators.services.analytics.SpendHard("speedup", items, _world.game.ProfileLevel(), price, banks.Banks());
  RouteSpeedsChanged();
  return services::CommandResult::Done();
}

int32_t RouteController::GetRouteSpeedPrice(const Route& route, float curSpeed) const {
  // Free while the speed is at most 1.5 and fewer routes than the default count have been sped up.
  if (curSpeed <= 1.5F && _routeSpeedsCount < ROUTE_SPEEDS_COUNT_DEFAULT) {
    return 0;
  }
  // The price doubles with each half step of speed and grows with the path. At speed 2.0, k is 2;
  // a path of 35 gives 35 / 10 = 3, so the price is 4 * 3 = 12. At 1.5 the same path costs 2 * 3 =
  // 6. A path shorter than 10 rounds down to 0 and costs nothing.
  const auto k = static_cast<int32_t>(2.0F * (curSpeed - 1.0F));
  const int32_t length = GetRouteLength(route) / 10;
  return static_cast<int32_t>(std::pow(2.0, k) * length);
}

int32_t RouteController::GetRouteLength(const Route& route) const {
  const Harvest* first = nullptr;
  if (route.Harvests && !route.Harvests->empty()) {
    first = route.Harvests->front();
  } else {
    // A route record without its vehicle list: its first driving vehicle stands for it.
    for (const auto& controller : _moveControllers) {
      const Harvest& harvest = controller->GetHarvest();
      const Route driven{harvest.Resource(), harvest.FromBuild(), harvest.ToBuild(), std::nullopt};
      if (route.Compare(&driven)) {
        first = &harvest;
        break;
      }
    }
  }
  // A route that no vehicle is driving has no path here, so its length is 0.
  const MoveController* controller = first ? FindMoveController(*first) : nullptr;
  return controller ? controller->PathLength() : 0;
}

// Leaves _routeSpeedsCount as it is, so ending a sped-up route does not bring back a free one. The
// change is announced even if no entry matched.
void RouteController::DeleteRouteSpeed(std::string_view resource, std::string_view from, std::string_view to) {
  auto found = std::find_if(_routeSpeeds.begin(), _routeSpeeds.end(), [&](const RouteSpeed& speed) {
    return speed.ResourceName == resource && speed.FromBuildName == from && speed.ToBuildName == to;
  });
  if (found != _routeSpeeds.end()) {
    _routeSpeeds.erase(found);
  }
  RouteSpeedsChanged();
}

void RouteController::DeleteRouteSpeed(const Harvest& harvest) {
  DeleteRouteSpeed(NameOf(harvest.Resource()), NameOf(harvest.FromBuild()), NameOf(harvest.ToBuild()));
}

void RouteController::DeleteRouteSpeed(const Route& route) {
  DeleteRouteSpeed(NameOf(route.Resource), NameOf(route.FromBuild), NameOf(route.ToBuild));
}

void RouteController::DeleteAllRouteSpeed() {
  _routeSpeeds.clear();
  RouteSpeedsChanged();
}

// The vehicles take their new speeds before the signal, so listeners see both in step.
void RouteController::RouteSpeedsChanged() {
  for (const auto& controller : _moveControllers) {
    controller->SetRouteSpeed();
  }
  OnRouteSpeedsChanged.Emit();
}

// ---- Map interaction

void RouteController::SelectHarvest(MoveController* harvest) {
  if (harvest == nullptr) {
    return;
  }
  // One vehicle is selected at a time, so the former one's route and icon are hidden before the
  // new one is shown.
  if (_selectedHarvest != nullptr) {
    DeselectHarvest(_selectedHarvest);
  }
  _selectedHarvest = harvest;
  Harvest& vehicle = harvest->GetHarvest();
  _collaborators.screens.OpenRoutes(vehicle);
  harvest->ShowResourceIcon();
  _collaborators.services.analytics.HarvestClick(NameOf(vehicle.Resource()), NameOf(vehicle.FromBuild()),
                                                 NameOf(vehicle.ToBuild()), vehicle.FullLevel());
  _collaborators.services.sounds.Play(services::SoundId::Click);
}

void RouteController::DeselectHarvest(MoveController* harvest) {
  if (harvest == nullptr) {
    return;
  }
  _world.roadController.HideRoute(harvest->Path());
  harvest->HideResourceIcon();
  _selectedHarvest = nullptr;
}

void RouteController::HideAllResourceIcons() {
  for (const auto& controller : _moveControllers) {
    controller->HideResourceIcon();
  }
}

void RouteController::ShowRoutes() {
  if (!_world.inputController.Enabled()) {
    return;
  }
  _collaborators.screens.OpenVehicleList([this] {
    SaveHarvests();
    _world.buildController.SaveBuilds();
  });
}

void RouteController::HandleTap() {
  // An exception is logged and stops here, so that a failed tap does not keep the same frame's
  // vehicles and trails from being updated.
  try {
    const platform::Input& input = _world.inputController.input();
    if (input.InterfaceHasFocus() || _world.roadController.RoadMode() || !_world.inputController.Enabled() ||
        !input.PointerPressed()) {
      return;
    }
    if (MoveController* hit = _collaborators.hitTest.HitVehicle(input.PointerPosition())) {
      SelectHarvest(hit);
    }
  } catch (const std::exception& error) {
    log::Error("Vehicle tap failed: {}", error.what());
  }
}

void RouteController::UpdateVehicles(float deltaTime) {
  const double gameTime = _platform.frameLoop.Time();
  _driveOrder.clear();
  // Drives from a copy of the list, because an update may end routes and erase from
  // _moveControllers while the loop runs.
  for (const auto& controller : _moveControllers) {
    _driveOrder.push_back(controller.get());
  }
  // Keeps movements removed during the loop alive, so the Removed check below can still read one
  // that an earlier vehicle took off.
  const FinishedHold hold(*this);
  for (MoveController* controller : _driveOrder) {
    if (!controller->Removed()) {
      controller->Update(deltaTime, gameTime);
    }
  }
}

// ---- Game lifecycle

void RouteController::OnBuildDeleted(const economy::Build& build) {
  for (const auto& harvest : _harvests) {
    if (harvest->FromBuild() != &build && harvest->ToBuild() != &build) {
      continue;
    }
    log::Info("{} leaves the map; the {} on its route stops", build.Name(), harvest->Name());
    // False means that the vehicle names the building but has no movement. Its route is cleared
    // directly, or it would go on pointing at the deleted building.
    if (!DeleteRoute(*harvest)) {
      harvest->DeleteRoute();
    }
  }
}

// Takes down all movements without signals or screen updates, for use just before the vehicles are
// replaced.
void RouteController::StopAllRoutes() {
  _selectedHarvest = nullptr;
  for (const auto& controller : _moveControllers) {
    // Marked even though they leave the list: a drive in progress goes through its own copy and
    // skips what is marked.
    controller->MarkRemoved();
  }
  // With a hold active, a caller further up is still using these objects, so they are parked in
  // _finished. Otherwise the clear below destroys them at once.
  if (_finishedHolds > 0) {
    std::move(_moveControllers.begin(), _moveControllers.end(), std::back_inserter(_finished));
  }
  _moveControllers.clear();
  for (const auto& harvest : _harvests) {
    harvest->SetFromBuild(nullptr);
    harvest->SetToBuild(nullptr);
  }
}

// Gives two vehicles of each of the three names, six in all. A name missing from the catalogue
// costs only its own two.
HarvestList RouteController::StartingHarvests() const {
  HarvestList harvests;
  for (std::string_view name : {Harvest::NAME_LOOSE, Harvest::NAME_SOLID, Harvest::NAME_LIQUID}) {
    const Harvest* record = FindCatalogueRecord(name);
    if (record == nullptr) {
      log::Error("The vehicle catalogue has no {} for the starting vehicles", name);
      continue;
    }
    for (int copy = 0; copy < 2; ++copy) {
      harvests.push_back(record->Clone(&_harvestLevels));
    }
  }
  return harvests;
}

void RouteController::NewGame() {
  // Comes before the list is cleared, because the movements hold references to the vehicles in it.
  StopAllRoutes();
  _harvests.clear();
  _harvests = StartingHarvests();
  // Starting from zero makes the first speed-ups free, see GetRouteSpeedPrice.
  _routeSpeedsCount = 0;
  _stats.Clear();
  SaveHarvests();
}

// The buildings must be loaded before this runs, since a stored route names its ends by their
// positions on the map.
void RouteController::ReadHarvests(std::string_view text) {
  auto stored = ReadStoredHarvests(text);
  if (!stored) {
    // The player keeps the buildings and the level; without vehicles there would be no way on, so the starting
    // vehicles take the place of the unreadable list.
    log::Error("Stored harvests are unreadable; the starting vehicles replace them");
    _harvests = StartingHarvests();
    return;
  }
  auto findBuild = [this](const std::optional<hexmap::Cell>& position) -> economy::Build* {
    if (!position) {
      return nullptr;
    }
    for (const auto& build : _world.buildController.Builds()) {
      if (build->Position() == *position) {
        return build.get();
      }
    }
    return nullptr;
  };
  HarvestList harvests;
  for (const StoredHarvest& entry : *stored) {
    const Harvest* record = FindCatalogueRecord(entry.name);
    if (record == nullptr) {
      log::Warn("Stored harvest {} is not in the vehicle catalogue; skipped", entry.name);
      continue;
    }
    auto harvest = MakeStoredHarvest(entry);
    // Tiers and levels come from the catalogue, not from the stored entry, so changed tables apply
    // to old saves as well.
    harvest->SetTiers(record->TiersShared());
    harvest->SetHarvestLevels(&_harvestLevels);
    economy::Build* from = findBuild(entry.fromBuildPosition);
    economy::Build* to = findBuild(entry.toBuildPosition);
    const economy::Resource* resource = entry.resourceName ? _world.resources.Get(*entry.resourceName) : nullptr;
    // An entry with none of the three is a free vehicle and needs no warning. If one is stored,
    // all three must resolve: with source and resource found but the target gone, all are cleared.
    const bool anyRoute = entry.fromBuildPosition || entry.toBuildPosition || entry.resourceName;
    if (anyRoute && (from == nullptr || to == nullptr || resource == nullptr)) {
      // Half a route would show a vehicle that is neither free nor driving.
      log::Warn("Stored harvest {} has a route that no longer resolves; it becomes free", entry.name);
      from = to = nullptr;
      resource = nullptr;
    }
    harvest->SetFromBuild(from);
    harvest->SetToBuild(to);
    harvest->SetResource(resource);
    harvests.push_back(std::move(harvest));
  }
  _harvests = std::move(harvests);
}

// The order matters. Movements stop before ReadHarvests replaces the vehicles they refer to, and
// speed-ups and statistics are in place before the time away is worked out and the routes resume.
// The signal comes last, when everything is loaded.
void RouteController::LoadHarvests() {
  StopAllRoutes();
  ReadHarvests(_platform.store.GetString(SAVE_KEY, "[]"));
  LoadRouteSpeeds();
  LoadStats();
  CalcPauseRoutes();
  ResumeRoutes();
  _collaborators.screens.LoadScreens();
  OnHarvestLoaded.Emit();
}

std::string RouteController::HarvestsText() const {
  _recordTexts.BeginRecord();
  return _recordTexts.ListText(_harvests);
}

std::string RouteController::RouteSpeedsText() const {
  return routes::RouteSpeedsToText(_routeSpeeds);
}

void RouteController::SaveHarvests() {
  if (_world.game.DisableSave()) {
    return;
  }
  const auto revisionOf = [this](const Harvest* harvest) { return _recordTexts.RecordRevision(*harvest); };
  // Two checks spare the work: the revisions avoid building the text when no vehicle changed, and
  // comparing the text avoids writing one that is already stored.
  if (_recordTexts.BeginRecord() || _saved.Changed(_harvests, revisionOf)) {
    std::string text = HarvestsText();
    if (text != _lastSave) {
      _platform.store.SetString(SAVE_KEY, text);
      _platform.store.Flush();
      _lastSave = std::move(text);
    }
    // Noted even when the text came out the same, so the next call can stop at the revision check.
    _saved.Saved(_harvests, revisionOf);
  }
  // Outside the check above, because speed-ups and statistics can change while the vehicle list
  // stays the same.
  _collaborators.screens.SaveScreens();
  SaveRouteSpeeds();
  SaveStats();
}

void RouteController::SaveStats() {
  // With saving disabled the change mark stays set, so a later save still writes the counts.
  if (_world.game.DisableSave() || !_stats.Changed()) {
    return;
  }
  _platform.store.SetString(ProductionStats::SAVE_KEY, _stats.ToText());
  _platform.store.Flush();
  _stats.MarkSaved();
}

void RouteController::LoadStats() {
  const std::string text = _platform.store.GetString(ProductionStats::SAVE_KEY, "");
  // ReadText keeps the old counts when it fails, so without the reset below those of the previous
  // game would remain.
  if (text.empty() || !_stats.ReadText(text)) {
    // A malformed record is left in the store as it is until the statistics have something new to write.
    _stats = ProductionStats{};
  }
}

void RouteController::SaveRouteSpeeds() {
  if (_world.game.DisableSave()) {
    return;
  }
  std::string text = RouteSpeedsText();
  // Equal text also skips the flush, which matters as SaveHarvests calls this each time.
  if (text == _lastSaveRouteSpeeds) {
    return;
  }
  _platform.store.SetString(SAVE_ROUTE_SPEEDS_KEY, text);
  _platform.store.SetInt(SAVE_ROUTE_SPEEDS_COUNT_KEY, _routeSpeedsCount);
  _platform.store.Flush();
  _lastSaveRouteSpeeds = std::move(text);
}

void RouteController::LoadRouteSpeeds() {
  auto speeds = ReadRouteSpeeds(_platform.store.GetString(SAVE_ROUTE_SPEEDS_KEY, "[]"));
  // An unreadable text leaves no speed-ups, and all routes run at normal speed.
  _routeSpeeds = speeds ? std::move(*speeds) : std::vector<RouteSpeed>{};
  // With no count stored, the default equals the limit in GetRouteSpeedPrice, so no free speed-up
  // is offered.
  _routeSpeedsCount = _platform.store.GetInt(SAVE_ROUTE_SPEEDS_COUNT_KEY, ROUTE_SPEEDS_COUNT_DEFAULT);
}

void RouteController::SetNetworkHarvests(std::string_view harvestsText) {
  // Parsed only to see whether it can be read; the result is dropped and the vehicles in memory
  // stay as they are.
  if (!ReadStoredHarvests(harvestsText)) {
    log::Warn("Downloaded harvests are unreadable; keeping the local vehicles");
    return;
  }
  if (_world.game.DisableSave()) {
    return;
  }
  // The buildings of the downloaded game are not loaded yet: the text goes to the store as it came and the load
  // resolves it. The speed-ups held go with it, as a save of this list would write them.
  _platform.store.SetString(SAVE_KEY, std::string(harvestsText));
  _platform.store.SetString(SAVE_ROUTE_SPEEDS_KEY, RouteSpeedsText());
  _platform.store.SetInt(SAVE_ROUTE_SPEEDS_COUNT_KEY, _routeSpeedsCount);
  // The store now holds a text this controller did not write. Without forgetting what was saved
  // last, a later save of unchanged local vehicles would be taken for already stored and skipped.
  _lastSave.clear();
  _saved.Forget();
  _lastSaveRouteSpeeds.clear();
}

void RouteController::ConnectGarage() {
  // Reset first, so that a load without a garage does not keep the connection to the former one.
  _garageHarvestAdded = {};
  if (economy::GarageBuild* garage = _world.buildController.GetGarage()) {
    _garageHarvestAdded = garage->HarvestAdded.Connect(
        [this](economy::ResourceType type, int tier) { AddHarvest(type, static_cast<int32_t>(tier)); });
  }
}

}  // namespace quorvale::routes
