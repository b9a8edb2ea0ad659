/*
 * Stands in for the map's grid, road controller, views, windows and analytics by keeping what it
 * is told in plain fields and lists. The factory and each view it creates share one state record,
 * so the record can still be read after the view is destroyed. End callbacks wait in that record
 * until FinishAnimation or FinishHiding runs them, or run at once when `finishAtOnce` is set. The
 * windows, resource selection and analytics append names to lists in call order.
 */
#include "economy/recording_collaborators.h"

#include <algorithm>
#include <cmath>

#include "economy/build.h"
#include "economy/resource.h"

namespace quorvale::economy {

// Drops the first match only; a cell listed twice is still an obstacle afterwards.
void RecordingRoadController::RemoveObstacle(hexmap::Cell cell) {
  auto it = std::find(obstacles.begin(), obstacles.end(), cell);
  if (it != obstacles.end()) {
    obstacles.erase(it);
  }
}

bool RecordingRoadController::IsObstacle(hexmap::Cell cell) const {
  return std::find(obstacles.begin(), obstacles.end(), cell) != obstacles.end();
}

// The row must be found first, because it decides the half-cell shift of x. With a row height of
// 0.75, the point (2.5, 0.75) gives row 1, shift 0.5 and so x = 2; CellToWorld turns that cell
// back into the same point.
hexmap::Cell OddRowHexGrid::WorldToCell(hexmap::WorldPos position) const {
  const int row = static_cast<int>(std::lround(position.y / _rowHeight));
  const float shift = (row & 1) != 0 ? 0.5F : 0.0F;
  return {static_cast<int>(std::lround(position.x - shift)), row, 0};
}

hexmap::WorldPos OddRowHexGrid::CellToWorld(hexmap::Cell cell) const {
  // The lowest bit is also set for negative odd rows, so row -1 is shifted like row 1.
  const float shift = (cell.y & 1) != 0 ? 0.5F : 0.0F;
  return {static_cast<float>(cell.x) + shift, static_cast<float>(cell.y) * _rowHeight, 0.0F};
}

// The callback is taken out before it runs, so it may destroy the view or set a new pending
// callback, which then waits for the next call. Returns false when nothing was pending.
bool RecordedBuildView::FinishAnimation() {
  auto onEnd = std::exchange(pendingEnd, nullptr);
  if (!onEnd) {
    return false;
  }
  onEnd();
  return true;
}

bool RecordedBuildView::FinishHiding() {
  auto onEnd = std::exchange(pendingHidingEnd, nullptr);
  if (!onEnd) {
    return false;
  }
  onEnd();
  return true;
}

namespace {

// Writes what it is told into the shared state. A second SetBuild or HidingAnim replaces a
// callback still pending from the same method, and the replaced one does not run.
class RecordingBuildView final : public BuildView {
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

  void SetBuild(const Build& build, bool, std::function<void()> onEnd) override {
    _state->buildName = build.Name();
    ++_state->shown;
    _state->pendingEnd = std::move(onEnd);
    // The callback then runs before SetBuild returns and may destroy this view; the factory's list
    // keeps the state alive meanwhile.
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
  // Refers to the factory's own flag: changing it affects views already created, and the factory
  // must outlive them.
  const bool& _finishAtOnce;
};

class RecordingResourcesView final : public BuildResourcesView {
 public:
  explicit RecordingResourcesView(std::shared_ptr<RecordedResourcesView> state) : _state(std::move(state)) {}
  // The handlers stay: the delete handler destroys this panel while it runs.
  ~RecordingResourcesView() override { _state->alive = false; }

  // The name is copied here, and LivePanel finds the panel by it.
  void Init(Build& build, BuildResourcesHandlers handlers) override {
    _state->buildName = build.Name();
    _state->handlers = std::move(handlers);
  }
  void SetPosition(hexmap::WorldPos position) override { _state->position = position; }
  void SetVisible(bool visible) override { _state->visible = visible; }
  bool Visible() const override { return _state->visible; }

 private:
  std::shared_ptr<RecordedResourcesView> _state;
};

}  // namespace

std::unique_ptr<BuildView> RecordingBuildViewFactory::CreateBuildView(hexmap::WorldPos position) {
  auto state = std::make_shared<RecordedBuildView>();
  state->position = position;
  // The list takes its share before the pointer is moved into the view.
  buildViews.push_back(state);
  return std::make_unique<RecordingBuildView>(std::move(state), finishAtOnce);
}

std::unique_ptr<BuildResourcesView> RecordingBuildViewFactory::CreateBuildResourcesView(hexmap::WorldPos position) {
  auto state = std::make_shared<RecordedResourcesView>();
  state->position = position;
  panels.push_back(state);
  return std::make_unique<RecordingResourcesView>(std::move(state));
}

// One set of metrics answers for all sprites; only an empty name has none.
std::optional<SpriteMetrics> RecordingBuildViewFactory::GetSpriteMetrics(std::string_view sprite) const {
  if (sprite.empty()) {
    return std::nullopt;
  }
  return spriteMetrics;
}

// With several live views of one name, the earliest created is returned. The list owns the record,
// so the pointer stays usable after the view dies, as long as the entry remains.
RecordedBuildView* RecordingBuildViewFactory::LiveView(std::string_view buildName) const {
  for (const auto& view : buildViews) {
    if (view->alive && view->buildName == buildName) {
      return view.get();
    }
  }
  return nullptr;
}

RecordedResourcesView* RecordingBuildViewFactory::LivePanel(std::string_view buildName) const {
  for (const auto& panel : panels) {
    if (panel->alive && panel->buildName == buildName) {
      return panel.get();
    }
  }
  return nullptr;
}

void RecordingLevelUpWindow::Open() {
  // Opening without a build adds an empty name, so the list's length still equals the number of
  // openings.
  opened.push_back(build != nullptr ? build->Name() : std::string());
}

void RecordingLevelUpWindow::ShowEffect(Build& build, bool) {
  effects.push_back(build.Name());
}

void RecordingDescriptionWindows::Open(Build& build) {
  opened.push_back(build.Name());
}

// The four kinds of call share one list, which keeps their order relative to each other. Buying
// 'Wood' for 'Mill' is stored as "Buy Mill Wood"; a selection has only the resource name, as the
// panel is not recorded.
void RecordingResourceSelection::SelectBuildResource(BuildResourcesView&, Resource& resource) {
  calls.push_back("Select " + resource.Name());
}

void RecordingResourceSelection::BuyResource(Build& build, Resource& resource) {
  calls.push_back("Buy " + build.Name() + " " + resource.Name());
}

void RecordingResourceSelection::BuyResourceInfinity(Build& build, Resource& resource) {
  calls.push_back("BuyInfinity " + build.Name() + " " + resource.Name());
}

void RecordingResourceSelection::BuyAdResource(Build& build, Resource& resource) {
  calls.push_back("BuyAd " + build.Name() + " " + resource.Name());
}

void RecordingAnalytics::Progress(const Build& build) {
  progress.push_back(build.Name());
}

}  // namespace quorvale::economy
