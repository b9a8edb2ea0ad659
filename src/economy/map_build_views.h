#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "economy/build_controller_collaborators.h"
#include "economy/build_resources_panel_collaborators.h"
#include "hexmap/cell.h"

namespace quorvale::economy {

class BuildResourcesPanel;
class MapBuildViewFactory;

// The size of a picture as the face loaded it; the logic never opens an image itself.
struct PictureSize {
  float widthPixels = 0;
  float heightPixels = 0;
  float pivotXPixels = 0;
  float pivotYPixels = 0;
  float pixelsPerUnit = 100;
};

class PictureSizes {
 public:
  virtual ~PictureSizes() = default;
  // None for a picture the face does not know.
  virtual std::optional<PictureSize> Size(std::string_view picture) const = 0;
};

// No pictures are known: panels stand at their authored offsets and no tap hits a building.
class NoPictureSizes final : public PictureSizes {
 public:
  std::optional<PictureSize> Size(std::string_view) const override { return std::nullopt; }
};

// A building on the map as the face draws it: its current picture, its name label, where it stands and how it
// fades away.
class MapBuildView final : public BuildView {
 public:
  static constexpr float HIDING_SECONDS = 0.5F;
  static constexpr float NAME_GAP = 0.5F;
  static constexpr std::string_view TERM_FOUNDATION = "BuildingFoundation";

  MapBuildView(MapBuildViewFactory& factory, const BuildPanelServices& services, hexmap::WorldPos position);
  ~MapBuildView() override;
  MapBuildView(const MapBuildView&) = delete;
  MapBuildView& operator=(const MapBuildView&) = delete;

  // BuildView. The face plays no building animation, so `onEnd` runs as soon as the picture is shown.
  void SetBuild(const Build& build, bool preview, std::function<void()> onEnd) override;
  void SetSortIndex(int index) override { _sortIndex = index; }
  void SetOnClick(std::function<void()> onClick) override { _onClick = std::move(onClick); }
  void HidingAnim(std::function<void()> onEnd) override;

  // The tap on the building's picture or its name label.
  void Click();
  void ShowName();
  void HideName() { _nameVisible = false; }

  const Build* GetBuild() const { return _build; }
  hexmap::WorldPos Position() const { return _position; }
  const std::string& Picture() const { return _picture; }
  // A levelled building in its construction phase.
  bool UnderConstruction() const { return _underConstruction; }
  bool Preview() const { return _preview; }
  int SortIndex() const { return _sortIndex; }
  bool Visible() const { return _visible; }
  float Alpha() const { return _alpha; }
  bool NameVisible() const { return _nameVisible; }
  const std::string& NameText() const { return _nameText; }
  // The name label's place relative to the view.
  hexmap::WorldPos NameOffset() const { return _nameOffset; }
  // Whether the world point lies on the picture.
  bool Hits(hexmap::WorldPos point) const;

 private:
  MapBuildViewFactory& _factory;
  BuildPanelServices _services;
  hexmap::WorldPos _position;
  const Build* _build = nullptr;
  bool _preview = false;
  std::string _picture;
  bool _underConstruction = false;
  int _sortIndex = 0;
  bool _visible = true;
  float _alpha = 1;
  bool _nameVisible = false;
  std::string _nameText;
  hexmap::WorldPos _nameOffset;
  std::function<void()> _onClick;
  Connection _hiding;
};

// Makes the building views and resource panels of the map and keeps the live ones for the face to draw.
class MapBuildViewFactory final : public BuildViewFactory {
 public:
  MapBuildViewFactory(const BuildPanelServices& services, const PictureSizes& pictures)
      : _services(services), _pictures(pictures) {}
  MapBuildViewFactory(const MapBuildViewFactory&) = delete;
  MapBuildViewFactory& operator=(const MapBuildViewFactory&) = delete;

  std::unique_ptr<BuildView> CreateBuildView(hexmap::WorldPos position) override;
  std::unique_ptr<BuildResourcesView> CreateBuildResourcesView(hexmap::WorldPos position) override;
  std::optional<SpriteMetrics> GetSpriteMetrics(std::string_view sprite) const override;
  // Nothing else hangs under the map's building container.
  void ClearContainer() override {}

  // In creation order.
  const std::vector<MapBuildView*>& Views() const { return _views; }
  std::vector<BuildResourcesPanel*> Panels() const;
  // The topmost visible building picture under the world point; null for none.
  MapBuildView* HitView(hexmap::WorldPos point) const;
  void HideNames();
  const PictureSizes& Pictures() const { return _pictures; }

 private:
  friend class MapBuildView;
  void Forget(const MapBuildView* view);

  struct PanelEntry {
    BuildResourcesPanel* panel;
    std::weak_ptr<const bool> alive;
  };

  BuildPanelServices _services;
  const PictureSizes& _pictures;
  std::vector<MapBuildView*> _views;
  // The controller owns the panels; an entry whose panel has gone is skipped.
  mutable std::vector<PanelEntry> _panels;
};

}  // namespace quorvale::economy
