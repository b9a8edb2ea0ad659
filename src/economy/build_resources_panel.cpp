/*
 * Keeps the display state of the panel above a building: item lists, input frame, level-up button
 * and buy offer, for a renderer to read through const getters. Init binds a building and its
 * handlers, then InitAllResources builds the items and hides them until SelectDefault or Select
 * shows some. Changes to item visibility end in ShowContainer, which recounts the visible items,
 * sizes the frame and withdraws the buy offer. Level-ups and purchases go out through the
 * handlers, which may destroy the panel, so a shared flag is tested before its members are touched
 * again.
 */
#include "economy/build_resources_panel.h"

#include <cmath>

#include "common/fill.h"
#include "economy/build.h"
#include "economy/build_commands.h"
#include "economy/build_controller.h"
#include "economy/colony_build.h"
#include "economy/garage_build.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "economy/poi_build.h"
#include "economy/power_station_build.h"
#include "economy/resource.h"
#include "economy/storage_build.h"
#include "economy/universal_storage_build.h"
#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "platform/tweens.h"
#include "services/analytics.h"
#include "services/tutorial_triggers.h"

namespace quorvale::economy {

namespace {

// Counts over the half-open range [from, to). `to` must not exceed the list's size, since the
// index is unchecked.
std::size_t CountVisible(const std::vector<std::unique_ptr<BuildResourcesItem>>& items, std::size_t from,
                         std::size_t to) {
  std::size_t count = 0;
  for (std::size_t i = from; i < to; ++i) {
    count += items[i]->Visible() ? 1 : 0;
  }
  return count;
}

}  // namespace

// The frame loop calls Update before Init has bound a building; that is harmless because the item
// lists are still empty.
BuildResourcesPanel::BuildResourcesPanel(const BuildPanelServices& services)
    : _services(services), _updater(services.frameLoop.AddUpdater([this](float deltaTime) { Update(deltaTime); })) {}

// Clearing the alive flag reaches the copies that BuyResource and LevelUp hold across a handler
// call, which is how they learn that the panel has gone.
BuildResourcesPanel::~BuildResourcesPanel() {
  // Items first: they follow records of the building.
  _inResources.clear();
  _outResources.clear();
  *_alive = false;
}

void BuildResourcesPanel::Init(Build& build, BuildResourcesHandlers handlers) {
  // Subscriptions made for the previous building go first, so binding again does not leave two
  // sets of callbacks on one panel.
  _connections.clear();
  _build = &build;
  _handlers = std::move(handlers);
  _connections.push_back(build.OnResourcesChanged.Connect([this] { InitAllResources(); }));
  InitAllResources();

  if (IsCentralStorage()) {
    _frame.storageBackground = true;
    _outputs.visible = false;
  }
  LevelBuild* levelled = Levelled();
  // A building that can still level up starts with its outputs hidden. LevelUp shows them once no
  // further level is left.
  if (build.CanLevelUp()) {
    _outputs.visible = false;
    if (levelled != nullptr) {
      _connections.push_back(levelled->OnNeedLevelUp.Connect([this] { NeedLevelUp(); }));
      // The building may already have met its requirements before this subscription, and the
      // signal alone would miss that state.
      if (levelled->NeedLevelUp()) {
        NeedLevelUp();
      }
    }
    SetLevelUpIcon();
  }

  // Both the amount in use and the capacity decide whether the lightning icon applies, so a change
  // in either one recomputes the button.
  _connections.push_back(_services.electricity.OnChanged.Connect([this](int) { SetLevelUpIcon(); }));
  _connections.push_back(_services.electricity.OnCapacityChanged.Connect([this] { SetLevelUpIcon(); }));
  if (build.Name() == BuildController::NAME_EXPLORATION_LAB) {
    _connections.push_back(_services.profile.LevelChanged.Connect([this] { SetLevelUpIcon(); }));
  }
  if (auto* poi = dynamic_cast<PoiBuild*>(&build)) {
    _connections.push_back(poi->OnStatusChanged.Connect([this] { SelectDefault(); }));
  }
}

// The cast of a null building yields null, so this answers false before Init instead of failing.
// Levelled relies on the same rule.
bool BuildResourcesPanel::IsCentralStorage() const {
  return dynamic_cast<const StorageBuild*>(_build) != nullptr;
}

LevelBuild* BuildResourcesPanel::Levelled() const {
  return dynamic_cast<LevelBuild*>(_build);
}

// The tap callback holds this panel and a reference to the resource, so the item must outlive
// neither. The handler is looked up at the tap, and an unset one makes the tap do nothing.
std::unique_ptr<BuildResourcesItem> BuildResourcesPanel::MakeItem(Resource& resource) {
  auto item = std::make_unique<BuildResourcesItem>(_services.tweens);
  item->Init(resource, _build, [this, &resource] {
    if (_handlers.onSelect) {
      _handlers.onSelect(resource);
    }
  });
  return item;
}

// Rebuilds every item, so item pointers returned earlier by Select or FindResourceItem become
// invalid and route marks are lost until ShowRoutes runs again. The new items end up hidden.
void BuildResourcesPanel::InitAllResources() {
  _inResources.clear();
  _outResources.clear();
  _storageItemCount = 0;
  if (_build == nullptr) {
    return;
  }
  if (const auto* storage = dynamic_cast<const StorageBuild*>(_build)) {
    for (Resource* component : storage->GetComponentResources(true)) {
      _inResources.push_back(MakeItem(*component));
    }
    // Marks the split between the two storage rows, so components must be added before road
    // materials. With 4 components and 2 road materials, items 0 to 3 belong to the storage
    // container and items 4 and 5 to the other.
    _storageItemCount = _inResources.size();
    for (Resource* road : storage->GetRoadResources()) {
      _inResources.push_back(MakeItem(*road));
    }
  } else {
    for (const auto& input : _build->InResources()) {
      if (input) {
        _inResources.push_back(MakeItem(*input));
      }
    }
  }
  for (const auto& output : _build->OutResources()) {
    if (output) {
      _outResources.push_back(MakeItem(*output));
    }
  }
  const auto* universal = dynamic_cast<const UniversalStorageBuild*>(_build);
  if (universal != nullptr && universal->anyResource != nullptr && universal->HasEmptySlot()) {
    // The copy is made once and reused by later rebuilds. Clearing its input flag makes the panel
    // treat it as an output, without touching the catalogue record.
    if (!_anyResource) {
      _anyResource = universal->anyResource->Copy();
      _anyResource->SetInResource(false);
    }
    _outResources.push_back(MakeItem(*_anyResource));
  }
  ShowContainer();
  DeselectAll();
}

// Matches by address, not by resource name. Any item outside the storage part, even an output, is
// reported as In.
BuildResourcesPanel::InContainer BuildResourcesPanel::ContainerOf(const BuildResourcesItem& item) const {
  for (std::size_t i = 0; i < _storageItemCount && i < _inResources.size(); ++i) {
    if (_inResources[i].get() == &item) {
      return InContainer::Storage;
    }
  }
  return InContainer::In;
}

void BuildResourcesPanel::SelectDefault() {
  if (_build == nullptr) {
    return;
  }
  bool showInputs = false;
  bool showOutputs = false;
  // This test has to come first: a point that can level up would otherwise show only its inputs.
  // Both lists are selected here, and SetPoiIcon then decides by status which container is seen.
  if (dynamic_cast<const PoiBuild*>(_build) != nullptr) {
    showInputs = true;
    showOutputs = true;
  } else if (_build->CanLevelUp() || IsCentralStorage()) {
    showInputs = true;
  } else {
    showOutputs = true;
  }
  for (const auto& item : _inResources) {
    item->Select(showInputs, 0, false);
  }
  for (const auto& item : _outResources) {
    item->Select(showOutputs, 0, false);
  }
  ShowContainer();
}

void BuildResourcesPanel::DeselectAll() {
  for (const auto& item : _inResources) {
    item->Select(false, 0, false);
  }
  for (const auto& item : _outResources) {
    item->Select(false, 0, false);
  }
  ShowContainer();
}

// Returns the first match, or null. The pointer is owned by the list and lasts only until the next
// InitAllResources.
BuildResourcesItem* BuildResourcesPanel::FindItem(const std::vector<std::unique_ptr<BuildResourcesItem>>& items,
                                                  std::string_view name) const {
  for (const auto& item : items) {
    if (item->GetResource() != nullptr && item->GetResource()->Name() == name) {
      return item.get();
    }
  }
  return nullptr;
}

BuildResourcesItem* BuildResourcesPanel::Select(const Resource& res, bool inRes, int32_t count, bool pulse) {
  BuildResourcesItem* item = FindItem(inRes ? _inResources : _outResources, res.Name());
  if (item != nullptr) {
    item->Select(true, count, pulse);
  }
  if (inRes) {
    // Must run before ShowBuyPanel, because it withdraws any offer that is open.
    ShowContainer();
    // A non-zero count marks the item as a candidate for that amount, so no purchase is offered
    // with it.
    if (count != 0 || item == nullptr) {
      return item;
    }
    Resource& own = *item->GetResource();
    const bool missing = own.Count() < own.Capacity();
    const bool ingredient = own.InResource() && !_build->CanLevelUp() && !IsCentralStorage();
    if (missing || ingredient) {
      ShowBuyPanel(own);
    }
    return item;
  }
  if (item != nullptr && item->Visible() && !item->GetResource()->Infinity()) {
    ShowBuyPanel(*item->GetResource());
  }
  return item;
}

// For the central storage a1 counts road materials and a2 components; for other buildings a1
// counts all inputs and a2 stays 0.
void BuildResourcesPanel::ShowContainer() {
  HideBuyPanel();
  std::size_t a1 = 0;
  std::size_t a2 = 0;
  if (IsCentralStorage()) {
    a1 = CountVisible(_inResources, _storageItemCount, _inResources.size());
    a2 = CountVisible(_inResources, 0, _storageItemCount);
  } else {
    a1 = CountVisible(_inResources, 0, _inResources.size());
  }
  _inContainerVisible = a1 > 0;
  _storageContainerVisible = a2 > 0;
  // The longer row sets the width: 3 visible items give 15 * 3 + 5 = 50. With none, or more than
  // 12, the width is 0.
  const std::size_t a = std::max(a1, a2);
  _frame.width = a >= 1 && a <= MAX_SIZED_INPUTS ? ITEM_WIDTH * static_cast<float>(a) + FRAME_PADDING : 0;
  _frame.height = a1 > 0 && a2 > 0 ? FRAME_HEIGHT_TWO_ROWS : FRAME_HEIGHT_ONE_ROW;
  const LevelBuild* levelled = Levelled();
  _frame.visible = a > 0 && !(levelled != nullptr && levelled->NeedLevelUp());
  _outputs.height = _outResources.size() < OUTPUTS_PER_ROW ? OUTPUT_HEIGHT_ONE_ROW : OUTPUT_HEIGHT_TWO_ROWS;
  // These two come last because they override what was just computed: the button for a colony at
  // its top level, and the frame's visibility for a point of interest.
  ShowMaxLevel();
  SetPoiIcon();
}

void BuildResourcesPanel::ShowBuyPanel(Resource& resource) {
  if (!_visible || _build == nullptr || _services.profile.Level() < BUY_MIN_PROFILE_LEVEL ||
      _services.tutorials.Active()) {
    return;
  }
  _buyResource = &resource;
  _offer.confirm = false;
  const bool ingredient = resource.InResource() && !_build->CanLevelUp() && !IsCentralStorage();
  _offer.height = ingredient ? BUY_HEIGHT_INGREDIENT : BUY_HEIGHT_REQUIREMENT;
  // Only an input of a building that can still level up gets a visible offer.
  if (!resource.InResource() || !_build->CanLevelUp()) {
    return;
  }
  _offer.visible = true;
  _offer.confirmText = _services.localization.Get(TERM_BUY_CONFIRM);
  auto showPrice = [this, &resource] {
    _offer.price = resource.GetBuyPrice();
    _offer.priceText = std::to_string(_offer.price);
  };
  showPrice();
  // The price follows the resource while the offer is open. The callback refers to the resource
  // directly, so HideBuyPanel must cut this connection before the resource goes away.
  _buyPriceChanged = resource.OnChanged.Connect([showPrice](int) { showPrice(); });
}

void BuildResourcesPanel::HideBuyPanel() {
  _offer.visible = false;
  _offer.confirm = false;
  _buyPriceChanged.Disconnect();
  _buyResource = nullptr;
}

void BuildResourcesPanel::BuyResource() {
  if (!_offer.visible || _buyResource == nullptr || _buyResource->IsInfinity()) {
    return;
  }
  // The first tap only arms the offer and reports the popup to analytics; the second tap buys. A
  // refused purchase leaves the offer armed, so the next tap tries again unless the panel was
  // refreshed meanwhile.
  if (!_offer.confirm) {
    _offer.confirm = true;
    services::HardItems items;
    items.build = _build->Name();
    items.resource = _buyResource->Name();
    items.period = "1h";
    items.ingredient = "1";
    _services.analytics.SpendHardPopup("buy", items, _services.profile.Level(), _buyResource->GetBuyPrice(),
                                       _services.banks.Count());
    return;
  }
  // The purchase replaces the displays and may rebuild this panel's items, or take the panel away.
  auto onBuy = _handlers.onBuy;
  if (!onBuy) {
    return;
  }
  // This copy of the flag outlives the panel, so it can be read after the handler returns even if
  // the handler destroyed the panel.
  std::shared_ptr<bool> alive = _alive;
  const services::CommandResult result = onBuy(*_buyResource);
  if (*alive && result) {
    HideBuyPanel();
  }
}

// Reaching the capacity already counts as exhausted: 10 of 10 is, 9 of 10 is not.
bool BuildResourcesPanel::ElectricityExhausted() const {
  return _services.electricity.Count() >= _services.electricity.Capacity();
}

void BuildResourcesPanel::SetLevelUpIcon() {
  if (_build == nullptr) {
    return;
  }
  _button.animated = true;
  // Lack of electricity outranks the other icons here, including the laboratory's lock, whose text
  // is hidden as well. Only ShowMaxLevel can still replace the lightning.
  if (NeedsSpareElectricity(*_build) && ElectricityExhausted()) {
    _button.icon = LevelUpIcon::Lightning;
    _button.lockTextVisible = false;
    ShowMaxLevel();
    return;
  }
  if (_build->Name() == BuildController::NAME_EXPLORATION_LAB) {
    _button.icon = LevelUpIcon::Exploration;
    const LevelBuild* lab = Levelled();
    const int32_t unlock = lab != nullptr ? ExplorationUnlockLevel(*lab, _services.profile) : 0;
    // With an unlock level of 8, a profile at level 7 sees the lock with the text "8" and no
    // animation; at level 8 the exploration icon returns.
    const bool locked = _services.profile.Level() < unlock;
    if (locked) {
      _button.icon = LevelUpIcon::Lock;
      _button.lockText = std::to_string(unlock);
      _button.animated = false;
    }
    _button.lockTextVisible = locked;
  } else {
    const auto* garage = dynamic_cast<const GarageBuild*>(_build);
    _button.icon = garage != nullptr && garage->IsHarvestQuest() ? LevelUpIcon::Garage : LevelUpIcon::LevelUp;
  }
  ShowMaxLevel();
}

// Runs after the icon has been chosen, so that the top-level mark wins. For other buildings it
// restores only the size.
void BuildResourcesPanel::ShowMaxLevel() {
  const auto* colony = dynamic_cast<const ColonyBuild*>(_build);
  if (colony != nullptr && colony->IsMaxLevel()) {
    _button.visible = true;
    _button.size = BUTTON_SIZE_MAX_LEVEL;
    _button.icon = LevelUpIcon::MaxLevel;
    _button.animated = false;
    return;
  }
  _button.size = BUTTON_SIZE;
}

// Each status sets the visibility of frame, outputs and button together, so nothing carries over
// from the status before.
void BuildResourcesPanel::SetPoiIcon() {
  const auto* poi = dynamic_cast<const PoiBuild*>(_build);
  if (poi == nullptr) {
    return;
  }
  switch (poi->GetStatus()) {
    case PoiBuild::Status::Reward:
      _frame.visible = false;
      _outputs.visible = true;
      _button.visible = false;
      break;
    case PoiBuild::Status::Started:
      if (poi->NeedLevelUp()) {
        _button.icon = LevelUpIcon::PoiStar;
        _frame.visible = false;
        _outputs.visible = false;
        _button.animated = true;
        _button.visible = true;
      } else {
        _frame.visible = true;
        _outputs.visible = false;
        _button.visible = false;
      }
      break;
    case PoiBuild::Status::BeforeStart:
      _button.icon = LevelUpIcon::PoiQuestion;
      _frame.visible = false;
      _outputs.visible = false;
      _button.animated = true;
      _button.visible = true;
      break;
  }
}

void BuildResourcesPanel::NeedLevelUp() {
  _frame.visible = false;
  _button.visible = true;
  SetLevelUpIcon();
}

void BuildResourcesPanel::LevelUp(LevelBuild& levelBuild) {
  // The level-up reaches the building controller and the windows, which may take this panel and its building away;
  // the handler is copied so that it outlives the panel while it runs.
  auto onLevelUp = _handlers.onLevelUp;
  if (!onLevelUp) {
    return;
  }
  std::shared_ptr<bool> alive = _alive;
  const services::CommandResult result = onLevelUp(levelBuild);
  // Neither the panel's members nor `levelBuild` may be used once the flag is false, as both may
  // have been destroyed.
  if (!*alive) {
    return;
  }
  if (!result) {
    // A refusal the player can act on leaves the requirements in view.
    if (result.reason == BuildCommands::NOT_ENOUGH_ELECTRICITY || result.reason == BuildCommands::LOCKED) {
      ShowContainer();
    }
    return;
  }
  _frame.visible = true;
  _button.visible = false;
  // With no level left, the inputs give way to the outputs. The closing ShowContainer has to
  // follow, since it counts the items that are visible now.
  if (!levelBuild.CanLevelUp()) {
    for (const auto& item : _inResources) {
      item->Select(false, 0, false);
    }
    _outputs.visible = true;
    for (const auto& item : _outResources) {
      item->Select(true, 0, false);
    }
  }
  ShowContainer();
}

void BuildResourcesPanel::LevelUpClick() {
  if (LevelBuild* levelled = Levelled()) {
    LevelUp(*levelled);
  }
}

void BuildResourcesPanel::ShowText(const Resource& selectedResource) {
  _drawOrder = DRAW_ORDER_WITH_TEXT;
  _titleVisible = true;
  if (selectedResource.Name() == ANY_RESOURCE) {
    // The generic record has no name to insert, so the placeholder is cut out. The form with a
    // leading space goes first, turning `From "{resource}" now` into `From now`; the last
    // replacement leaves a space so that the words around it do not join.
    std::string text = _services.localization.Get(TERM_FROM_DELIVER);
    text = common::Fill(text, " \"{resource}\"", "");
    text = common::Fill(text, " {resource}", "");
    text = common::Fill(text, "\"{resource}\"", " ");
    _titleText = std::move(text);
    return;
  }
  std::string text = _services.localization.Get(selectedResource.InResource() ? TERM_FROM_DELIVER : TERM_TO_DELIVER);
  // The resource's title is itself a localization term, so it is translated before being inserted.
  text = common::Fill(text, "{resource}", _services.localization.Get(selectedResource.Title()));
  _titleText = std::move(text);
}

void BuildResourcesPanel::HideText() {
  _titleVisible = false;
  _drawOrder = DRAW_ORDER;
}

// Only adds marks. Call HideRoutes before showing another resource, or the earlier marks remain.
void BuildResourcesPanel::ShowRoutes(const Resource& resource) {
  for (auto* items : {&_inResources, &_outResources}) {
    for (const auto& item : *items) {
      if (item->GetResource() != nullptr && item->GetResource()->Name() == resource.Name()) {
        item->SetHasRoute(true);
      }
    }
  }
}

void BuildResourcesPanel::HideRoutes() {
  for (auto* items : {&_inResources, &_outResources}) {
    for (const auto& item : *items) {
      item->SetHasRoute(false);
    }
  }
}

void BuildResourcesPanel::Highlight() {
  _highlight.visible = true;
  // The size is taken once, at the start; a frame resized during the animation does not change it.
  _highlight.size = {_frame.width, _frame.height};
  auto apply = [this](std::span<const float> values) {
    _highlight.alpha = values[0];
    _scale = values[1];
  };
  platform::TweenSequence sequence;
  // Each pair is alpha and scale. They rise from 0 and 1 to 1 and 1.1 in half a second, return in
  // another half, and then the image is hidden.
  sequence.AppendValues({0, 1}, {1, HIGHLIGHT_SCALE}, HIGHLIGHT_STEP_SECONDS, platform::Ease::Linear, apply)
      .AppendValues({1, HIGHLIGHT_SCALE}, {0, 1}, HIGHLIGHT_STEP_SECONDS, platform::Ease::Linear, apply)
      .AppendCallback([this] { _highlight.visible = false; });
  _highlightTween = _services.tweens.Play(std::move(sequence));
}

BuildResourcesItem* BuildResourcesPanel::FindResourceItem(const Resource& res) const {
  return FindResourceItem(res.Name());
}

BuildResourcesItem* BuildResourcesPanel::FindResourceItem(std::string_view resName) const {
  if (BuildResourcesItem* input = FindItem(_inResources, resName)) {
    return input;
  }
  return FindItem(_outResources, resName);
}

void BuildResourcesPanel::Update(float deltaTime) {
  _elapsed += deltaTime;
  if (_elapsed < 1) {
    return;
  }
  // Keeps the fraction: 0.7 + 0.5 = 1.2 leaves 0.2. A long frame of 3.4 seconds still makes one
  // check, not three.
  _elapsed = std::fmod(_elapsed, 1.0F);
  std::vector<Resource*> ended;
  for (const auto& item : _outResources) {
    // The item still shows the unlimited mark although the resource's supply has ended, so the
    // resource is made to announce a change.
    if (item->IsImageInf() && item->GetResource() != nullptr && !item->GetResource()->IsInfinity()) {
      ended.push_back(item->GetResource());
    }
  }
  // Notifying is kept out of the loop above, because a listener may rebuild _outResources and
  // invalidate the iteration.
  for (Resource* resource : ended) {
    resource->CountChanged();
  }
}

}  // namespace quorvale::economy
