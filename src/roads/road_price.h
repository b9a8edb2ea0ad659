#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "economy/resource.h"
#include "hexmap/cell.h"
#include "hexmap/road.h"
#include "services/command_result.h"

namespace quorvale::platform {
class Camera;
class Localization;
class TileMap;
class Tweens;
}  // namespace quorvale::platform

namespace quorvale::services {
class Toasts;
}

namespace quorvale::economy {
class BuildController;
class StorageBuild;
}  // namespace quorvale::economy

namespace quorvale::roads {

class RoadCommands;
class RoadController;

// The road price panel: what the proposed road or upgrade costs against the central storage's stock and the
// confirm, delete and cancel buttons. Confirming and deleting are the road commands'; the panel shows their refusals
// (a toast, and the camera on its way to the storage when the storage is short). It holds what is shown; the face
// draws it and forwards the button presses to road editing.
class RoadPrice {
 public:
  using Vec3 = std::array<float, 3>;

  static constexpr Vec3 BUTTON_HOME{150, 150, 0};
  static constexpr Vec3 BUTTON_OK_OUT{150, 325, 0};
  static constexpr Vec3 BUTTON_DELETE_OUT{275, 275, 0};
  static constexpr Vec3 BUTTON_CANCEL_OUT{325, 150, 0};
  static constexpr float DELETE_DELAY = 0.1F;
  static constexpr float CANCEL_DELAY = 0.2F;
  // The price items stand this far above the middle cell of the path.
  static constexpr float PANEL_RAISE = 1.5F;
  static constexpr float TOAST_SECONDS = 2.0F;
  static constexpr float CAMERA_MOVE_SECONDS = 1.5F;

  static constexpr std::string_view TERM_UPGRADE_PROFILE_LEVEL = "UpgradeProfileLevel";
  static constexpr std::string_view TERM_ERROR_STORAGE = "RoadErrorStorage";
  static constexpr std::string_view TERM_ERROR_RES = "RoadErrorRes";

  enum class ConfirmSprite { Ok, Upgrade, LockLevel };

  struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
  };
  static constexpr Color WHITE{1, 1, 1, 1};
  static constexpr Color RED{1, 0, 0, 1};

  // One item of the price container: the resource's icon and "count/stock".
  struct PriceItem {
    std::string resource;
    std::string sprite;
    int32_t count = 0;
    std::string text;
    Color color;
  };

  struct Button {
    Vec3 position = BUTTON_HOME;
    bool visible = true;
    bool clickable = true;
  };

  RoadPrice(const RoadController& roadController, RoadCommands& commands, economy::BuildController& buildController,
            const platform::TileMap& roadLayer, const platform::Localization& localization, platform::Tweens& tweens,
            platform::Camera& camera, services::Toasts& toasts);
  RoadPrice(const RoadPrice&) = delete;
  RoadPrice& operator=(const RoadPrice&) = delete;

  // One record per level involved, in pricing order: a copy of the level's resource with Count = cells to pay for
  // and Capacity = what the storage holds of it.
  economy::ResourceList GetRoadPrice(const std::vector<hexmap::Cell>& path) const;
  int CountNewRoads(const std::vector<hexmap::Cell>& path) const;
  int CountUpgradeRoads(int32_t level, const std::vector<hexmap::Cell>& path) const;

  void Show(const std::vector<hexmap::Cell>& path);
  void Hide();
  // Builds `path` as road, or raises it in upgrade mode, through the road commands; on refusal the player is told
  // why and nothing was taken.
  services::CommandResult Confirm(std::vector<hexmap::Cell> path);
  services::CommandResult Delete(std::vector<hexmap::Cell> path);
  // Follows the stock of the storage's road resources; runs again whenever the buildings were loaded.
  void Init();

  // Seconds each button takes to move.
  float animateTime = 0.4F;
  // The buttons are out.
  bool shown = false;

  bool RootActive() const { return _rootActive; }
  bool PriceActive() const { return _priceActive; }
  hexmap::WorldPos PricePosition() const { return _pricePosition; }
  const std::vector<PriceItem>& PriceItems() const { return _priceItems; }
  bool LockLevelVisible() const { return _lockLevelVisible; }
  const std::string& LockLevelText() const { return _textLockLevel; }
  ConfirmSprite OkSprite() const { return _okSprite; }
  const Button& OkButton() const { return _btnOk; }
  // The step tutorial holds the confirm button until the road it asks for is drawn.
  void SetOkClickable(bool clickable) { _btnOk.clickable = clickable; }
  const Button& DeleteButton() const { return _btnDelete; }
  const Button& CancelButton() const { return _btnCancel; }
  const std::vector<hexmap::Cell>& Path() const { return _path; }

 private:
  void ShowAnimation();
  void HideAnimation();
  void MoveButton(Button& button, Connection& tween, Vec3 to, float delay, std::function<void()> onComplete);
  void ShowRefusal(const services::CommandResult& refusal, const std::vector<hexmap::Cell>& path);
  void MoveCameraToStorage();
  economy::StorageBuild* Storage() const;

  const RoadController& _roadController;
  RoadCommands& _commands;
  economy::BuildController& _buildController;
  const platform::TileMap& _roadLayer;
  const platform::Localization& _localization;
  platform::Tweens& _tweens;
  platform::Camera& _camera;
  services::Toasts& _toasts;

  bool _rootActive = false;
  bool _priceActive = false;
  hexmap::WorldPos _pricePosition;
  std::vector<PriceItem> _priceItems;
  bool _lockLevelVisible = false;
  std::string _textLockLevel;
  ConfirmSprite _okSprite = ConfirmSprite::Ok;
  Button _btnOk;
  Button _btnDelete;
  Button _btnCancel;
  std::vector<hexmap::Cell> _path;

  Connection _okTween;
  Connection _deleteTween;
  Connection _cancelTween;
  Connection _cameraTween;
  std::vector<Connection> _stockConnections;
  Connection _buildsLoaded;
};

// The price rules on their own, for the panel and the tools. New road costs one unit of the level-1 resource per cell
// that is no road yet; an upgrade costs, for levels 2 and 3 in that order, one unit of that level's resource per
// cell one level below it. Each record is a copy of the level's resource with Count = the cells to pay for and
// Capacity = `stock` of its name (0 when the storage holds no such resource).
using StockLookup = std::function<std::optional<int32_t>(std::string_view resource)>;
economy::ResourceList PricePath(const RoadController& roadController, const std::vector<hexmap::Cell>& path,
                                bool upgradeMode, const StockLookup& stock);
int CountNewRoads(const hexmap::RoadTable& table, const std::vector<hexmap::Cell>& path);
int CountUpgradeRoads(const hexmap::RoadTable& table, int32_t level, const std::vector<hexmap::Cell>& path);

// The title of a resource as it stands inside a sentence: lower case, Latin and Cyrillic letters alike.
std::string LowerTitle(std::string_view title);

}  // namespace quorvale::roads
