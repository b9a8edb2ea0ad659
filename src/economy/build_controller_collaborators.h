#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "hexmap/cell.h"
#include "services/command_result.h"
#include "services/services.h"

namespace quorvale::platform {
class Camera;
class TileMap;
}  // namespace quorvale::platform

namespace quorvale::economy {

class Build;
class LevelBuild;
class PanelProfile;
class Resource;

// What the build controller asks of the controllers, screens and map around it. Each is the narrow set of calls the
// controller makes; the subsystems that own them implement these as they arrive.

// The road network (roads/): buildings block road cells and ask for the road from their entrance.
class RoadController {
 public:
  virtual ~RoadController() = default;
  virtual void AddObstacle(hexmap::Cell cell) = 0;
  virtual void RemoveObstacle(hexmap::Cell cell) = 0;
  // Runs in the background; the road appears when the path search is done.
  virtual void CreateRoad(hexmap::Cell from, hexmap::Cell to) = 0;
  virtual void DeleteRoad(hexmap::Cell from, hexmap::Cell to) = 0;
};

// The picture of one building on the map.
class BuildView {
 public:
  virtual ~BuildView() = default;
  // Shows the building's current picture; `onEnd`, when given, runs once the view's animation has finished. It may
  // destroy this view.
  virtual void SetBuild(const Build& build, bool preview, std::function<void()> onEnd) = 0;
  virtual void SetSortIndex(int index) = 0;
  virtual void SetOnClick(std::function<void()> onClick) = 0;
  // The building fades out of the map; `onEnd` may destroy this view.
  virtual void HidingAnim(std::function<void()> onEnd) = 0;
};

// What a resource panel calls back into: selection, the level-up and purchase commands, and the delete button.
struct BuildResourcesHandlers {
  std::function<void(Resource&)> onSelect;
  std::function<services::CommandResult(LevelBuild&)> onLevelUp;
  std::function<services::CommandResult(Resource&)> onBuy;
  std::function<void(Resource&)> onBuyInfinity;
  std::function<void(Resource&)> onBuyAd;
  std::function<void()> onDelete;
};

// The resource panel standing above one building.
class BuildResourcesView {
 public:
  virtual ~BuildResourcesView() = default;
  virtual void Init(Build& build, BuildResourcesHandlers handlers) = 0;
  virtual void SetPosition(hexmap::WorldPos position) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
};

// Size of a building's picture, which sets how high its panel stands.
struct SpriteMetrics {
  float heightPixels = 0;
  float pivotYPixels = 0;
  float pixelsPerUnit = 100;
};

// Makes the views of the buildings under the map's building container.
class BuildViewFactory {
 public:
  virtual ~BuildViewFactory() = default;
  virtual std::unique_ptr<BuildView> CreateBuildView(hexmap::WorldPos position) = 0;
  virtual std::unique_ptr<BuildResourcesView> CreateBuildResourcesView(hexmap::WorldPos position) = 0;
  // None for a building without a picture.
  virtual std::optional<SpriteMetrics> GetSpriteMetrics(std::string_view sprite) const = 0;
  // Removes whatever else still hangs under the building container (effects, previews).
  virtual void ClearContainer() = 0;
};

// The building level-up window.
class LevelUpWindow {
 public:
  virtual ~LevelUpWindow() = default;
  virtual void SetBuild(Build* build) = 0;
  // Queued through the window manager.
  virtual void Open() = 0;
  virtual void ShowEffect(Build& build, bool loop) = 0;
};

// The building description window, made from the building's own template.
class BuildDescriptionWindows {
 public:
  virtual ~BuildDescriptionWindows() = default;
  // Creates and shows the window for `build`, with the open-window sound.
  virtual void Open(Build& build) = 0;
};

// Resource selection on the map's panels.
class ResourceSelection {
 public:
  virtual ~ResourceSelection() = default;
  // The resting display: the default resources of every panel and the border pointers.
  virtual void SelectDefaultResources() = 0;
  virtual void HideAllResources() = 0;
  virtual void SelectBuildResource(BuildResourcesView& panel, Resource& resource) = 0;
  // A purchase has filled `resource` of `build`: the selection ends and the resting display returns.
  virtual void ResourceBought(Build& build, Resource& resource) = 0;
  virtual void BuyResourceInfinity(Build& build, Resource& resource) = 0;
  virtual void BuyAdResource(Build& build, Resource& resource) = 0;
};

// The process-wide input gate together with the camera's pan and zoom.
class InputGate {
 public:
  virtual ~InputGate() = default;
  virtual void SetEnabled(bool enabled) = 0;
};

// The placement tool: while it is open, buildings are placed regardless of the colony level.
class PlacementTool {
 public:
  virtual ~PlacementTool() = default;
  virtual bool IsOpen() const = 0;
};

// The profile badge, which re-reads the profile level from the buildings' levels.
class ProfileView {
 public:
  virtual ~ProfileView() = default;
  // True when the profile changed.
  virtual bool CheckProfileLevel() = 0;
};

// Everything above, as the composition root hands it to the controller. The tile map places buildings: its cell
// rounding is the one every subsystem shares, so a building stands on the cell a tap on it reports.
struct BuildControllerCollaborators {
  RoadController& roadController;
  const platform::TileMap& tileMap;
  BuildViewFactory& views;
  LevelUpWindow& levelUpWindow;
  BuildDescriptionWindows& descriptionWindows;
  ResourceSelection& resourceSelection;
  InputGate& input;
  platform::Camera& camera;
  PlacementTool& placementTool;
  ProfileView& profileView;
  const PanelProfile& profile;
  services::Services services;
};

}  // namespace quorvale::economy
