/*
 * Holds what the description window of one building shows, as plain fields that are worked out
 * from the building and its collaborators. Open fills them through Init and starts an updater that
 * fills them again at intervals, so the counts follow the game while the window is up. Fill wipes
 * everything first and then picks texts and panels by the building's type and name. The player's
 * actions on storage slots go through the same object, save the buildings and rebuild the slot
 * list. Wire comes before Open, since the refresh walks the build controller's buildings; _build
 * being null means the window is closed.
 */
#include "progression/build_description_window.h"

#include <algorithm>
#include <utility>

#include "common/fill.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/colony_build.h"
#include "economy/garage_build.h"
#include "economy/global_resource.h"
#include "economy/house_build.h"
#include "economy/poi_build.h"
#include "economy/power_station_build.h"
#include "economy/resource.h"
#include "economy/storage_build.h"
#include "economy/universal_storage_build.h"
#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "shell/alert_manager.h"

namespace quorvale::progression {

namespace {

std::string CountText(int32_t count, int32_t capacity) {
  return std::to_string(count) + "/" + std::to_string(capacity);
}

}  // namespace

// The slot commands are built from _c, not from the parameter, which has been moved from by then.
// This needs _c to be declared before _slotCommands in the class.
BuildDescriptionWindow::BuildDescriptionWindow(Platform platform, Collaborators collaborators)
    : _platform(platform), _c(std::move(collaborators)), _slotCommands(_c.services.hardCurrency) {}

BuildDescriptionWindow::~BuildDescriptionWindow() = default;

// Keeps plain pointers and owns neither controller, so both have to outlive their use here.
void BuildDescriptionWindow::Wire(economy::BuildController& buildController, routes::RouteController& routeController) {
  _buildController = &buildController;
  _routeController = &routeController;
}

std::string BuildDescriptionWindow::Text(std::string_view term) const {
  return _platform.localization.Get(term);
}

void BuildDescriptionWindow::Open(economy::Build& build) {
  Init(build);
  _c.services.sounds.Play(services::SoundId::OpenWindow);
  _sinceRefresh = 0.0F;
  // The time since the last refresh is set back to zero rather than reduced by the interval, so
  // one long frame causes a single refresh and not several in a row.
  _refresh = _platform.frameLoop.AddUpdater([this](float deltaTime) {
    _sinceRefresh += deltaTime;
    if (_build == nullptr || _sinceRefresh < REFRESH_SECONDS) {
      return;
    }
    _sinceRefresh = 0.0F;
    const auto& builds = _buildController->Builds();
    // The building may have been removed since the last refresh. The search compares addresses
    // without reading through _build, and Fill dereferences it only when it is still in the list.
    if (std::none_of(builds.begin(), builds.end(), [this](const auto& owned) { return owned.get() == _build; })) {
      // Clear also drops _refresh, the handle of this very updater, so the callback returns
      // straight away.
      Clear();
      return;
    }
    Fill(*_build);
  });
}

// The opening is reported here and not in Fill, because the periodic refresh calls Fill directly
// and would otherwise count as another opening each time.
void BuildDescriptionWindow::Init(economy::Build& build) {
  Fill(build);
  _c.services.analytics.BuildInfoOpen(build.Name());
}

// Resets every shown field to its closed state and ends the refresh. Fill relies on this: its
// branches set only what applies to the building and leave the rest empty or hidden.
void BuildDescriptionWindow::Clear() {
  _build = nullptr;
  _refresh = Connection();
  _title.clear();
  _image.clear();
  _description.clear();
  _descriptionNow.clear();
  _descriptionSoon.clear();
  _level.clear();
  _levelShown = false;
  _soonShown = false;
  _panelHeight = PANEL_HEIGHT;
  _garageShown = false;
  _garageImage.clear();
  _garageTransportType.clear();
  _storageShown = false;
  _storageLevel.clear();
  _storageItems.clear();
  _uniStorageShown = false;
  _uniStorageItems.clear();
  _poiShown = false;
  _needResources.clear();
  _rewardResources.clear();
}

void BuildDescriptionWindow::Fill(economy::Build& build) {
  // Clear would end the updater, which may be the one running this call, so its handle is set
  // aside and put back afterwards.
  Connection refresh = std::move(_refresh);
  Clear();
  _refresh = std::move(refresh);
  _build = &build;

  auto* levelled = dynamic_cast<economy::LevelBuild*>(&build);
  auto* colony = dynamic_cast<economy::ColonyBuild*>(&build);
  auto* poi = dynamic_cast<economy::PoiBuild*>(&build);
  auto* uniStorage = dynamic_cast<economy::UniversalStorageBuild*>(&build);
  // A point below its last level gets no image here and is shown by its needs and rewards instead;
  // at the last level it is treated as a plain description.
  const bool poiBelowMax = poi != nullptr && !poi->IsMaxLevel();

  _title = Text(build.Title());
  if (!poiBelowMax) {
    _image = build.SpriteDescription();
  }
  _description = Text(build.Description());

  _soonShown = true;
  // The level line is for colony buildings and universal storages, unless the building is a point
  // that has reached its last level. Everything else gets the short panel without the part about
  // the next level.
  if ((colony != nullptr || uniStorage != nullptr) && !(poi != nullptr && poi->IsMaxLevel())) {
    _levelShown = true;
    _level = common::Fill(common::Fill(Text(TERM_LEVEL), "{level}", std::to_string(levelled->Level())), "{maxLevel}",
                          std::to_string(levelled->GetMaxLevel()));
    if (uniStorage != nullptr) {
      InitUniStorage();
    }
  } else {
    _soonShown = false;
    _panelHeight = PANEL_HEIGHT_SHORT;
  }

  // These texts hang on the building's name, not its type. The type branches further down run
  // later and may replace what is set here.
  const std::string& name = build.Name();
  if (name == economy::BuildController::NAME_RESEARCH_CENTER) {
    _soonShown = false;
    _panelHeight = PANEL_HEIGHT_SHORT;
  } else if (name == economy::BuildController::NAME_EXPLORATION_LAB && levelled != nullptr) {
    // The count is one above the level, so level 2 reads as 3.
    _descriptionNow = common::Fill(Text(TERM_EXPLORATION_NOW), "{count}", std::to_string(levelled->Level() + 1));
    _descriptionSoon = Text(TERM_EXPLORATION_SOON);
  } else if (name == economy::BuildController::NAME_STORAGE_LEVEL) {
    _descriptionNow = Text(TERM_STORAGE_LEVEL_NOW);
    _descriptionSoon = Text(TERM_STORAGE_LEVEL_SOON);
  } else if (name == economy::BuildController::NAME_CENTRAL_CONTROL) {
    _descriptionNow = Text(TERM_CENTRAL_CONTROL_NOW);
    _descriptionSoon = Text(TERM_CENTRAL_CONTROL_SOON);
  }

  if (poi != nullptr) {
    InitPoiBuild();
  } else if (auto* station = dynamic_cast<economy::PowerStationBuild*>(&build)) {
    _descriptionNow =
        common::Fill(Text(TERM_POWER_STATION_NOW), "{electicityCapacity}", std::to_string(_c.electricity.Capacity()));
    _descriptionSoon =
        common::Fill(Text(TERM_POWER_STATION_SOON), "{increase}", std::to_string(station->LevelUpResourceIncrease()));
  } else if (auto* house = dynamic_cast<economy::HouseBuild*>(&build)) {
    _descriptionNow = common::Fill(Text(TERM_HOUSE_NOW), "{peopleCapacity}", std::to_string(_c.people.Capacity()));
    _descriptionSoon =
        common::Fill(Text(TERM_HOUSE_SOON), "{increase}", std::to_string(house->LevelUpResourceIncrease()));
  } else if (auto* garage = dynamic_cast<economy::GarageBuild*>(&build)) {
    // A garage with a harvest quest shows its chosen vehicle in place of the two descriptions. The
    // image and type name stay empty when no such vehicle is found, or the type name alone when it
    // has no current tier.
    if (garage->IsHarvestQuest()) {
      _garageShown = true;
      _soonShown = false;
      _panelHeight = PANEL_HEIGHT_GARAGE;
      if (_routeController != nullptr) {
        if (auto chosen = _routeController->GetHarvestByTierType(garage->HarvestType(), garage->HarvestTier())) {
          _garageImage = chosen->Sprite();
          if (const routes::HarvestTier* tier = chosen->CurrentTier()) {
            _garageTransportType = Text(tier->Name);
          }
        }
      }
    } else if (_routeController != nullptr) {
      auto count = [this](economy::ResourceType type) {
        return std::to_string(_routeController->GetHarvestsByType(type).size());
      };
      std::string now = Text(TERM_GARAGE_NOW);
      now = common::Fill(std::move(now), "{liquidCount}", count(economy::ResourceType::LIQUID));
      now = common::Fill(std::move(now), "{solidCount}", count(economy::ResourceType::SOLID));
      _descriptionNow = common::Fill(std::move(now), "{looseCount}", count(economy::ResourceType::LOOSE));
      _descriptionSoon = Text(TERM_GARAGE_SOON);
    }
  } else if (dynamic_cast<economy::StorageBuild*>(&build) != nullptr) {
    InitCentralStorage(build);
  }

  // Added last, when the type and name branches have settled the text, and only if there is a text
  // to add it to.
  if (colony != nullptr && !_descriptionNow.empty()) {
    const int32_t level = colony->Level();
    // Level 3 gives "-3", while level 0 gives "0" and not "-0".
    const std::string minus = level <= 0 ? std::to_string(level) : "-" + std::to_string(level);
    _descriptionNow += common::Fill(Text(TERM_MINUS_ELECTRICITY), "{electicityMinus}", minus);
  }
}

// Called from Fill after the type was checked; the cast to a reference would throw for another
// building. The level shown is that of the separate storage level building, not of the storage
// itself.
void BuildDescriptionWindow::InitCentralStorage(economy::Build& build) {
  auto& storage = dynamic_cast<economy::StorageBuild&>(build);
  _storageShown = true;
  if (_buildController != nullptr) {
    if (auto* level = dynamic_cast<economy::LevelBuild*>(
            _buildController->GetBuild(economy::BuildController::NAME_STORAGE_LEVEL))) {
      _storageLevel = common::Fill(common::Fill(Text(TERM_LEVEL), "{level}", std::to_string(level->Level())),
                                   "{maxLevel}", std::to_string(level->GetMaxLevel()));
    }
  }
  // Adds exactly `slots` items whatever the stock holds. With 5 slots and 3 resources the last two
  // are locked; resources past the slot count are not listed.
  auto fill = [this](const std::vector<economy::Resource*>& stock, std::size_t slots) {
    for (std::size_t i = 0; i < slots; ++i) {
      BuildStorageItem item;
      if (i < stock.size()) {
        const economy::Resource& resource = *stock[i];
        item.name = resource.Name();
        item.title = Text(resource.Title());
        item.countText = CountText(resource.Count(), resource.Capacity());
        item.image = resource.Sprite();
      } else {
        item.locked = true;
      }
      _storageItems.push_back(std::move(item));
    }
  };
  fill(storage.GetComponentResources(true), STORAGE_COMPONENT_SLOTS);
  fill(storage.GetRoadResources(), STORAGE_ROAD_SLOTS);
  // The closing item holds no resource and is marked by its plus flag alone.
  BuildStorageItem plus;
  plus.plus = true;
  _storageItems.push_back(std::move(plus));
}

// Runs from Fill and also by itself after a slot was paid for or emptied, so it clears its own
// list and does not count on Clear.
void BuildDescriptionWindow::InitUniStorage() {
  _uniStorageItems.clear();
  auto* storage = dynamic_cast<economy::UniversalStorageBuild*>(_build);
  if (storage == nullptr) {
    return;
  }
  if (storage->IsBaseBuild()) {
    _uniStorageShown = false;
    _panelHeight = PANEL_HEIGHT_SHORT;
    return;
  }
  _uniStorageShown = true;
  const int32_t listed = economy::UniversalStorageCommands::ListedSlots(*storage);
  const economy::ResourceList& inputs = storage->InResources();
  const auto& capacities = storage->SlotCapacity();
  for (int32_t i = 0; i < listed; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    // The input list may be shorter than the listed slots and may hold null entries; both read as
    // an empty slot.
    const economy::Resource* input = slot < inputs.size() ? inputs[slot].get() : nullptr;
    const economy::UniversalStorageSlotOffer offer = economy::UniversalStorageCommands::Offer(*storage, i);
    BuildUniStorageItem item;
    // A slot without a recorded capacity falls back to one capacity step.
    item.capacity = capacities && slot < capacities->size() ? (*capacities)[slot]
                                                            : economy::UniversalStorageBuild::SLOT_CAPACITY_STEP;
    item.price = offer.price;
    if (input != nullptr) {
      item.resource = input->Name();
      item.title = Text(input->Title());
      item.countText = CountText(input->Count(), item.capacity);
      item.image = input->Sprite();
      item.deleteVisible = true;
    } else {
      item.countText = "0/" + std::to_string(item.capacity);
    }
    // A slot on offer drops the count set above and shows just its price, while an extension keeps
    // the count beside its button. Any other kind of offer leaves the button hidden.
    if (offer.kind == economy::UniversalStorageSlotOffer::Kind::Buy) {
      item.newSlot = true;
      item.countText.clear();
      item.buttonVisible = true;
      item.buttonText = std::to_string(offer.price);
    } else if (offer.kind == economy::UniversalStorageSlotOffer::Kind::Extend) {
      item.buttonVisible = true;
      item.buttonText = std::to_string(offer.price) + "  " + Text(TERM_EXTENSION);
    }
    _uniStorageItems.push_back(std::move(item));
  }
}

BuildPoiItem BuildDescriptionWindow::PoiItem(const economy::Resource& resource, int32_t count) const {
  return {resource.Name(), Text(resource.Title()), resource.Sprite(), count};
}

void BuildDescriptionWindow::InitPoiBuild() {
  auto* poi = dynamic_cast<economy::PoiBuild*>(_build);
  if (poi == nullptr || poi->IsMaxLevel()) {
    return;
  }
  _poiShown = true;
  _needResources.clear();
  _rewardResources.clear();
  // A need shows its record's capacity as the number, a reward its count.
  for (const auto& need : poi->GetLevelResources(poi->Level())) {
    _needResources.push_back(PoiItem(*need, need->Capacity()));
  }
  for (const auto& reward : poi->GetRewardResources(poi->Level())) {
    _rewardResources.push_back(PoiItem(*reward, reward->Count()));
  }
  // A text for the current level replaces the general description that Fill has set; without one
  // the general text stays.
  if (auto it = poi->levelDescription.find(poi->Level()); it != poi->levelDescription.end()) {
    _description = Text(it->second);
  }
}

services::CommandResult BuildDescriptionWindow::PaySlot(int32_t slotIndex) {
  auto* storage = dynamic_cast<economy::UniversalStorageBuild*>(_build);
  if (storage == nullptr) {
    return services::CommandResult::Refused(std::string(economy::UniversalStorageCommands::NO_SUCH_SLOT));
  }
  // Read before BuySlot, which may change the slot count it compares with. With 3 current slots,
  // indexes 0 to 2 are owned ones and index 3 is the new one.
  const bool buying = slotIndex == storage->CurrentSlots();
  services::CommandResult result = _slotCommands.BuySlot(*storage, slotIndex);
  // A refusal goes back to the caller with no sound, no save and no change to the list.
  if (!result) {
    return result;
  }
  _c.services.sounds.Play(services::SoundId::Purchase);
  if (buying) {
    _c.selection.SelectDefaultResources();
  }
  if (_buildController != nullptr) {
    _buildController->SaveBuilds();
  }
  InitUniStorage();
  return result;
}

// Removes nothing yet, but asks the player first; ConfirmDelete does the work. A negative index,
// one past the inputs or an empty slot opens no dialog.
void BuildDescriptionWindow::DeleteSlot(int32_t slotIndex) {
  auto* storage = dynamic_cast<economy::UniversalStorageBuild*>(_build);
  if (storage == nullptr || slotIndex < 0) {
    return;
  }
  const auto slot = static_cast<std::size_t>(slotIndex);
  const economy::ResourceList& inputs = storage->InResources();
  if (slot < inputs.size() && inputs[slot] != nullptr) {
    ShowDeleteDialog(*inputs[slot]);
  }
}

void BuildDescriptionWindow::ShowDeleteDialog(const economy::Resource& res) {
  // The dialog keeps the resource's name, not the record: the slot's list may be rebuilt while it is open.
  const std::string& name = res.Name();
  std::vector<shell::AlertManager::Button> buttons;
  // The capture copies the string, although `name` is a reference, so the callback holds its own
  // text.
  buttons.push_back({Text(TERM_DELETE_OK), [this, name] { ConfirmDelete(name); }});
  buttons.push_back({Text(TERM_DELETE_CANCEL), {}});
  _c.alerts.Show(Text(TERM_DELETE_TITLE), Text(TERM_DELETE_TEXT), std::move(buttons), true);
}

void BuildDescriptionWindow::ConfirmDelete(const std::string& resource) {
  // The window may have been closed or have moved on to another building while the dialog was
  // open, so the storage and the record are looked up afresh. If either is not found, nothing is
  // changed.
  auto* storage = dynamic_cast<economy::UniversalStorageBuild*>(_build);
  if (storage == nullptr) {
    return;
  }
  const economy::Resource* record = nullptr;
  for (const auto& input : storage->InResources()) {
    if (input != nullptr && input->Name() == resource) {
      record = input.get();
      break;
    }
  }
  if (record == nullptr) {
    return;
  }
  // Ended before the slot goes: a vehicle on its way must not deliver into a slot that no longer holds its load.
  if (_routeController != nullptr) {
    // Gathered first and ended afterwards, so the loop does not walk the controller's list while
    // DeleteRoute is working on the routes. Routes that bring the resource here and routes that
    // take it away both count.
    std::vector<routes::Harvest*> ending;
    for (const auto& harvest : _routeController->GetHarvests()) {
      if (harvest->IsOnRoute() && harvest->Resource()->Name() == resource &&
          (harvest->FromBuild() == storage || harvest->ToBuild() == storage)) {
        ending.push_back(harvest.get());
      }
    }
    for (routes::Harvest* harvest : ending) {
      _routeController->DeleteRoute(*harvest);
    }
  }
  storage->RemoveResourceFromStorage(*record);
  _c.selection.SelectDefaultResources();
  if (_buildController != nullptr) {
    _buildController->SaveBuilds();
  }
  InitUniStorage();
}

void BuildDescriptionWindow::OpenStorageShop() {
  if (!_storageShown) {
    return;
  }
  // Close clears _storageShown, which is why the check comes before it.
  Close();
  if (_c.openShop) {
    _c.openShop(SHOP_STORAGE_PAGE, 0);
  }
}

void BuildDescriptionWindow::ChangeTransport() {
  // Fill sets this flag only for a garage with a harvest quest, so the call does nothing for other
  // buildings.
  if (!_garageShown) {
    return;
  }
  _c.services.analytics.HarvestReselectOpen();
  if (_buildController != nullptr) {
    _buildController->ShowGarageChooseView();
  }
  // Clear rather than Close, so that the click is heard and not the cancel sound as well.
  Clear();
  _c.services.sounds.Play(services::SoundId::Click);
}

void BuildDescriptionWindow::Close() {
  // The refresh may already have cleared the window because its building is gone; the cancel sound
  // is then left out.
  if (_build == nullptr) {
    return;
  }
  _c.services.sounds.Play(services::SoundId::Cancel);
  Clear();
}

}  // namespace quorvale::progression
