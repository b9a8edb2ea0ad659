#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/build_controller_collaborators.h"
#include "hexmap/cell.h"
#include "platform/tile_map.h"

namespace quorvale::economy {

class Build;
class BuildController;

// One building template in the placement tool's list: its picture and its name.
struct BuildScrollItem {
  std::string image;
  std::string text;
};

// The map author's placement tool: pick a template, tap its entrance cell, move its picture where it should stand,
// tap the cells it covers, and create it. While the tool is open buildings stand whatever the colony's level.
class BuildScrollView final : public PlacementTool {
 public:
  enum class State { NONE = 0, BUILD = 1, ROAD = 2, OBSTACLES = 3 };
  // Tints of the highlight marker: the entrance in the road's colour, the covered cells in red.
  static constexpr platform::TileColor ROAD_TINT{1.0F, 0.85F, 0.3F, 0.9F};
  static constexpr platform::TileColor OBSTACLE_TINT{0.9F, 0.25F, 0.2F, 0.9F};
  // The drawing order of a preview that has been put down.
  static constexpr int PREVIEW_ORDER = 3;

  struct Collaborators {
    platform::TileMap& tileMap;
    BuildViewFactory& views;
    ResourceSelection& selection;
    // The highlight marker's picture.
    std::string markerTile;
  };

  explicit BuildScrollView(Collaborators collaborators);
  ~BuildScrollView() override;
  BuildScrollView(const BuildScrollView&) = delete;
  BuildScrollView& operator=(const BuildScrollView&) = delete;

  // Once the building controller exists.
  void Wire(BuildController& buildController) { _buildController = &buildController; }

  // PlacementTool.
  bool IsOpen() const override { return _open; }

  // Opens the list of every template of the catalogue; Close ends a placement under way too.
  void Open();
  void Close();
  void Show(std::vector<const Build*> builds, std::function<void(const Build&)> onChoose);
  // The list's item at `index`.
  void Choose(std::size_t index);

  void SetBuildMode(const Build& build);
  // One frame with the build mode on: the pointer's world position and whether the map was tapped.
  void Update(hexmap::WorldPos pointer, bool tapped);
  void HighLightHoverTile(hexmap::Cell tile);
  // Only with the covered cells being chosen; false otherwise.
  bool CreateBuild();
  void DisableBuildMode();

  const std::vector<BuildScrollItem>& Items() const { return _items; }
  bool BuildMode() const { return _buildMode; }
  State GetState() const { return _state; }
  const Build* SelectedBuild() const { return _selectedBuild.get(); }
  const std::vector<hexmap::Cell>& Obstacles() const { return _obstacles; }
  // Where the preview stands; meaningful from the entrance tap on.
  hexmap::WorldPos PreviewPosition() const { return _previewPosition; }
  bool ButtonsShown() const { return _buildMode; }

 private:
  hexmap::Cell CellAt(hexmap::WorldPos point) const;
  bool Listed(hexmap::Cell cell) const;
  void Highlight(hexmap::Cell cell, platform::TileColor tint);
  void ClearHighlight(hexmap::Cell cell);
  void PlacePreview(hexmap::WorldPos position);

  Collaborators _c;
  BuildController* _buildController = nullptr;
  bool _open = false;
  std::vector<const Build*> _builds;
  std::vector<BuildScrollItem> _items;
  std::function<void(const Build&)> _onChoose;

  bool _buildMode = false;
  State _state = State::NONE;
  std::unique_ptr<Build> _selectedBuild;
  std::unique_ptr<BuildView> _buildView;
  hexmap::WorldPos mousePosition;
  hexmap::WorldPos _previewPosition;
  std::optional<hexmap::Cell> _currentHighLightTaile;
  std::optional<hexmap::Cell> _entrance;
  std::vector<hexmap::Cell> _obstacles;
};

}  // namespace quorvale::economy
