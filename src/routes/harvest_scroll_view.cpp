/*
 * Lets the player pick a vehicle to carry a resource between two buildings, and slides the panel
 * and heads-up buttons around that choice. Show stores the route, sorts the owned vehicles into
 * rows and wires the taps, which lead through ClickHarvest to the caller's action or the map, or
 * to a refusal message. While the panel is open, a check made each frame looks for a tap that
 * closes it, and signals from vehicles and buildings keep the rows current. _harvests and
 * _freeChecks match index by index and must change together. The resource and building pointers
 * outlast Close.
 */
#include "routes/harvest_scroll_view.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/log.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "platform/camera.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/tweens.h"
#include "roads/input_controller.h"
#include "roads/road_controller.h"
#include "routes/harvest.h"
#include "routes/move_controller.h"
#include "routes/route_controller.h"
#include "services/sounds.h"
#include "services/toasts.h"
#include "services/tutorial_triggers.h"

namespace quorvale::routes {

namespace {

using ButtonField = float HarvestScrollView::SideButtons::*;
// The index here is also the button's slot in _buttonTweens, so the two arrays must have the same
// size. A field of SideButtons that is not listed would stay where it is when the panel opens or
// closes.
constexpr std::array<ButtonField, 7> BUTTON_FIELDS{
    &HarvestScrollView::SideButtons::road,         &HarvestScrollView::SideButtons::routes,
    &HarvestScrollView::SideButtons::specialOffer, &HarvestScrollView::SideButtons::advertisement,
    &HarvestScrollView::SideButtons::allRoutes,    &HarvestScrollView::SideButtons::settings,
    &HarvestScrollView::SideButtons::quests,
};

// Compatible vehicles by level, far above the universal ones by level, above the others by their type.
int OrderKey(const Harvest& harvest, economy::ResourceType resourceType) {
  // A matching vehicle of full level 3 gets 3000 and a universal one of level 12 gets 12, so the
  // match comes first as long as universal levels stay below 1000. The remaining types get zero or
  // less if their enum values are not negative.
  if (harvest.Type() == resourceType) {
    return harvest.FullLevel() * 1000;
  }
  if (harvest.Type() == economy::ResourceType::ALL) {
    return harvest.FullLevel();
  }
  return -static_cast<int>(harvest.Type());
}

}  // namespace

HarvestScrollView::HarvestScrollView(Platform platform, World world, Collaborators collaborators)
    : _platform(platform), _world(world), _collaborators(collaborators) {
  // The callbacks below capture this, so their connections are kept as members of the view.
  _frameUpdater = _platform.frameLoop.AddUpdater([this](float) { HandleTap(); });
  _harvestDeleted =
      _world.routeController.OnHarvestDeleted.Connect([this](Harvest& harvest) { OnHarvestDeleted(harvest); });
  _buildDeleted = _world.buildController.BuildDeleted.Connect([this](economy::Build& build) {
    if (&build != _fromBuild && &build != _toBuild) {
      return;
    }
    // Close comes before the pointers are cleared, so that OnClose listeners can still read both
    // buildings. The clearing is needed even when the panel is already closed, because Close then
    // returns early and leaves the pointers set.
    Close();
    _fromBuild = nullptr;
    _toBuild = nullptr;
  });
}

HarvestScrollView::~HarvestScrollView() = default;

bool HarvestScrollView::IsCompatible(const Harvest& harvest) const {
  // Before the first Show there is no resource, and only universal vehicles count as compatible.
  return harvest.Type() == economy::ResourceType::ALL || (_resource && harvest.Type() == _resource->Type());
}

void HarvestScrollView::Show(const economy::Resource& res, economy::Build& fromBuild, economy::Build& toBuild,
                             Action action) {
  _panelActive = true;
  _horizontalScroll = !_collaborators.tutorials.Active();
  // A building's own copy goes when its lists are replaced; the catalogue's record stays.
  const economy::Resource* record = _world.resources.Get(res.Name());
  // If the catalogue has no record of that name, the caller's object is used and has to live as
  // long as the panel refers to it.
  _resource = record != nullptr ? record : &res;
  _fromBuild = &fromBuild;
  _toBuild = &toBuild;
  _action = std::move(action);

  // The old rows and the old route highlight must go before _shownRoute is overwritten, since
  // HideRoute needs the old positions.
  RemoveItems();
  _shownRoute = _world.roadController.RoadBuilds(fromBuild, toBuild);
  _world.roadController.ShowRoute(_shownRoute);

  // Reversed first, so that the stable sort leaves equal keys in reverse list order.
  const HarvestList& owned = _world.routeController.GetHarvests();
  std::vector<Harvest*> ordered;
  ordered.reserve(owned.size());
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    ordered.push_back(it->get());
  }
  const economy::ResourceType type = _resource->Type();
  std::stable_sort(ordered.begin(), ordered.end(),
                   [type](const Harvest* a, const Harvest* b) { return OrderKey(*a, type) > OrderKey(*b, type); });

