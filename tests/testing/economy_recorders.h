#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "economy/build.h"
#include "economy/build_controller_collaborators.h"
#include "economy/build_resources_panel_collaborators.h"
#include "economy/resource.h"
#include "platform/runtime/headless_tile_map.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/memory_preference_store.h"
#include "services/analytics_manager.h"
#include "testing/recording_analytics.h"
#include "testing/recording_services.h"

namespace quorvale::testing {

// Recorders of what the building controller and its panels ask of the subsystems around them. Each keeps what it
// was asked to do, so a test can read it back, and does nothing else.

using CellPair = std::pair<hexmap::Cell, hexmap::Cell>;

class RecordingRoadController final : public economy::RoadController {
 public:
  void AddObstacle(hexmap::Cell cell) override { obstacles.push_back(cell); }
  void RemoveObstacle(hexmap::Cell cell) override {
    auto it = std::find(obstacles.begin(), obstacles.end(), cell);
    if (it != obstacles.end()) {
      obstacles.erase(it);
    }
  }
  void CreateRoad(hexmap::Cell from, hexmap::Cell to) override { createdRoads.emplace_back(from, to); }
  void DeleteRoad(hexmap::Cell from, hexmap::Cell to) override { deletedRoads.emplace_back(from, to); }

  bool IsObstacle(hexmap::Cell cell) const {
    return std::find(obstacles.begin(), obstacles.end(), cell) != obstacles.end();
  }

  // One entry per AddObstacle not yet removed, so a cell blocked twice shows twice.
  std::vector<hexmap::Cell> obstacles;
  std::vector<CellPair> createdRoads;
  std::vector<CellPair> deletedRoads;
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
  bool FinishAnimation() { return Finish(pendingEnd); }
  bool FinishHiding() { return Finish(pendingHidingEnd); }

 private:
  static bool Finish(std::function<void()>& pending) {
    auto onEnd = std::exchange(pending, nullptr);
    if (!onEnd) {
      return false;
    }
    onEnd();
    return true;
  }
};

struct RecordedResourcesView {
  std::string buildName;
  hexmap::WorldPos position;
  bool visible = true;
  bool alive = true;
  economy::BuildResourcesHandlers handlers;
};

class RecordingBuildView final : public economy::BuildView {
 public:
  RecordingBuildView(std::shared_ptr<RecordedBuildView> state, const bool& finishAtOnce)
      : _state(std::move(state)), _finishAtOnce(finishAtOnce) {}
  // The running callbacks are moved out before they run, so dropping the pending ones here is safe even when one of
  // them is destroying this view.
  ~RecordingBuildView() override {
    _state->alive = false;
    _state->pendingEnd = nullptr;
    _state->pendingHidingEnd = nullptr;
  }

  void SetBuild(const economy::Build& build, bool, std::function<void()> onEnd) override {
    _state->buildName = build.Name();
    ++_state->shown;
    _state->pendingEnd = std::move(onEnd);
    if (_finishAtOnce) {
      _state->FinishAnimation();
    }
  }
  void SetSortIndex(int index) override { _state->sortIndex = index; }
  void SetOnClick(std::function<void()> onClick) override { _state->onClick = std::move(onClick); }
  void HidingAnim(std::function<void()> onEnd) override {
    _state->pendingHidingEnd = std::move(onEnd);
    if (_finishAtOnce) {
      _state->FinishHiding();
    }
  }

 private:
  std::shared_ptr<RecordedBuildView> _state;
  const bool& _finishAtOnce;
};

class RecordingResourcesView final : public economy::BuildResourcesView {
 public:
  explicit RecordingResourcesView(std::shared_ptr<RecordedResourcesView> state) : _state(std::move(state)) {}
  // The handlers stay: the delete handler destroys this panel while it runs.
  ~RecordingResourcesView() override { _state->alive = false; }

  void Init(economy::Build& build, economy::BuildResourcesHandlers handlers) override {
    _state->buildName = build.Name();
    _state->handlers = std::move(handlers);
  }
  void SetPosition(hexmap::WorldPos position) override { _state->position = position; }
  void SetVisible(bool visible) override { _state->visible = visible; }
  bool Visible() const override { return _state->visible; }

 private:
  std::shared_ptr<RecordedResourcesView> _state;
};

class RecordingBuildViewFactory final : public economy::BuildViewFactory {
 public:
  std::unique_ptr<economy::BuildView> CreateBuildView(hexmap::WorldPos position) override {
    auto state = std::make_shared<RecordedBuildView>();
    state->position = position;
    buildViews.push_back(state);
    return std::make_unique<RecordingBuildView>(std::move(state), finishAtOnce);
  }
  std::unique_ptr<economy::BuildResourcesView> CreateBuildResourcesView(hexmap::WorldPos position) override {
    auto state = std::make_shared<RecordedResourcesView>();
    state->position = position;
    panels.push_back(state);
    return std::make_unique<RecordingResourcesView>(std::move(state));
  }
  std::optional<economy::SpriteMetrics> GetSpriteMetrics(std::string_view sprite) const override {
    if (sprite.empty()) {
      return std::nullopt;
    }
    return spriteMetrics;
  }
  void ClearContainer() override { ++containerClears; }

