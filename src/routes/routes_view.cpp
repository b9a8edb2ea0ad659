/*
 * Builds and drives the rows of the vehicle list. Open sorts the given vehicles and hands them one
 * by one to AddRow, which puts each at the front, so the list reads from the highest SortKey down.
 * Rows point at vehicles they do not own, and the controller's signals add or drop rows as
 * vehicles come and go. Prices and levels in a row are copies, so Refresh must run after a change
 * in the storage or a vehicle. Filtering only toggles visibility and leaves the order alone.
 */
#include "routes/routes_view.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/log.h"
#include "economy/build_controller.h"
#include "economy/resource.h"
#include "economy/storage_build.h"
#include "platform/preference_store.h"
#include "roads/input_controller.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"

namespace quorvale::routes {

namespace {

// Works byte by byte; the cast to unsigned char is needed because toupper is undefined for
// negative values other than EOF.
std::string Upper(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

}  // namespace

// Can be called again on the same row: it overwrites everything but the visibility, which belongs
// to the filter.
void RoutesItemView::SetInfo(Harvest& harvest, const std::function<int32_t(const economy::Resource&)>& held,
                             std::string_view levelWord) {
  _harvest = &harvest;
  _levelText = Upper(std::string(levelWord)) + " " + std::to_string(harvest.Level());
  _sprite = harvest.Sprite();
  const HarvestTier* tier = harvest.CurrentTier();
  _tierName = tier != nullptr ? tier->Name : std::string();
  _parking = !harvest.IsOnRoute();
  _person = harvest.Colonists() > 0;
  const HarvestLevel* next = harvest.GetHarvestLevel(harvest.Tier(), harvest.Level() + 1);
  _upgradeVisible = next != nullptr;
  _values.Init(harvest, _upgradeVisible);
  _nextPrice.clear();
  // Starts false at the last level, and a next level with an empty price counts as affordable. One
  // short entry is enough to turn it off: with 60 held of 50 and 5 held of 20, the result is
  // false.
  _affordable = _upgradeVisible;
  if (next != nullptr) {
    for (const auto& entry : next->Price) {
      if (entry.resource == nullptr) {
        continue;
      }
      const int32_t have = held(*entry.resource);
      _nextPrice.push_back({entry.resource, entry.count, have});
      _affordable = _affordable && have >= entry.count;
    }
  }
}

// The match is exact and case-sensitive. The index becomes the enum value, so FILTER_NAMES must
// keep the order of Filter: "Solid" is found at 2, which is Filter::Solid.
std::optional<RoutesView::Filter> RoutesView::FilterNamed(std::string_view name) {
  for (std::size_t i = 0; i < FILTER_NAMES.size(); ++i) {
    if (FILTER_NAMES[i] == name) {
      return static_cast<Filter>(i);
    }
  }
  return std::nullopt;
}

RoutesView::RoutesView(World world, services::Services services, VehicleListHost& host)
    : _world(std::move(world)), _services(services), _host(host) {
  _harvestAdded = _world.routeController.OnHarvestAdded.Connect([this](Harvest& harvest) {
    // A closed list can skip new vehicles because Open rebuilds the rows from scratch.
    if (_open) {
      AddRow(harvest);
      ApplyFilter();
    }
  });
  _harvestDeleted = _world.routeController.OnHarvestDeleted.Connect([this](Harvest& harvest) {
    // Runs while closed too, since Close keeps the rows and their vehicle pointers.
    std::erase_if(_rows, [this, &harvest](const auto& row) {
      if (row->GetHarvest() != &harvest) {
        return false;
      }
      if (_lastUpgraded == row.get()) {
        _lastUpgraded = nullptr;
      }
      return true;
    });
  });
}

RoutesView::~RoutesView() = default;

// The key grows with parking first, then kind, then level. A parked vehicle of a type with value 1
// and full level 3 gets 100 + 100 + 10000 + 3 = 10203, and 203 on a route. Kinds stay in separate
// bands only while full levels are below 100.
int32_t RoutesView::SortKey(const Harvest& harvest) {
  return static_cast<int32_t>(harvest.Type()) * 100 + 100 + (harvest.IsOnRoute() ? 0 : 10000) + harvest.FullLevel();
}

bool RoutesView::Shows(Filter filter, const Harvest& harvest) {
  switch (filter) {
    case Filter::All:
      return true;
    case Filter::Liquid:
      return harvest.Type() == economy::ResourceType::LIQUID;
    case Filter::Solid:
      return harvest.Type() == economy::ResourceType::SOLID;
    case Filter::Loose:
      return harvest.Type() == economy::ResourceType::LOOSE;
    case Filter::Premium:
      // A vehicle with this name also appears under the tab of its own type.
      return harvest.Type() == economy::ResourceType::ALL || harvest.Name() == Harvest::NAME_LIQUID_AUTO;
  }
  return true;
}

bool RoutesView::TutorialHolds() const {
  const services::TutorialTriggers& tutorials = _services.tutorials;
  return tutorials.Active() && tutorials.Type() == services::TutorialType::STORAGE_UPGRADE;
}

int32_t RoutesView::Held(const economy::Resource& resource) const {
  const economy::StorageBuild* storage = _world.buildController.GetStorage();
  // Looked up by name, so the price's resource need not be the storage's own object. No storage or
  // no entry counts as zero.
  const economy::Resource* stock = storage != nullptr ? storage->GetResource(resource.Name()) : nullptr;
  return stock != nullptr ? stock->Count() : 0;
}

void RoutesView::Refresh(RoutesItemView& row) const {
  if (row.GetHarvest() == nullptr) {
    return;
  }
  const std::string level = _world.term ? _world.term(TERM_LEVEL) : std::string(TERM_LEVEL);
  row.SetInfo(
      *row.GetHarvest(), [this](const economy::Resource& resource) { return Held(resource); }, level);
}

void RoutesView::AddRow(Harvest& harvest) {
  auto row = std::make_unique<RoutesItemView>();
  // Binds the vehicle first, because Refresh takes it from the row and returns early without one.
  // The zero stock and empty word are replaced at once.
  row->SetInfo(
      harvest, [](const economy::Resource&) { return 0; }, "");
  Refresh(*row);
  _rows.insert(_rows.begin(), std::move(row));
}

void RoutesView::Open(const std::vector<Harvest*>& harvests, std::function<void()> onUpgrade) {
  _host.CloseOtherWindows();
  _services.analytics.GarageOpen();
  _host.HideMenu();
  _world.inputController.SetEnabled(false);
  _onUpgrade = std::move(onUpgrade);
  _rows.clear();
  _lastUpgraded = nullptr;
  std::vector<Harvest*> ordered;
  for (Harvest* harvest : harvests) {
    if (harvest != nullptr) {
      ordered.push_back(harvest);
    }
  }
  // Ascending here, reversed by the front insertion below; vehicles with equal keys therefore end
  // up in the opposite of their given order.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Harvest* a, const Harvest* b) { return SortKey(*a) < SortKey(*b); });
  for (Harvest* harvest : ordered) {
    AddRow(*harvest);
  }
  _scrollToTop = true;
  // Set directly rather than through SelectFilter, so opening reports no tab click, plays no sound
  // and works during the tutorial's hold.
  _filter = Filter::All;
  ApplyFilter();
  _open = true;
}

void RoutesView::Close() {
  if (!_open || TutorialHolds()) {
    return;
  }
  _open = false;
  _host.ShowMenu();
  _world.inputController.SetEnabled(true);
  _services.analytics.GarageClose();
}

void RoutesView::SelectFilter(Filter filter) {
  if (TutorialHolds()) {
    return;
  }
  _filter = filter;
  ApplyFilter();
  _services.analytics.GarageTabClick(FilterName(filter));
  _services.sounds.Play(services::SoundId::Click);
}

void RoutesView::ApplyFilter() {
  for (const auto& row : _rows) {
    row->SetVisible(row->GetHarvest() != nullptr && Shows(_filter, *row->GetHarvest()));
  }
}

std::vector<RoutesItemView*> RoutesView::VisibleRows() const {
  std::vector<RoutesItemView*> visible;
  for (const auto& row : _rows) {
    if (row->Visible()) {
      visible.push_back(row.get());
    }
  }
  return visible;
}

std::vector<const economy::Resource*> RoutesView::ComponentResources() const {
  std::vector<const economy::Resource*> components;
  if (const economy::StorageBuild* storage = _world.buildController.GetStorage()) {
    for (const economy::Resource* resource : storage->GetComponentResources(true)) {
      components.push_back(resource);
    }
  }
  return components;
}

services::CommandResult RoutesView::OnUpgradeHarvest(RoutesItemView& view) {
  Harvest* harvest = view.GetHarvest();
  if (harvest == nullptr) {
    return services::CommandResult::Refused("NoVehicle");
  }
  services::CommandResult result = _world.routeController.UpgradeHarvest(*harvest);
  if (result) {
    _services.sounds.Play(services::SoundId::HarvestUpgrade);
    _lastUpgraded = &view;
    // The row is not used after this call; the loop below walks whatever rows exist by then.
    if (_onUpgrade) {
      _onUpgrade();
    }
  }
  // The storage changed or the level did: every row's price and state may have.
  for (const auto& row : _rows) {
    Refresh(*row);
  }
  return result;
}

// Takes the front row even if the current tab hides it.
services::CommandResult RoutesView::UpgrageFirstHarvest() {
  if (_rows.empty()) {
    return services::CommandResult::Refused("NoVehicle");
  }
  return OnUpgradeHarvest(*_rows.front());
}

// Only the ad date is stored; the tab and the rows are not.
void RoutesView::Save() {
  _adDate.Save(_world.store);
}

void RoutesView::Load() {
  _adDate.Load(_world.store);
}

}  // namespace quorvale::routes