  for (Harvest* harvest : ordered) {
    auto item = std::make_unique<HarvestScrollItem>();
    // Init reads this switch, so it is set first; the row then disappears once its vehicle is on a
    // route.
    item->IsHideOnRoute = true;
    if (IsCompatible(*harvest)) {
      item->Init(*harvest, [this, harvest] { ClickHarvest(*harvest); });
    } else {
      item->Init(*harvest, [this] {
        _collaborators.toasts.ShowTerm(TERM_WRONG_RESOURCE_TYPE, services::ToastPosition::Center, WRONG_TYPE_SECONDS);
        _collaborators.sounds.Play(services::SoundId::Notification);
      });
      item->SetImageTint(INCOMPATIBLE_TINT);
    }
    _items.push_back(std::move(item));
    _harvests.push_back(harvest);
    // One connection is added per vehicle, at the same index as in _harvests; OnHarvestDeleted
    // relies on that.
    _freeChecks.push_back(harvest->OnRouteChange.Connect([this] { UpdateEmptyState(); }));
  }
  UpdateEmptyState();

  OpenAnimation();
  _descriptionText = _platform.localization.Get(_resource->Title());
  TutorialCheck();
  OnShow.Emit();
}

void HarvestScrollView::RemoveItems() {
  // The connections go first because their callback reads _items.
  _freeChecks.clear();
  _items.clear();
  _harvests.clear();
  _world.roadController.HideRoute(_shownRoute);
  _shownRoute.clear();
}

void HarvestScrollView::UpdateEmptyState() {
  // With no rows at all, none_of is true and the empty state shows.
  _emptyStateVisible = std::none_of(_items.begin(), _items.end(), [](const auto& item) {
    return item->Visible() && !item->GetHarvest()->IsOnRoute();
  });
}

// Offers the cancel-route tutorial when the resource's vehicles are all busy elsewhere. One free
// vehicle, or one already on this very route, ends the check; an empty list from GetHarvestsByType
// does not.
void HarvestScrollView::TutorialCheck() {
  const auto onThisRoute = [this](const Harvest& harvest) {
    // IsOnRoute is tested first because the buildings and the resource are dereferenced after it.
    // Names are compared, not addresses, since _resource may be the catalogue's record and not the
    // vehicle's own object.
    return harvest.IsOnRoute() && harvest.FromBuild()->Name() == _fromBuild->Name() &&
           harvest.ToBuild()->Name() == _toBuild->Name() && harvest.Resource()->Name() == _resource->Name();
  };
  for (const Harvest* harvest : _world.routeController.GetHarvestsByType(_resource->Type())) {
    if (!harvest->IsOnRoute() || onThisRoute(*harvest)) {
      return;
    }
  }
  if (_collaborators.tutorials.IsShown(services::TutorialType::CANCEL_ROUTE)) {
    return;
  }
  if (!_collaborators.routeScroll.AllRoutesOpened()) {
    _collaborators.routeScroll.OpenAllRoutesList();
  }
  _collaborators.tutorials.Show(services::TutorialType::CANCEL_ROUTE);
}

void HarvestScrollView::SlidePanel(float to) {
  platform::TweenSettings settings;
  settings.duration = MOVE_SECONDS;
  // Both slides start from the present height, so reversing one halfway continues from where the
  // panel stands.
  _panelTween =
      _platform.tweens.TweenFloat(_panelHeight, to, settings, [this](float height) { _panelHeight = height; });
  _pagesTween = _platform.tweens.TweenFloat(_pagesHeight, to, std::move(settings),
                                            [this](float height) { _pagesHeight = height; });
}

void HarvestScrollView::MoveButtons(const SideButtons& to, const std::function<void()>& onSpecialOfferDone) {
  for (std::size_t i = 0; i < BUTTON_FIELDS.size(); ++i) {
    const ButtonField field = BUTTON_FIELDS[i];
    platform::TweenSettings settings;
    settings.duration = MOVE_SECONDS;
    // The buttons share one duration, so a single completion callback is enough to mark the end of
    // the whole move.
    if (field == &SideButtons::specialOffer) {
      settings.onComplete = onSpecialOfferDone;
    }
    _buttonTweens[i] = _platform.tweens.TweenFloat(_buttons.*field, to.*field, std::move(settings),
                                                   [this, field](float value) { _buttons.*field = value; });
  }
}

void HarvestScrollView::OpenAnimation() {
  // Showing again while open does not restart the slide or renew _openTime, so the closing guard
  // still counts from the first opening.
  if (_isActive) {
    return;
  }
  SlidePanel(PANEL_OPEN_HEIGHT);
  MoveButtons(BUTTONS_OPEN, nullptr);
  _isActive = true;
  _openTime = _platform.frameLoop.Time();
}