  // The live view or panel of a building, or null.
  RecordedBuildView* LiveView(std::string_view buildName) const {
    for (const auto& view : buildViews) {
      if (view->alive && view->buildName == buildName) {
        return view.get();
      }
    }
    return nullptr;
  }
  RecordedResourcesView* LivePanel(std::string_view buildName) const {
    for (const auto& panel : panels) {
      if (panel->alive && panel->buildName == buildName) {
        return panel.get();
      }
    }
    return nullptr;
  }

  // A view ends its animation the moment it starts; tests that watch the animation leave it off and end them
  // themselves.
  bool finishAtOnce = false;
  // Every picture has this size; none gives buildings no picture.
  std::optional<economy::SpriteMetrics> spriteMetrics;
  std::vector<std::shared_ptr<RecordedBuildView>> buildViews;
  std::vector<std::shared_ptr<RecordedResourcesView>> panels;
  int containerClears = 0;
};

class RecordingLevelUpWindow final : public economy::LevelUpWindow {
 public:
  void SetBuild(economy::Build* shown) override { build = shown; }
  void Open() override { opened.push_back(build != nullptr ? build->Name() : std::string()); }
  void ShowEffect(economy::Build& shown, bool) override { effects.push_back(shown.Name()); }

  economy::Build* build = nullptr;
  // Name of the building shown at each opening.
  std::vector<std::string> opened;
  std::vector<std::string> effects;
};

class RecordingDescriptionWindows final : public economy::BuildDescriptionWindows {
 public:
  void Open(economy::Build& build) override { opened.push_back(build.Name()); }
  std::vector<std::string> opened;
};

class RecordingResourceSelection final : public economy::ResourceSelection {
 public:
  void SelectDefaultResources() override { ++selectDefaultCalls; }
  void HideAllResources() override { ++hideAllCalls; }
  void SelectBuildResource(economy::BuildResourcesView&, economy::Resource& resource) override {
    calls.push_back("Select " + resource.Name());
  }
  void ResourceBought(economy::Build& build, economy::Resource& resource) override {
    calls.push_back("Bought " + build.Name() + " " + resource.Name());
  }
  void BuyResourceInfinity(economy::Build& build, economy::Resource& resource) override {
    calls.push_back("BuyInfinity " + build.Name() + " " + resource.Name());
  }
  void BuyAdResource(economy::Build& build, economy::Resource& resource) override {
    calls.push_back("BuyAd " + build.Name() + " " + resource.Name());
  }

  int selectDefaultCalls = 0;
  int hideAllCalls = 0;
  // "<operation> <building> <resource>" per call.
  std::vector<std::string> calls;
};

class RecordingInputGate final : public economy::InputGate {
 public:
  void SetEnabled(bool value) override {
    enabled = value;
    changes.push_back(value);
  }
  bool enabled = true;
  std::vector<bool> changes;
};

class RecordingPlacementTool final : public economy::PlacementTool {
 public:
  bool IsOpen() const override { return open; }
  bool open = false;
};

class RecordingProfileView final : public economy::ProfileView {
 public:
  bool CheckProfileLevel() override {
    ++checks;
    return false;
  }
  int checks = 0;
};

// A profile whose level a test sets.
class FixedPanelProfile final : public economy::PanelProfile {
 public:
  int32_t Level() const override { return level; }
  int32_t ExplorationLabUnlockLevel(int32_t labLevel) const override {
    int32_t first = 0;
    for (const auto& [profileLevel, lab] : explorationLabLevels) {
      if (lab == labLevel && (first == 0 || profileLevel < first)) {
        first = profileLevel;
      }
    }
    return first;
  }
  // Raises LevelChanged.
  void SetLevel(int32_t value) {
    level = value;
    LevelChanged.Emit();
  }

  int32_t level = 1;
  // Profile level -> its exploration-lab level.
  std::vector<std::pair<int32_t, int32_t>> explorationLabLevels;
};

// One of each, ready to hand to a building controller; the tile map and the camera are the plain ones the game
// runs on without a face.
struct RecordingCollaborators {
  economy::BuildControllerCollaborators Get() {
    return {roads,  tileMap,       views,       levelUpWindow, descriptionWindows, resourceSelection, input,
            camera, placementTool, profileView, profile,       services.Get()};
  }

  RecordingRoadController roads;
  platform::HeadlessTileMap tileMap;
  RecordingBuildViewFactory views;
  RecordingLevelUpWindow levelUpWindow;
  RecordingDescriptionWindows descriptionWindows;
  RecordingResourceSelection resourceSelection;
  RecordingInputGate input;
  platform::testing::FakeCamera camera;
  RecordingPlacementTool placementTool;
  RecordingProfileView profileView;
  FixedPanelProfile profile;
  RecordedServices services;
};

}  // namespace quorvale::testing
