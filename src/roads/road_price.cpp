/*
 * Prices a proposed path against the storage stock, turns the result into panel state, and passes
 * the player's confirm or delete to the road commands. Show stores the path, prices it through
 * GetRoadPrice and PricePath, and fills the items, lock text and button state that the accessors
 * hand out. The connections made by Init call Show again with the stored path whenever the stock
 * changes, so Hide has to empty that path or the next change would reopen the panel.
 */
#include "roads/road_price.h"

#include <span>
#include <string>
#include <utility>

#include "common/fill.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/storage_build.h"
#include "platform/camera.h"
#include "platform/localization.h"
#include "platform/tile_map.h"
#include "platform/tweens.h"
#include "roads/road_commands.h"
#include "roads/road_controller.h"
#include "roads/road_tiles.h"
#include "services/toasts.h"

namespace quorvale::roads {

// Works on UTF-8 bytes without a locale. Each mapping keeps the byte count, so the output is as
// long as the input. Bytes of multi-byte characters are 0x80 or higher and cannot be mistaken for
// A..Z.
std::string LowerTitle(std::string_view title) {
  std::string out;
  out.reserve(title.size());
  for (std::size_t i = 0; i < title.size(); ++i) {
    const auto c = static_cast<unsigned char>(title[i]);
    if (c >= 'A' && c <= 'Z') {
      out.push_back(static_cast<char>(c - 'A' + 'a'));
      continue;
    }
    // Two-byte UTF-8 Cyrillic capitals: U+0410..U+042F, and U+0400..U+040F (Ё and the other extended ones).
    if ((c == 0xD0) && i + 1 < title.size()) {
      // A lead byte that ends the text fails the bounds check above and is copied as it is.
      const auto next = static_cast<unsigned char>(title[i + 1]);
      if (next >= 0x90 && next <= 0x9F) {  // А..П -> а..п, same lead byte
        out.push_back(static_cast<char>(0xD0));
        out.push_back(static_cast<char>(next + 0x20));
        ++i;
        continue;
      }
      // The lower-case half crosses into the next lead byte: Р is D0 A0 and becomes D1 80.
      if (next >= 0xA0 && next <= 0xAF) {  // Р..Я -> р..я, lead byte D1
        out.push_back(static_cast<char>(0xD1));
        out.push_back(static_cast<char>(next - 0x20));
        ++i;
        continue;
      }
      // Ё is D0 81 and becomes D1 91.
      if (next >= 0x80 && next <= 0x8F) {  // Ѐ..Џ -> ѐ..џ, lead byte D1
        out.push_back(static_cast<char>(0xD1));
        out.push_back(static_cast<char>(next + 0x10));
        ++i;
        continue;
      }
    }
    // Lower-case Cyrillic ends up here too: for D0 B0 no range matches, so the lead byte is copied
    // now and B0 on the next pass.
    out.push_back(static_cast<char>(c));
  }
  return out;
}

RoadPrice::RoadPrice(const RoadController& roadController, RoadCommands& commands,
                     economy::BuildController& buildController, const platform::TileMap& roadLayer,
                     const platform::Localization& localization, platform::Tweens& tweens, platform::Camera& camera,
                     services::Toasts& toasts)
    : _roadController(roadController),
      _commands(commands),
      _buildController(buildController),
      _roadLayer(roadLayer),
      _localization(localization),
      _tweens(tweens),
      _camera(camera),
      _toasts(toasts) {
  // No stock is followed until this signal first fires, because only Init makes those connections.
  _buildsLoaded = _buildController.BuildLoaded.Connect([this] { Init(); });
}

economy::StorageBuild* RoadPrice::Storage() const {
  return _buildController.GetStorage();
}

// Counts path entries, so a cell listed twice counts twice.
int CountNewRoads(const hexmap::RoadTable& table, const std::vector<hexmap::Cell>& path) {
  int count = 0;
  for (const hexmap::Cell cell : path) {
    if (!table.Contains(cell)) {
      ++count;
    }
  }
  return count;
}

// Only cells exactly one level below count. For road levels 1, 1, 2, 3 along the path, level 2
// gives 2 and level 3 gives 1; the level 3 cell adds to neither, and cells without road are passed
// over.
int CountUpgradeRoads(const hexmap::RoadTable& table, int32_t level, const std::vector<hexmap::Cell>& path) {
  int count = 0;
  for (const hexmap::Cell cell : path) {
    const hexmap::Road* road = table.Find(cell);
    if (road != nullptr && road->Level == level - 1) {
      ++count;
    }
  }
  return count;
}

economy::ResourceList PricePath(const RoadController& roadController, const std::vector<hexmap::Cell>& path,
                                bool upgradeMode, const StockLookup& stock) {
  static constexpr int32_t NEW_LEVELS[] = {1};
  static constexpr int32_t UPGRADE_LEVELS[] = {2, 3};
  // The explicit span gives both branches a common type, since the two arrays differ in length.
  const std::span<const int32_t> levels = upgradeMode ? std::span<const int32_t>(UPGRADE_LEVELS) : NEW_LEVELS;
  const hexmap::RoadTable& table = roadController.RoadNeighbours();

  economy::ResourceList price;
  for (const int32_t level : levels) {
    const int count = upgradeMode ? CountUpgradeRoads(table, level, path) : CountNewRoads(table, path);
    // A level with nothing to pay for gets no record, so callers can read an empty list as no
    // cost.
    if (count <= 0) {
      continue;
    }
    const economy::Resource* authored = roadController.GetRoadLevel(level).Resource;
    if (authored == nullptr) {
      continue;
    }
    // The numbers go on a copy because the authored record belongs to the catalogue and is shared.
    std::unique_ptr<economy::Resource> item = authored->Copy();
    item->SetCount(count);
    item->SetCapacity(stock(authored->Name()).value_or(0));
    price.push_back(std::move(item));
  }
  return price;
}

int RoadPrice::CountNewRoads(const std::vector<hexmap::Cell>& path) const {
  return roads::CountNewRoads(_roadController.RoadNeighbours(), path);
}

int RoadPrice::CountUpgradeRoads(int32_t level, const std::vector<hexmap::Cell>& path) const {
  return roads::CountUpgradeRoads(_roadController.RoadNeighbours(), level, path);
}

// The storage is looked up on each call. Without one, or without an entry for the resource, the
// lookup gives nullopt and the stock reads as 0.
economy::ResourceList RoadPrice::GetRoadPrice(const std::vector<hexmap::Cell>& path) const {
  const economy::StorageBuild* storage = Storage();
  return PricePath(_roadController, path, _roadController.UpgradeMode(),
                   [storage](std::string_view name) -> std::optional<int32_t> {
                     const economy::Resource* entry = storage != nullptr ? storage->GetResource(name) : nullptr;
                     return entry != nullptr ? std::optional(entry->Count()) : std::nullopt;
                   });
}

void RoadPrice::Show(const std::vector<hexmap::Cell>& path) {
  // The stock handlers pass _path itself, which makes this a self-assignment that changes nothing.
  // After Hide the path is empty, so their calls end at the check below.
  _path = path;
  if (_path.empty()) {
    return;
  }
  // Repeated calls while the path is being changed refresh the price without restarting the button
  // tweens.
  if (!shown) {
    ShowAnimation();
  }
  _rootActive = true;
  _priceActive = true;
  _lockLevelVisible = false;

  // Integer division picks the later of two middle cells: index 2 for both 4 and 5 cells, index 0
  // for a single one.
  const platform::MapPoint middle = _roadLayer.CellToWorld(ToMapCell(_path[_path.size() / 2]));
  _pricePosition = {middle.x, middle.y + PANEL_RAISE, middle.z};

  const economy::ResourceList price = GetRoadPrice(_path);
  _priceItems.clear();
  for (const auto& resource : price) {
    const int32_t count = resource->Count();
    // PricePath put the storage's stock into Capacity. Needing 3 with 2 in stock gives "3/2" in
    // red; an exact match stays white.
    const int32_t stock = resource->Capacity();
    _priceItems.push_back({resource->Name(), resource->Sprite(), count,
                           std::to_string(count) + "/" + std::to_string(stock), stock < count ? RED : WHITE});
  }

  const bool upgrade = _roadController.UpgradeMode();
  bool locked = false;
  if (upgrade) {
    // A price item is tied to its level by resource name. The break leaves only the inner loop, so
    // when several items are locked the last one's profile level is the text that stays.
    for (const auto& resource : price) {
      for (const RoadLevel& level : _roadController.RoadLevels()) {
        if (!level.Enabled && level.Resource != nullptr && level.Resource->Name() == resource->Name()) {
          _lockLevelVisible = true;
          _textLockLevel = std::to_string(level.ProfileLevel);
          locked = true;
          break;
        }
      }
    }
  }

  _btnDelete.visible = upgrade;
  if (upgrade) {
    _okSprite = locked ? ConfirmSprite::LockLevel : ConfirmSprite::Upgrade;
    // The price is empty when no path cell is at level 1 or 2, and then there is nothing to
    // confirm. A locked level does not disable the button.
    _btnOk.clickable = !price.empty();
  } else {
    // Clickable is left alone here, so a hold set through SetOkClickable survives the Show calls
    // made while building.
    _okSprite = ConfirmSprite::Ok;
  }
}

// Only the price goes at once; the root stays active until the cancel button is home. The confirm
// button is made clickable again for the next proposal.
void RoadPrice::Hide() {
  _path.clear();
  _priceActive = false;
  _btnOk.clickable = true;
  HideAnimation();
}

// Starts from the button's current position, so reversing halfway does not jump. The setter keeps
// a reference to the button, which must therefore outlive the tween; the callers pass members.
void RoadPrice::MoveButton(Button& button, Connection& tween, Vec3 to, float delay, std::function<void()> onComplete) {
  platform::TweenSettings settings;
  settings.duration = animateTime;
  settings.ease = platform::Ease::InOutBack;
  settings.delay = delay;
  settings.onComplete = std::move(onComplete);
  // A new move replaces the one still running, so a quick show after a hide never ends in the wrong place.
  tween = _tweens.TweenVec3(button.position, to, std::move(settings),
                            [&button](std::array<float, 3> position) { button.position = position; });
}

void RoadPrice::ShowAnimation() {
  MoveButton(_btnOk, _okTween, BUTTON_OK_OUT, 0.0F, nullptr);
  MoveButton(_btnDelete, _deleteTween, BUTTON_DELETE_OUT, DELETE_DELAY, nullptr);
  MoveButton(_btnCancel, _cancelTween, BUTTON_CANCEL_OUT, CANCEL_DELAY, nullptr);
  shown = true;
}

void RoadPrice::HideAnimation() {
  MoveButton(_btnOk, _okTween, BUTTON_HOME, 0.0F, nullptr);
  MoveButton(_btnDelete, _deleteTween, BUTTON_HOME, DELETE_DELAY, nullptr);
  // Cancel has the longest delay and so arrives last, after 0.2 + 0.4 = 0.6 seconds by default,
  // which is why it switches the root off. The test of shown keeps the root on if the panel was
  // opened again meanwhile.
  MoveButton(_btnCancel, _cancelTween, BUTTON_HOME, CANCEL_DELAY, [this] {
    if (!shown) {
      _rootActive = false;
    }
  });
  shown = false;
}

void RoadPrice::MoveCameraToStorage() {
  const economy::Build* storage = _buildController.GetBuild(economy::BuildController::NAME_STORAGE);
  if (storage == nullptr) {
    return;
  }
  const hexmap::WorldPos target = storage->PositionWorld();
  platform::TweenSettings settings;
  settings.duration = CAMERA_MOVE_SECONDS;
  // The pan starts at the camera's present target, and storing the connection replaces that of an
  // earlier pan.
  _cameraTween = _tweens.TweenVec3(_camera.PanTarget(), {target.x, target.y, target.z}, std::move(settings),
                                   [this](std::array<float, 3> position) { _camera.SetPanTarget(position); });
}

services::CommandResult RoadPrice::Confirm(std::vector<hexmap::Cell> path) {
  // The path is moved into the command below, but a refusal still needs its cells to find the
  // locked level.
  const std::vector<hexmap::Cell> asked = path;
  services::CommandResult result =
      _roadController.UpgradeMode() ? _commands.UpgradeRoad(std::move(path)) : _commands.BuildRoad(std::move(path));
  if (!result) {
    ShowRefusal(result, asked);
  }
  return result;
}

// Unlike Confirm, hands a refusal back to the caller without a toast.
services::CommandResult RoadPrice::Delete(std::vector<hexmap::Cell> path) {
  return _commands.DeleteRoad(std::move(path));
}

// Handles three refusal reasons; with any other the player sees no message from here.
void RoadPrice::ShowRefusal(const services::CommandResult& refusal, const std::vector<hexmap::Cell>& path) {
  if (refusal.reason == RoadCommands::REFUSED_LOCKED_LEVEL) {
    const RoadLevel* locked = _commands.LockedUpgradeLevel(path);
    std::string text = common::Fill(_localization.Get(TERM_UPGRADE_PROFILE_LEVEL), "{level}",
                                    std::to_string(locked != nullptr ? locked->ProfileLevel : 0));
    _toasts.ShowMessage(std::move(text), services::ToastPosition::Center, TOAST_SECONDS);
    return;
  }
  if (refusal.reason == RoadCommands::REFUSED_NOT_IN_STORAGE) {
    MoveCameraToStorage();
    _toasts.ShowMessage(_localization.Get(TERM_ERROR_STORAGE), services::ToastPosition::Center, TOAST_SECONDS);
    return;
  }
  // Only the first shortfall is named, even if several resources are missing.
  if (refusal.reason == RoadCommands::REFUSED_NOT_ENOUGH && !refusal.missing.empty()) {
    const services::Shortfall& first = refusal.missing.front();
    // The name stands in when no road level uses the resource. Either way the value is a
    // localization term, so it is translated before being lower-cased.
    std::string title = first.name;
    for (const RoadLevel& level : _roadController.RoadLevels()) {
      if (level.Resource != nullptr && level.Resource->Name() == first.name) {
        title = level.Resource->Title();
        break;
      }
    }
    MoveCameraToStorage();
    std::string text = _localization.Get(TERM_ERROR_RES);
    text = common::Fill(text, "{count}", std::to_string(first.count));
    text = common::Fill(text, "{resource}", LowerTitle(_localization.Get(title)));
    _toasts.ShowMessage(std::move(text), services::ToastPosition::Center, TOAST_SECONDS);
  }
}

void RoadPrice::Init() {
  // Dropping the old connections first keeps a second run from following the same record twice,
  // and leaves none when there is no storage.
  _stockConnections.clear();
  economy::StorageBuild* storage = Storage();
  if (storage == nullptr) {
    return;
  }
  for (economy::Resource* resource : storage->GetRoadResources()) {
    // The new amount is ignored: the whole path is priced again, which also updates the colours.
    _stockConnections.push_back(resource->OnChanged.Connect([this](int) { Show(_path); }));
  }
  // A storage level-up replaces the stock list; the new records are the ones to follow.
  _stockConnections.push_back(storage->OnResourcesChanged.Connect([this] {
    Init();
    Show(_path);
  }));
}

}  // namespace quorvale::roads
