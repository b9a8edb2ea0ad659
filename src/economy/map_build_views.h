#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/signal.h"
#include "economy/build_controller_collaborators.h"
#include "economy/build_resources_panel_collaborators.h"
#include "hexmap/cell.h"

namespace quorvale::platform {
class Camera;
}

namespace quorvale::economy {

class BuildResourcesPanel;
class LevelBuild;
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

// What an authored picture object can play: its skeletal animations with their lengths at speed 1, whether the
// animation replaces the still picture only while it plays, and how many animated children it has.
struct SpriteTemplateInfo {
  std::map<std::string, float, std::less<>> animations;
  bool showOldAnimation = false;
  bool useAnimationSprite = false;
  int animatedChildren = 0;
};

class SpriteTemplates {
 public:
  virtual ~SpriteTemplates() = default;
  // None for a picture object without animations.
  virtual const SpriteTemplateInfo* Find(std::string_view name) const = 0;
  // The picture object a construction picture belongs to; empty for none.
  virtual std::string ConstructionObject(std::string_view picture) const = 0;
};

class NoSpriteTemplates final : public SpriteTemplates {
 public:
  const SpriteTemplateInfo* Find(std::string_view) const override { return nullptr; }
  std::string ConstructionObject(std::string_view) const override { return {}; }
  static const NoSpriteTemplates& Instance();
};

// The desktop face's picture objects: every authored one sinks away, rises up and breathes, drawn as a change of the
// picture's shape; the generic object (a bare picture) plays nothing.
class DrawnSpriteTemplates final : public SpriteTemplates {
 public:
  static constexpr float HIDING_SECONDS = 0.45F;
  static constexpr float BUILDING_SECONDS = 1.2F;
  static constexpr float LIFE_SECONDS = 3.0F;

  DrawnSpriteTemplates();
  const SpriteTemplateInfo* Find(std::string_view name) const override;
  std::string ConstructionObject(std::string_view) const override { return {}; }

 private:
  SpriteTemplateInfo _animated;
};

// How the face bends the picture for the animation playing: scales about the picture's foot, and its opacity.
struct PictureTransform {
  float scaleX = 1;
  float scaleY = 1;
  float alpha = 1;
};

// The picture object of a building view: one picture, and the animations its template can play.
class BuildSpriteView final {
 public:
  static constexpr float ANIMATION_SPEED = 1.5F;
  static constexpr std::string_view HIDING = "hiding";
  static constexpr std::string_view BUILDING = "building";
  static constexpr std::string_view LIFE = "life";
  static constexpr std::string_view OIL_REFINING = "OilRefining";
  static constexpr std::string_view OIL_REFINING_STATE = "OilRefiningColor";
  static constexpr std::string_view POWER_STATION_STATE = "PowerStationLight";
  static constexpr std::string_view BASE_LIGHT_STATE = "BaseLight";
  // A construction object with exactly this many children blinks its lights in turn.
  static constexpr int BASE_LIGHT_CHILDREN = 8;

  struct ChildAnimation {
    std::string state;
    float normalizedTime = 0;
  };

  BuildSpriteView(platform::Tweens& tweens, platform::Camera* camera, std::string object, std::string picture,
                  const SpriteTemplateInfo* info);
  BuildSpriteView(const BuildSpriteView&) = delete;
  BuildSpriteView& operator=(const BuildSpriteView&) = delete;

  // Binds the building; the object starts, and with it its animated children.
  void SetBuild(const Build& build);
  // `onEnd` may destroy this object.
  void HidingAnim(std::function<void()> onEnd, bool moveCamera);
  void BuildingAnim(std::function<void()> onEnd);
  // Whether the level's entry of the picture-object table brings a picture object the previous entry did not.
  static bool ShowAnimation(const LevelBuild& build);