void HarvestScrollView::Close() {
  if (!_isActive) {
    return;
  }
  SlidePanel(PANEL_CLOSED_HEIGHT);
  // The panel stays marked as active until the slide out has finished, although its rows are
  // removed at once.
  MoveButtons(BUTTONS_CLOSED, [this] { _panelActive = false; });
  RemoveItems();
  _collaborators.routeScroll.ClearPages();
  // Cleared before OnClose is emitted, so a listener that calls Close again gets an early return,
  // and one that calls Show gets a full opening.
  _isActive = false;
  OnClose.Emit();
}

void HarvestScrollView::HandleTap() {
  if (!_isActive) {
    return;
  }
  // An exception is logged here so that it does not escape into the frame loop.
  try {
    const roads::InputController& input = _world.inputController;
    // For a panel opened at 10.0, a click at 10.4 is ignored and one at 10.6 closes it, unless the
    // interface has focus.
    if (_platform.frameLoop.Time() - _openTime > CLOSE_GUARD_SECONDS && input.Click() &&
        !input.input().InterfaceHasFocus()) {
      Close();
    }
  } catch (const std::exception& error) {
    log::Error("Vehicle choice tap failed: {}", error.what());
  }
}

void HarvestScrollView::ClickHarvest(Harvest& harvest) {
  if (!_world.inputController.Enabled()) {
    return;
  }
  if (harvest.IsOnRoute()) {
    SelectHarvest(harvest);
    return;
  }
  // The action may call Show or Close, or lead to a building's removal, which changes these
  // members. The copies keep the route that was tapped, and the copied action stays alive even if
  // Show replaces _action while it runs.
  const economy::Resource* res = _resource;
  economy::Build* from = _fromBuild;
  economy::Build* to = _toBuild;
  if (auto action = _action) {
    action(harvest);
  }
  // A start refused for want of people may have closed the panel to show the tutorial instead.
  if (_isActive && res != nullptr && from != nullptr && to != nullptr) {
    ShowRouteScroll(*res, *from, *to, &harvest);
  }
}

void HarvestScrollView::SelectHarvest(Harvest& harvest) {
  const MoveController* mover = _world.routeController.FindMoveController(harvest);
  if (mover == nullptr) {
    log::Error("Vehicle choice: {} is not driving, there is nothing to show on the map", harvest.Name());
    return;
  }
  const hexmap::WorldPos position = mover->View().position;
  const platform::Camera::Vec3 target = _platform.camera.PanTarget();
  // Only x and y follow the vehicle; the camera target keeps its own z.
  _platform.camera.SetPanTarget({position.x, position.y, target[2]});
}

void HarvestScrollView::Click() {
  for (const auto& item : _items) {
    if (item->Visible() && !item->GetHarvest()->IsOnRoute()) {
      // The tap may rebuild _items, so the loop must end right after it. The row need not be
      // compatible: if only unsuitable vehicles are free, the first of them shows the refusal
      // message.
      item->Click();
      return;
    }
  }
}

void HarvestScrollView::ShowRouteScroll(const economy::Resource& res, economy::Build& fromBuild,
                                        economy::Build& toBuild, Harvest* harvest) {
  _collaborators.routeScroll.Init(&res, &fromBuild, &toBuild, harvest);
}

void HarvestScrollView::RemoveItem(HarvestScrollItem& item, Harvest& harvest) {
  auto found = std::find_if(_items.begin(), _items.end(), [&item](const auto& row) { return row.get() == &item; });
  if (found == _items.end()) {
    log::Warn("Vehicle choice: the row of {} to replace is not on the panel", harvest.Name());
    return;
  }
  auto replacement = std::make_unique<HarvestScrollItem>();
  // No hide switch is set on the new row, so it stays while the vehicle drives. It takes the old
  // row's slot, which destroys the old one and leaves the item reference dangling.
  replacement->Init(harvest, [this, &harvest] { SelectHarvest(harvest); });
  *found = std::move(replacement);
  UpdateEmptyState();
}

void HarvestScrollView::OnHarvestDeleted(Harvest& harvest) {
  // The rows of the deleted vehicle must be gone before UpdateEmptyState, which dereferences the
  // vehicle of each visible row.
  std::erase_if(_items, [&harvest](const auto& item) { return item->GetHarvest() == &harvest; });
  // Going backwards keeps the indices still to be visited valid after an erase.
  for (std::size_t i = _harvests.size(); i-- > 0;) {
    if (_harvests[i] == &harvest) {
      _harvests.erase(_harvests.begin() + static_cast<std::ptrdiff_t>(i));
      _freeChecks.erase(_freeChecks.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  UpdateEmptyState();
}

}  // namespace quorvale::routes
