/*
 * Turns a tap on a building's resource panel into a selection, and a second tap on another
 * building's panel into an offered route. Wire supplies the world, and until then there are no
 * panels to act on. SelectBuildResource decides between clearing, offering a route and Select,
 * which stores a copy of the record with its panel and marks the other panels.
 * SelectDefaultResources undoes that and puts back the marks of running routes. Vehicle choices
 * and advertisement rewards arrive later through callbacks, so those carry names and look the
 * buildings up again.
 */
#include "routes/resource_selection_screen.h"

#include <algorithm>

#include "base/log.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/build_resources_item.h"
#include "economy/build_resources_panel.h"
#include "economy/map_build_views.h"
#include "economy/resource.h"
#include "economy/universal_storage_build.h"
#include "platform/camera.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "roads/input_controller.h"
#include "roads/road_controller.h"
#include "routes/harvest.h"
#include "routes/resource_purchase.h"
#include "routes/route_controller.h"
#include "services/analytics.h"
#include "services/sounds.h"

namespace quorvale::routes {

namespace {

// A copy that outlives the building's list and keeps the side it was tapped on.
std::unique_ptr<economy::Resource> Snapshot(const economy::Resource& res) {
  auto copy = res.Copy();
  copy->SetInResource(res.InResource());
  return copy;
}

// Null when no building has the name and when the one found is of another type; callers check for
// both at once.
economy::UniversalStorageBuild* UniversalStorage(const economy::BuildController& builds) {
  return dynamic_cast<economy::UniversalStorageBuild*>(builds.GetBuild(economy::BuildController::NAME_UNI_STORAGE));
}

}  // namespace

ResourceSelectionScreen::ResourceSelectionScreen(Collaborators collaborators) : _collaborators(collaborators) {
  // The screen listens to its own signals, so the universal storage follows a selection whether
  // Select emitted it or the route branch of SelectBuildResource did.
  _connections.push_back(onSelectResource.Connect(
      [this](const economy::Resource& res, economy::Build& build) { OnSelectResource(res, build); }));
  _connections.push_back(onDeselectResource.Connect([this](const economy::Resource& res) { OnDeselectResource(res); }));
}

ResourceSelectionScreen::~ResourceSelectionScreen() = default;

void ResourceSelectionScreen::Wire(World world) {
  _world = std::make_unique<World>(world);
  // A vehicle leaving its route changes which ingredients count as in use, so the resting display
  // is drawn again. With a selection open this is skipped, since SelectDefaultResources would drop
  // the selection.
  _connections.push_back(_world->routeController.OnDeleteHarvest.Connect([this](MoveController&) {
    if (!_selectedResource) {
      SelectDefaultResources();
    }
  }));
  _updater = _world->routeController.GetFrameLoop().AddUpdater([this](float) { Update(); });
}

// Built anew on each call from the buildings that exist now, so a pointer found in it belongs to a
// live panel. Buildings whose view is not a resources panel are left out.
std::vector<economy::BuildResourcesPanel*> ResourceSelectionScreen::Panels() const {
  std::vector<economy::BuildResourcesPanel*> panels;
  if (!_world) {
    return panels;
  }
  for (const auto& build : _world->buildController.Builds()) {
    if (auto* panel = PanelOf(*build)) {
      panels.push_back(panel);
    }
  }
  return panels;
}

// Null before Wire, for a building without a view and for one whose view is of another type.
economy::BuildResourcesPanel* ResourceSelectionScreen::PanelOf(const economy::Build& build) const {
  return _world ? dynamic_cast<economy::BuildResourcesPanel*>(_world->buildController.FindBuildView(build)) : nullptr;
}

economy::BuildResourcesPanel* ResourceSelectionScreen::SelectedBuildResView() const {
  // The selected building may have left the map since.
  const auto panels = Panels();
  // The stored pointer is only compared, not followed, because the panel behind it may already be
  // destroyed.
  return std::find(panels.begin(), panels.end(), _selectedBuildResView) != panels.end() ? _selectedBuildResView
                                                                                        : nullptr;
}

void ResourceSelectionScreen::Update() {
  if (!_world || !_world->input.Click() || _world->input.input().InterfaceHasFocus()) {
    return;
  }
  if (_world->views != nullptr) {
    // Names are hidden on each click on the map, even when road mode or a closed territory gate
    // keeps the picture below from being hit.
    _world->views->HideNames();
    if (!_world->roadController.RoadMode() && _collaborators.territories.IsOpen()) {
      const auto world = _world->input.camera().ScreenToWorld(_world->input.input().PointerPosition());
      if (economy::MapBuildView* hit = _world->views->HitView({world[0], world[1], 0})) {
        hit->Click();
        _collaborators.sounds.Play(services::SoundId::Click);
      }
    }
  }
  // Reached whether or not a picture was hit: any click on the map outside the interface ends the
  // selection.
  if (_selectedResource) {
    _world->hud.Disactivate();
    SelectDefaultResources();
  }
}

// Tests three cases in order. The selected resource tapped again on its own panel clears the
// selection, a tap on another panel offers a route, and anything else selects afresh. With wood
// selected on panel A, wood on A clears, wood on B offers a route and stone on A replaces wood. If
// the selected panel has left the map, SelectedBuildResView gives null and the tap is a fresh
// selection.
void ResourceSelectionScreen::SelectBuildResource(economy::BuildResourcesView& view, economy::Resource& res) {
  if (!_world || !_world->input.Enabled() || !_collaborators.territories.IsOpen()) {
    return;
  }
  auto* panel = dynamic_cast<economy::BuildResourcesPanel*>(&view);
  if (panel == nullptr || panel->GetBuild() == nullptr) {
    log::Warn("SelectBuildResource: {} is not on a building panel", res.Name());
    return;
  }
  economy::BuildResourcesPanel* selectedPanel = SelectedBuildResView();
  if (_selectedResource && selectedPanel == panel && res.Name() == _selectedResource->Name()) {
    _world->hud.Disactivate();
    SelectDefaultResources();
    _collaborators.sounds.Play(services::SoundId::Click);
    return;
  }
  if (_selectedResource && selectedPanel != nullptr && selectedPanel != panel) {
    // The tapped record may go with a rebuilt list while the route opens.
    const auto tapped = Snapshot(res);
    economy::Build& here = *panel->GetBuild();
    economy::Build& there = *selectedPanel->GetBuild();
    // The tapped side sets the direction. An input receives, so the goods come from the selected
    // building; an output gives, so they go to it. With A selected, tapping an input of B makes
    // the route A to B, and tapping an output of B makes it B to A.
    economy::Build& from = tapped->InResource() ? there : here;
    economy::Build& to = tapped->InResource() ? here : there;
    OpenRoutes(*tapped, from, to, nullptr);
    // The wildcard selection names no real resource, so the tapped record stands in for it:
    // listeners hear of it, and the selected panel marks it on the input side.
    if (_selectedResource->Name() == ANY_RESOURCE) {
      onSelectResource.Emit(*tapped, here);
      selectedPanel->Select(*tapped, true, 0, false);
    }
    // The selection itself stays: the callback made in OpenRoutes clears it once a vehicle is
    // picked.
    _collaborators.borderPointers.RemoveBorderResources();
    _collaborators.analytics.RoutesOpen(tapped->Name(), there.Name(), here.Name());
    _collaborators.sounds.Play(services::SoundId::BuildResourceClick);
    return;
  }
  Select(*panel, res);
  _collaborators.sounds.Play(services::SoundId::BuildResourceClick);
}

// The caller must have checked the world and the panel's building, as both are used here without a
// test.
void ResourceSelectionScreen::Select(economy::BuildResourcesPanel& panel, const economy::Resource& tappedRes) {
  _selectedResource = Snapshot(tappedRes);
  _selectedBuildResView = &panel;
  // Everything below reads the stored copy, not the caller's record.
  const economy::Resource& res = *_selectedResource;
  economy::Build& build = *panel.GetBuild();
  _world->hud.Activate(panel, res);
  // The old marks go before the listeners and the loops below set new ones; wiping later would
  // erase those.
  HideAllResources();
  onSelectResource.Emit(res, build);

  auto& pointers = _collaborators.borderPointers;
  const bool universal = dynamic_cast<economy::UniversalStorageBuild*>(&build) != nullptr;
  const auto panels = Panels();
  // The wildcard can stand for any output, so every output of the other buildings is marked. No
  // border pointers are added in this case.
  if (universal && res.Name() == ANY_RESOURCE) {
    for (economy::BuildResourcesPanel* other : panels) {
      if (other == &panel) {
        continue;
      }
      for (const auto& output : other->GetBuild()->OutResources()) {
        if (output) {
          other->Select(*output, false, 0, true);
        }
      }
    }
    panel.Select(res, false, 0, false);
    return;
  }
  for (economy::BuildResourcesPanel* other : panels) {
    if (other == &panel) {
      continue;
    }
    // The opposite side is asked for: a selected output looks for inputs elsewhere, a selected
    // input for outputs. A panel that returns no item gets no pointer.
    if (economy::BuildResourcesItem* item = other->Select(res, !res.InResource(), 0, true)) {
      pointers.AddBorderResource(*item);
    }
  }
  // An output with a recipe also shows its supply: the building's own inputs with the amounts
  // needed, and the outputs of all panels, this one included, that can provide them.
  if (!res.InResource() && !universal) {
    if (auto recipe = res.Recipe()) {
      for (const auto& [ingredient, amount] : *recipe) {
        panel.Select(*ingredient, true, amount, false);
        for (economy::BuildResourcesPanel* any : panels) {
          any->Select(*ingredient, false, 0, true);
        }
      }
    }
  }
  if (economy::BuildResourcesItem* own = panel.Select(res, res.InResource(), 0, false)) {
    pointers.AddBorderResource(*own);
  }
  // With the tapped item's own pointer counted, a total of one means that no other panel matched.
  // Interface items of the same name are then pointed at.
  if (pointers.Count() <= 1) {
    for (economy::BuildResourcesItem* item : staticBorderResources) {
      if (item != nullptr && item->GetResource() != nullptr && item->GetResource()->Name() == res.Name()) {
        pointers.AddBorderResource(*item);
      }
    }
  }
}

void ResourceSelectionScreen::ClearSelection() {
  _selectedResource.reset();
  _selectedBuildResView = nullptr;
}

// Does nothing in road mode, where the selection is kept. Otherwise the panels' defaults are set
// first and the ingredients of running routes marked on top, since the defaults would wipe marks
// made earlier.
void ResourceSelectionScreen::SelectDefaultResources() {
  if (!_world || _world->roadController.RoadMode()) {
    return;
  }
  _collaborators.borderPointers.RemoveBorderResources();
  if (_selectedResource) {
    // Kept alive through the listeners.
    std::unique_ptr<economy::Resource> deselected = std::move(_selectedResource);
    // The member is already null here, so a listener asking for the selection finds none, and one
    // that calls back into this method does not raise the signal twice.
    onDeselectResource.Emit(*deselected);
  }
  for (economy::BuildResourcesPanel* panel : Panels()) {
    panel->SelectDefault();
  }
  ClearSelection();
  for (const auto& [build, resource] : _world->routeController.GetCurrentResources()) {
    if (build == nullptr || resource == nullptr || dynamic_cast<economy::UniversalStorageBuild*>(build) != nullptr) {
      continue;
    }
    economy::BuildResourcesPanel* panel = PanelOf(*build);
    auto recipe = resource->Recipe();
    if (panel == nullptr || !recipe) {
      continue;
    }
    for (const auto& [ingredient, amount] : *recipe) {
      panel->Select(*ingredient, true, amount, false);
    }
  }
  // Raised even if nothing was selected, and last, so listeners see the finished display.
  onDeselectAllResources.Emit();
}

// Wipes the marks but keeps the stored selection, which Select relies on: it stores the selection
// before calling this.
void ResourceSelectionScreen::HideAllResources() {
  _collaborators.borderPointers.RemoveBorderResources();
  for (economy::BuildResourcesPanel* panel : Panels()) {
    panel->DeselectAll();
  }
}

void ResourceSelectionScreen::ShowRoutes() {
  const auto panels = Panels();
  // Everything is hidden first, so a route that has ended leaves no mark behind.
  for (economy::BuildResourcesPanel* panel : panels) {
    panel->HideRoutes();
  }
  if (!_world) {
    return;
  }
  for (const auto& harvest : _world->routeController.GetHarvests()) {
    if (!harvest->IsOnRoute()) {
      continue;
    }
    for (economy::BuildResourcesPanel* panel : panels) {
      const std::string& name = panel->GetBuild()->Name();
      // Both ends of a route are marked, so one vehicle normally touches two panels.
      if (name == harvest->FromBuild()->Name() || name == harvest->ToBuild()->Name()) {
        panel->ShowRoutes(*harvest->Resource());
      }
    }
  }
}

void ResourceSelectionScreen::OpenRoutes(const economy::Resource& res, economy::Build& fromBuild,
                                         economy::Build& toBuild, Harvest* curHarvest) {
  if (!_world) {
    return;
  }
  // The player picks later: by then the buildings are found again by name, and may be gone.
  std::shared_ptr<const economy::Resource> carried = Snapshot(res);
  // std::function needs a callable that can be copied, so the record is held by a shared pointer;
  // a unique one could not be captured.
  auto choose = [this, carried, from = fromBuild.Name(), to = toBuild.Name()](Harvest& harvest) {
    economy::Build* source = _world->buildController.GetBuild(from);
    economy::Build* target = _world->buildController.GetBuild(to);
    if (source == nullptr || target == nullptr) {
      log::Warn("OpenRoutes: {} or {} left the map before a vehicle was chosen", from, to);
      return;
    }
    const services::CommandResult started =
        _world->routeController.StartRoute(harvest, *source, *target, *carried, true);
    // A refused start ends the selection too; only the sound differs.
    _collaborators.sounds.Play(started ? services::SoundId::RouteCreate : services::SoundId::Notification);
    _world->hud.Disactivate();
    SelectDefaultResources();
  };
  _world->vehicleChoice.Show(*carried, fromBuild, toBuild, std::move(choose));
  _world->vehicleChoice.ShowRouteScroll(*carried, fromBuild, toBuild, curHarvest);
}

void ResourceSelectionScreen::OpenRoutes(Harvest& harvest) {
  if (harvest.Resource() == nullptr || harvest.FromBuild() == nullptr || harvest.ToBuild() == nullptr) {
    return;
  }
  OpenRoutes(*harvest.Resource(), *harvest.FromBuild(), *harvest.ToBuild(), &harvest);
}

void ResourceSelectionScreen::OnSelectResource(const economy::Resource& res, economy::Build& build) {
  if (!_world) {
    return;
  }
  economy::UniversalStorageBuild* universal = UniversalStorage(_world->buildController);
  // A selection made on the storage itself is not reported back to it.
  if (universal != nullptr && universal != &build) {
    universal->OnSelectResource(res);
  }
}

void ResourceSelectionScreen::OnDeselectResource(const economy::Resource& res) {
  if (!_world) {
    return;
  }
  if (economy::UniversalStorageBuild* universal = UniversalStorage(_world->buildController)) {
    universal->OnDeselectResource(res);
  }
}

// Neither argument matters: a purchase ends whatever selection is open.
void ResourceSelectionScreen::ResourceBought(economy::Build& /*build*/, economy::Resource& /*res*/) {
  if (!_world) {
    return;
  }
  _world->hud.Disactivate();
  SelectDefaultResources();
}

void ResourceSelectionScreen::BuyResourceInfinity(economy::Build& build, economy::Resource& res) {
  BuyResourceInfinity(build, res, res.PriceInfinityHour(), INFINITY_SECONDS);
}

// The price is not charged, as the supply is granted from the advertisement's callback.
void ResourceSelectionScreen::BuyResourceInfinity(economy::Build& build, economy::Resource& res, int32_t /*price*/,
                                                  int32_t time) {
  if (!_world) {
    return;
  }
  // The grant finds the building and its record again: either may have changed while the advertisement ran.
  _collaborators.ads.ShowAd(
      "infResource", [this, buildName = build.Name(), resName = res.Name(), inResource = res.InResource(), time] {
        economy::Build* target = _world->buildController.GetBuild(buildName);
        if (target == nullptr) {
          return;
        }
        economy::Resource* record =
            economy::Build::FindResource(inResource ? target->InResources() : target->OutResources(), resName);
        // The side is captured with the name because an input and an output may share one. The
        // selection stays if the record is gone or the grant is refused.
        if (record != nullptr && _world->purchases.GrantInfinity(*target, *record, time)) {
          _world->hud.Disactivate();
          SelectDefaultResources();
        }
      });
}

void ResourceSelectionScreen::BuyAdResource(economy::Build& build, economy::Resource& resource) {
  if (!_world) {
    return;
  }
  // Searches the inputs only, and unlike the unlimited grant leaves the selection open.
  _collaborators.ads.ShowAd("buyResource", [this, buildName = build.Name(), resName = resource.Name()] {
    economy::Build* target = _world->buildController.GetBuild(buildName);
    economy::Resource* record =
        target != nullptr ? economy::Build::FindResource(target->InResources(), resName) : nullptr;
    if (record != nullptr) {
      _world->purchases.GrantFill(*target, *record);
    }
  });
}

void PanelTitleHud::Activate(economy::BuildResourcesPanel& panel, const economy::Resource& resource) {
  panel.ShowText(resource);
  if (!_active) {
    _panel = &panel;
    // The token lets Disactivate tell whether the panel still exists, which the plain pointer
    // cannot show.
    _panelAlive = panel.AliveToken();
  }
  _active = true;
}

// The panel may be destroyed while its title is showing, so the token is checked before the
// pointer is used. A repeated call does nothing.
void PanelTitleHud::Disactivate() {
  if (_active && _panel != nullptr && !_panelAlive.expired()) {
    _panel->HideText();
  }
  _panel = nullptr;
  _active = false;
}

}  // namespace quorvale::routes