  const std::string& Object() const { return _object; }
  const std::string& Picture() const { return _picture; }
  // The skeletal animation playing, or empty.
  const std::string& Animation() const { return _animation; }
  // How far it has played, 0 to 1 (a loop restarts at 0).
  float Progress() const { return _progress; }
  bool SkeletonShown() const { return _skeletonShown; }
  bool HideObjectsShown() const { return _hideObjectsShown; }
  bool ChildrenActive() const { return _childrenActive; }
  float RendererAlpha() const { return _rendererAlpha; }
  const std::vector<ChildAnimation>& Children() const { return _children; }
  PictureTransform Transform() const;

 private:
  // Whether a levelled building's picture-object table asks for an animation at this level-up; none for a building
  // without such a table.
  std::optional<bool> LevelTablePlays() const;
  bool Has(std::string_view animation) const;
  void Play(std::string_view animation, bool loop, float speed, std::function<void()> onEnd);
  void PanToBuild();
  void ShowSkeleton();

  platform::Tweens& _tweens;
  platform::Camera* _camera;
  std::string _object;
  std::string _picture;
  const SpriteTemplateInfo* _info;
  const Build* _build = nullptr;
  std::string _animation;
  float _progress = 0;
  bool _skeletonShown = false;
  bool _hideObjectsShown = true;
  bool _childrenActive = true;
  float _rendererAlpha = 1;
  std::vector<ChildAnimation> _children;
  Connection _playing;
};

// The longest a level-up waits for the drawn animations: the old picture hiding, then the new one rising.
inline constexpr float DRAWN_LEVEL_UP_SECONDS =
    (DrawnSpriteTemplates::HIDING_SECONDS + DrawnSpriteTemplates::BUILDING_SECONDS) / BuildSpriteView::ANIMATION_SPEED;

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

  // BuildView. The previous picture object hides first, the new one plays its building animation; `onEnd` runs once
  // both are over.
  void SetBuild(const Build& build, bool preview, std::function<void()> onEnd) override;
  void SetSortIndex(int index) override { _sortIndex = index; }
  void SetOnClick(std::function<void()> onClick) override { _onClick = std::move(onClick); }
  void HidingAnim(std::function<void()> onEnd) override;

  // The tap on the building's picture or its name label.
  void Click();
  void ShowName();
  void HideName() { _nameVisible = false; }
  // The picture object after the previous one has hidden.
  void OnEndHiding();

  const Build* GetBuild() const { return _build; }
  hexmap::WorldPos Position() const { return _position; }
  const std::string& Picture() const { return _picture; }
  // The picture object shown, or null while none is (before the first SetBuild).
  const BuildSpriteView* Sprite() const { return _sprite.get(); }
  // The picture's shape and opacity this frame.
  PictureTransform Transform() const;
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
  std::function<void()> _onEnd;
  std::unique_ptr<BuildSpriteView> _sprite;
  Connection _hiding;
};

// Makes the building views and resource panels of the map and keeps the live ones for the face to draw.
class MapBuildViewFactory final : public BuildViewFactory {
 public:
  MapBuildViewFactory(const BuildPanelServices& services, const PictureSizes& pictures,
                      const SpriteTemplates& templates = NoSpriteTemplates::Instance())
      : _services(services), _pictures(pictures), _templates(templates) {}
  // The camera the building animations pan; none keeps it still.
  void SetCamera(platform::Camera* camera) { _camera = camera; }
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
  const SpriteTemplates& Templates() const { return _templates; }
  platform::Camera* Camera() const { return _camera; }
  // The view showing that building, or null.
  const MapBuildView* ViewOf(const Build& build) const;

 private:
  friend class MapBuildView;
  void Forget(const MapBuildView* view);
  void Bind(MapBuildView* view, const Build* previous, const Build& build);

  struct PanelEntry {
    BuildResourcesPanel* panel;
    std::weak_ptr<const bool> alive;
  };

  BuildPanelServices _services;
  const PictureSizes& _pictures;
  const SpriteTemplates& _templates;
  platform::Camera* _camera = nullptr;
  std::vector<MapBuildView*> _views;
  std::unordered_map<const Build*, MapBuildView*> _byBuild;
  // The controller owns the panels; an entry whose panel has gone is skipped.
  mutable std::vector<PanelEntry> _panels;
};

}  // namespace quorvale::economy
