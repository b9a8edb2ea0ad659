/*
 * Takes a building template from the list to a placed building through a small state machine. A
 * chosen template reaches SetBuildMode, which clones it and waits for the entrance; Update then
 * leaves ROAD on one tap, leaves BUILD on the next, and in OBSTACLES toggles a covered cell with
 * each tap. CreateBuild works in that last state and hands a fresh copy to the controller, which
 * must be wired in first. DisableBuildMode wipes the placement state, whether the building was
 * created or given up.
 */
#include "economy/build_scroll_view.h"

#include <algorithm>
#include <utility>

#include "economy/build.h"
#include "economy/build_catalogue.h"
#include "economy/build_controller.h"

namespace quorvale::economy {

namespace {

platform::MapCell ToMapCell(hexmap::Cell cell) {
  return {cell.x, cell.y, cell.z};
}

}  // namespace

BuildScrollView::BuildScrollView(Collaborators collaborators) : _c(std::move(collaborators)) {}

// Defined here, where Build is a complete type: the header only declares it, and the unique_ptr
// member needs its destructor.
BuildScrollView::~BuildScrollView() = default;

void BuildScrollView::Open() {
  if (_buildController == nullptr) {
    return;
  }
  std::vector<const Build*> builds;
  for (const auto& build : _buildController->AllBuilds().AllBuilds()) {
    builds.push_back(build.get());
  }
  _open = true;
  Show(std::move(builds), [this](const Build& build) { SetBuildMode(build); });
}

void BuildScrollView::Close() {
  // Only with a placement under way, because DisableBuildMode also resets the resource selection.
  if (_buildMode) {
    DisableBuildMode();
  }
  _open = false;
  _items.clear();
  _builds.clear();
}

// The list does not own the templates, so they must outlive it. _items and _builds share their
// indices, which is what lets Choose map an item back to its template.
void BuildScrollView::Show(std::vector<const Build*> builds, std::function<void(const Build&)> onChoose) {
  _builds = std::move(builds);
  _onChoose = std::move(onChoose);
  _items.clear();
  for (const Build* build : _builds) {
    _items.push_back({build->Sprite().empty() ? build->Icon() : build->Sprite(), build->Name()});
  }
}

void BuildScrollView::Choose(std::size_t index) {
  if (index < _builds.size() && _onChoose) {
    _onChoose(*_builds[index]);
  }
}

void BuildScrollView::SetBuildMode(const Build& build) {
  // A second choice while placing starts over with the new template.
  if (_buildMode) {
    DisableBuildMode();
  }
  _buildMode = true;
  _selectedBuild = build.Clone();
  _c.tileMap.SetLayerVisible(platform::MapLayer::Highlight, true);
  _state = State::ROAD;
  _c.selection.HideAllResources();
}

// The third coordinate is forced to 0, so cells from different taps compare equal in Listed and
// against _entrance.
hexmap::Cell BuildScrollView::CellAt(hexmap::WorldPos point) const {
  const platform::MapCell cell = _c.tileMap.WorldToCell({point.x, point.y, 0.0F});
  return {cell.x, cell.y, 0};
}

bool BuildScrollView::Listed(hexmap::Cell cell) const {
  return std::find(_obstacles.begin(), _obstacles.end(), cell) != _obstacles.end();
}

void BuildScrollView::Highlight(hexmap::Cell cell, platform::TileColor tint) {
  _c.tileMap.SetTile(platform::MapLayer::Highlight, ToMapCell(cell), {_c.markerTile, tint});
}

void BuildScrollView::ClearHighlight(hexmap::Cell cell) {
  _c.tileMap.ClearTile(platform::MapLayer::Highlight, ToMapCell(cell));
}

void BuildScrollView::PlacePreview(hexmap::WorldPos position) {
  _previewPosition = position;
  _buildView = _c.views.CreateBuildView(position);
  _buildView->SetBuild(*_selectedBuild, true, nullptr);
  if (_state == State::OBSTACLES) {
    _buildView->SetSortIndex(PREVIEW_ORDER);
  }
}

void BuildScrollView::Update(hexmap::WorldPos pointer, bool tapped) {
  if (!_buildMode) {
    return;
  }
  mousePosition = pointer;
  const hexmap::Cell hovered = CellAt(pointer);
  if (_state == State::BUILD) {
    // The view stands where it was made, so following the pointer means a new one whenever it moves.
    if (!(_previewPosition == pointer)) {
      PlacePreview(pointer);
    }
  } else if (_state == State::OBSTACLES || _state == State::ROAD) {
    HighLightHoverTile(hovered);
  }
  if (!tapped) {
    return;
  }
  switch (_state) {
    // The preview was already brought to the pointer above, so it stays where the tap fell; from
    // the next frame on it no longer follows.
    case State::BUILD:
      _state = State::OBSTACLES;
      if (_buildView) {
        _buildView->SetSortIndex(PREVIEW_ORDER);
      }
      break;
    case State::OBSTACLES:
      // A second tap takes the cell back. Its mark stays off while the pointer rests there, since
      // HighLightHoverTile returns early for an unchanged cell.
      if (Listed(hovered)) {
        std::erase(_obstacles, hovered);
        ClearHighlight(hovered);
      } else {
        _obstacles.push_back(hovered);
        Highlight(hovered, OBSTACLE_TINT);
      }
      break;
    case State::ROAD:
      _entrance = hovered;
      _selectedBuild->SetEntrancePosition(hovered);
      Highlight(hovered, ROAD_TINT);
      _state = State::BUILD;
      PlacePreview(pointer);
      break;
    case State::NONE:
      break;
  }
}

void BuildScrollView::HighLightHoverTile(hexmap::Cell tile) {
  if (_currentHighLightTaile && *_currentHighLightTaile == tile) {
    return;
  }
  const platform::TileColor tint = _state == State::OBSTACLES ? OBSTACLE_TINT : ROAD_TINT;
  // Chosen cells and the entrance keep their own marks: hovering neither repaints them nor, below,
  // clears them when the pointer leaves.
  if (!Listed(tile) && _entrance != tile) {
    Highlight(tile, tint);
  }
  if (_currentHighLightTaile && !Listed(*_currentHighLightTaile) && _entrance != *_currentHighLightTaile) {
    ClearHighlight(*_currentHighLightTaile);
  }
  _currentHighLightTaile = tile;
}

bool BuildScrollView::CreateBuild() {
  if (_state != State::OBSTACLES || _buildController == nullptr) {
    return false;
  }
  std::unique_ptr<Build> build = _selectedBuild->Clone();
  // Set on the copy placed: a clone starts without a placement of its own.
  if (_entrance) {
    build->SetEntrancePosition(*_entrance);
  }
  build->SetPositions(_obstacles);
  _buildController->ApplyBuild(std::move(build), _previewPosition);
  _buildController->SaveBuilds();
  DisableBuildMode();
  return true;
}

void BuildScrollView::DisableBuildMode() {
  _buildMode = false;
  // The view goes before _selectedBuild, the building it was given to show.
  _buildView.reset();
  for (const hexmap::Cell& cell : _obstacles) {
    ClearHighlight(cell);
  }
  if (_entrance) {
    ClearHighlight(*_entrance);
  }
  if (_currentHighLightTaile) {
    ClearHighlight(*_currentHighLightTaile);
  }
  _obstacles.clear();
  _entrance.reset();
  _currentHighLightTaile.reset();
  _selectedBuild.reset();
  _c.tileMap.SetLayerVisible(platform::MapLayer::Highlight, false);
  _state = State::NONE;
  _c.selection.SelectDefaultResources();
}

}  // namespace quorvale::economy
