#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/build_controller_collaborators.h"

namespace quorvale::economy {

// Stand-ins for the collaborators whose subsystems are not built yet. Each keeps what it was asked to do, so tests can
// read it back, and does nothing else; the game runs on them until the real ones replace them.

using CellPair = std::pair<hexmap::Cell, hexmap::Cell>;

class RecordingRoadController final : public RoadController {
 public:
  void AddObstacle(hexmap::Cell cell) override { obstacles.push_back(cell); }
  void RemoveObstacle(hexmap::Cell cell) override;
  void CreateRoad(hexmap::Cell from, hexmap::Cell to) override { createdRoads.emplace_back(from, to); }
  void DeleteRoad(hexmap::Cell from, hexmap::Cell to) override { deletedRoads.emplace_back(from, to); }

  bool IsObstacle(hexmap::Cell cell) const;

  // One entry per AddObstacle not yet removed, so a cell blocked twice shows twice.
  std::vector<hexmap::Cell> obstacles;
  std::vector<CellPair> createdRoads;
  std::vector<CellPair> deletedRoads;
};

// Pointy-top hexes one world unit wide with odd rows shifted half a hex right; rows are `rowHeight` apart.
class OddRowHexGrid final : public MapGrid {
 public:
  explicit OddRowHexGrid(float rowHeight = 0.75F) : _rowHeight(rowHeight) {}
  hexmap::Cell WorldToCell(hexmap::WorldPos position) const override;
  hexmap::WorldPos CellToWorld(hexmap::Cell cell) const override;

 private:
  float _rowHeight;
};

// What a recording view was last asked to show; shared with the factory so it outlives the view.
struct RecordedBuildView {
  std::string buildName;
  hexmap::WorldPos position;
  int sortIndex = 0;
  int shown = 0;
  bool alive = true;
  std::function<void()> onClick;
  std::function<void()> pendingEnd;
  std::function<void()> pendingHidingEnd;

  // Ends the running animation as the real view would; false when none was running.
  bool FinishAnimation();
  bool FinishHiding();
};

struct RecordedResourcesView {
  std::string buildName;
  hexmap::WorldPos position;
  bool visible = true;
  bool alive = true;
  BuildResourcesHandlers handlers;
};

class RecordingBuildViewFactory final : public BuildViewFactory {
 public:
  std::unique_ptr<BuildView> CreateBuildView(hexmap::WorldPos position) override;
  std::unique_ptr<BuildResourcesView> CreateBuildResourcesView(hexmap::WorldPos position) override;
  std::optional<SpriteMetrics> GetSpriteMetrics(std::string_view sprite) const override;
  void ClearContainer() override { ++containerClears; }

  // The live view or panel of a building, or null.
  RecordedBuildView* LiveView(std::string_view buildName) const;
  RecordedResourcesView* LivePanel(std::string_view buildName) const;

  // With no animations to wait for, a view ends its animation the moment it starts (the game runs so until the
  // real views exist); tests leave it off and end animations themselves.
  bool finishAtOnce = false;
  // Every picture has this size; none gives buildings no picture.
  std::optional<SpriteMetrics> spriteMetrics;
  std::vector<std::shared_ptr<RecordedBuildView>> buildViews;
  std::vector<std::shared_ptr<RecordedResourcesView>> panels;
  int containerClears = 0;
};

class RecordingLevelUpWindow final : public LevelUpWindow {
 public:
  void SetBuild(Build* build) override { this->build = build; }
  void Open() override;
  void ShowEffect(Build& build, bool loop) override;

  Build* build = nullptr;
  // Name of the building shown at each opening.
  std::vector<std::string> opened;
  std::vector<std::string> effects;
};

class RecordingDescriptionWindows final : public BuildDescriptionWindows {
 public:
  void Open(Build& build) override;
  std::vector<std::string> opened;
};

class RecordingResourceSelection final : public ResourceSelection {
 public:
  void SelectDefaultResources() override { ++selectDefaultCalls; }
  void HideAllResources() override { ++hideAllCalls; }
  void SelectBuildResource(BuildResourcesView& panel, Resource& resource) override;
  void BuyResource(Build& build, Resource& resource) override;
  void BuyResourceInfinity(Build& build, Resource& resource) override;
  void BuyAdResource(Build& build, Resource& resource) override;

  int selectDefaultCalls = 0;
  int hideAllCalls = 0;
  // "<operation> <building> <resource>" per call.
  std::vector<std::string> calls;
};

class RecordingInputGate final : public InputGate {
 public:
  void SetEnabled(bool enabled) override {
    this->enabled = enabled;
    changes.push_back(enabled);
  }
  bool enabled = true;
  std::vector<bool> changes;
};

class RecordingCameraPan final : public CameraPan {
 public:
  void SetPanTarget(hexmap::WorldPos target) override { targets.push_back(target); }
  std::vector<hexmap::WorldPos> targets;
};

class RecordingPlacementTool final : public PlacementTool {
 public:
  bool IsOpen() const override { return open; }
  bool open = false;
};

class RecordingProfileView final : public ProfileView {
 public:
  void CheckProfileLevel() override { ++checks; }
  int checks = 0;
};

class RecordingAnalytics final : public Analytics {
 public:
  void Progress(const Build& build) override;
  std::vector<std::string> progress;
};

// One of each, ready to hand to a controller.
struct RecordingCollaborators {
  RecordingRoadController roads;
  OddRowHexGrid grid;
  RecordingBuildViewFactory views;
  RecordingLevelUpWindow levelUpWindow;
  RecordingDescriptionWindows descriptionWindows;
  RecordingResourceSelection resourceSelection;
  RecordingInputGate input;
  RecordingCameraPan camera;
  RecordingPlacementTool placementTool;
  RecordingProfileView profileView;
  RecordingAnalytics analytics;

  BuildControllerCollaborators Get() {
    return {roads, grid,   views,         levelUpWindow, descriptionWindows, resourceSelection,
            input, camera, placementTool, profileView,   analytics};
  }
};

}  // namespace quorvale::economy
