/*
 * Chooses, animates and hit-tests the pictures that stand on the map for buildings. The factory
 * makes the views and keeps plain pointers to them, which a view withdraws in its destructor, so
 * the factory must outlive its views. When a view gets a building, its old object may play a
 * hiding animation first; OnEndHiding then picks the picture and object for the building's current
 * level and makes a new BuildSpriteView. An animation is a tween moving one progress value from 0
 * to 1, which Transform turns into scale and alpha. End callbacks may destroy the view or its
 * object, so they run last.
 */
#include "economy/map_build_views.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <numbers>

#include "economy/build.h"
#include "economy/build_resources_panel.h"
#include "economy/garage_build.h"
#include "economy/level_build.h"
#include "economy/power_station_build.h"
#include "platform/camera.h"
#include "platform/localization.h"
#include "platform/tweens.h"
#include "services/analytics.h"

namespace quorvale::economy {

const NoSpriteTemplates& NoSpriteTemplates::Instance() {
  static const NoSpriteTemplates none;
  return none;
}

DrawnSpriteTemplates::DrawnSpriteTemplates() {
  _animated.animations = {{std::string(BuildSpriteView::HIDING), HIDING_SECONDS},
                          {std::string(BuildSpriteView::BUILDING), BUILDING_SECONDS},
                          {std::string(BuildSpriteView::LIFE), LIFE_SECONDS}};
}

// Any non-empty name gets the same shared entry. The pointer leads into this object, which must
// therefore outlive the sprite views that hold it.
const SpriteTemplateInfo* DrawnSpriteTemplates::Find(std::string_view name) const {
  return name.empty() ? nullptr : &_animated;
}

BuildSpriteView::BuildSpriteView(platform::Tweens& tweens, platform::Camera* camera, std::string object,
                                 std::string picture, const SpriteTemplateInfo* info)
    : _tweens(tweens), _camera(camera), _object(std::move(object)), _picture(std::move(picture)), _info(info) {}

void BuildSpriteView::SetBuild(const Build& build) {
  _build = &build;
  _children.clear();
  const int count = _info != nullptr ? _info->animatedChildren : 0;
  const auto* levelled = dynamic_cast<const LevelBuild*>(&build);
  // The second value staggers the children so that they don't move in step: child 3 gets 1 - 3/6 =
  // 0.5 in the oil refinery and 3/6 = 0.5 in a power station, while base lights alternate 0, 0.5,
  // 0, 0.5. The first matching case wins, and a building that matches none gets no entries.
  for (int n = 0; n < count; ++n) {
    const auto step = static_cast<float>(n);
    if (build.Name() == OIL_REFINING) {
      _children.push_back({std::string(OIL_REFINING_STATE), 1.0F - step / 6.0F});
    } else if (dynamic_cast<const PowerStationBuild*>(&build) != nullptr) {
      _children.push_back({std::string(POWER_STATION_STATE), step / 6.0F});
    } else if (levelled != nullptr && levelled->IsBaseBuild() && count == BASE_LIGHT_CHILDREN) {
      _children.push_back({std::string(BASE_LIGHT_STATE), std::fmod(step * 0.5F, 1.0F)});
    }
  }
}

// Tells whether this level brings a different object than the entry before it. With {1: A, 3: A,
// 5: B}, level 3 gives false and level 5 true; a level without an entry, or the first entry, gives
// true.
bool BuildSpriteView::ShowAnimation(const LevelBuild& build) {
  const auto& table = build.LevelTemplate();
  auto entry = table.find(build.Level());
  if (entry == table.end() || entry == table.begin()) {
    return true;
  }
  return entry->second != std::prev(entry)->second;
}

// No value means the level table has no say and the caller applies its own default. The building
// is read at the moment of the call, so an old object's hiding is decided by the level the
// building has now. With base level 1 and {1: A, 4: B}, level 2 plays because construction just
// ended, level 3 does not, and level 4 plays for its new entry.
std::optional<bool> BuildSpriteView::LevelTablePlays() const {
  const auto* levelled = dynamic_cast<const LevelBuild*>(_build);
  if (levelled == nullptr || levelled->LevelTemplate().empty()) {
    return std::nullopt;
  }
  const bool constructionEnded = levelled->Level() == levelled->BaseBuildLevel() + 1;
  const bool ownEntry = levelled->LevelTemplate().contains(levelled->Level());
  return (constructionEnded || ownEntry) && ShowAnimation(*levelled);
}

bool BuildSpriteView::Has(std::string_view animation) const {
  return _info != nullptr && _info->animations.find(animation) != _info->animations.end();
}

void BuildSpriteView::ShowSkeleton() {
  if (_info != nullptr && _info->showOldAnimation) {
    _hideObjectsShown = false;
    _skeletonShown = true;
    _rendererAlpha = 0;
  }
}

void BuildSpriteView::PanToBuild() {
  if (_camera != nullptr && _build != nullptr) {
    const hexmap::WorldPos at = _build->PositionWorld();
    _camera->SetPanTarget({at.x, at.y, _camera->PanTarget()[2]});
  }
}

// Callers check Has first: the animation is looked up here without a test for a missing entry.
void BuildSpriteView::Play(std::string_view animation, bool loop, float speed, std::function<void()> onEnd) {
  _animation = std::string(animation);
  _progress = 0;
  platform::TweenSettings settings;
  settings.duration = _info->animations.find(animation)->second / speed;
  settings.loops = loop ? -1 : 1;
  if (onEnd) {
    settings.onComplete = [this, onEnd = std::move(onEnd)] {
      // Moved out first: the callback may destroy this object and with it the tween's handle.
      auto end = onEnd;
      // Released before the callback runs, since the callback may call Play again and put a new
      // tween into _playing.
      _playing.Release();
      end();
    };
  }
  _playing = _tweens.TweenFloat(0, 1, std::move(settings), [this](float progress) { _progress = progress; });
}

void BuildSpriteView::HidingAnim(std::function<void()> onEnd, bool moveCamera) {
  const std::optional<bool> table = LevelTablePlays();
  // Without a level table the hiding plays by default, unlike BuildingAnim, which then looks at
  // the level.
  const bool play = table.value_or(true);
  if (!play) {
    // A skipped animation still ends, at once and within this call. The callback may destroy this
    // object, so no member is touched after it; it must not be empty.
    onEnd();
    return;
  }
  ShowSkeleton();
  if (!Has(HIDING)) {
    onEnd();
    return;
  }
  if (moveCamera) {
    PanToBuild();
  }
  _childrenActive = false;
  Play(HIDING, false, ANIMATION_SPEED, std::move(onEnd));
}

void BuildSpriteView::BuildingAnim(std::function<void()> onEnd) {
  bool play = false;
  if (const auto* levelled = dynamic_cast<const LevelBuild*>(_build)) {
    if (const std::optional<bool> table = LevelTablePlays()) {
      if (!*table) {
        onEnd();
        return;
      }
      play = true;
    } else {
      const auto* garage = dynamic_cast<const GarageBuild*>(levelled);
      // Without a table only reaching level 1 plays. A garage asking for a vehicle raises
      // OnLevelUp with its level unchanged, so level 1 alone does not show that the level is new.
      play = levelled->Level() == 1 && (garage == nullptr || !garage->AwaitsHarvestChoice());
    }
  }
  // Read before ShowSkeleton, which may set it to 0; the end callback puts this value back.
  const float alpha = _rendererAlpha;
  if (play) {
    ShowSkeleton();
  }
  if (!play || !Has(BUILDING)) {
    onEnd();
    return;
  }
  PanToBuild();
  Play(BUILDING, false, ANIMATION_SPEED, [this, alpha, onEnd = std::move(onEnd)] {
    const bool old = _info->showOldAnimation;
    if (old) {
      _rendererAlpha = alpha;
      _hideObjectsShown = true;
      _skeletonShown = _info->useAnimationSprite;
      // With no animation name Transform returns the default transform, so the picture rests
      // unchanged.
      _animation.clear();
    } else if (Has(LIFE)) {
      Play(LIFE, true, 1.0F, nullptr);
    } else {
      _animation.clear();
    }
    onEnd();
  });
}

PictureTransform BuildSpriteView::Transform() const {
  constexpr float kPi = std::numbers::pi_v<float>;
  // Halfway through, hiding gives {1.05, 0.65, 0.5}. Building reaches full alpha at a third of its
  // progress, while its second value passes 1 before settling there. The life sine is 0 at both
  // ends, so the loop repeats without a jump.
  const float p = std::clamp(_progress, 0.0F, 1.0F);
  if (_animation == HIDING) {
    // Sinks into its foundation and fades.
    return {1.0F + 0.1F * p, 1.0F - 0.7F * p, 1.0F - p};
  }
  if (_animation == BUILDING) {
    // Rises from the ground with a small overshoot, as if set down.
    return {0.85F + 0.15F * p, platform::Evaluate(platform::Ease::OutBack, p), std::min(1.0F, 3.0F * p)};
  }
  if (_animation == LIFE) {
    const float breath = std::sin(2.0F * kPi * p);
    return {1.0F - 0.012F * breath, 1.0F + 0.02F * breath, 1.0F};
  }
  return {};
}

MapBuildView::MapBuildView(MapBuildViewFactory& factory, const BuildPanelServices& services, hexmap::WorldPos position)
    : _factory(factory), _services(services), _position(position) {}

MapBuildView::~MapBuildView() {
  _factory.Forget(this);
}

void MapBuildView::SetBuild(const Build& build, bool preview, std::function<void()> onEnd) {
  // Must come before _build changes, because Bind needs the previous building to drop its entry.
  _factory.Bind(this, _build, build);
  _build = &build;
  _preview = preview;
  _onEnd = std::move(onEnd);
  if (_sprite) {
    _sprite->HidingAnim(
        [this] {
          // The object goes first: OnEndHiding may end with a callback that destroys this view.
          _sprite.reset();
          OnEndHiding();
        },
        true);
    // Nothing may follow the call: a skipped hiding runs the callback immediately, and that may
    // have destroyed this view.
    return;
  }
  OnEndHiding();
}

void MapBuildView::OnEndHiding() {
  const Build& build = *_build;
  _picture = _preview ? build.Sprite() : build.GetSprite();
  std::string levelObject;
  const auto* levelled = dynamic_cast<const LevelBuild*>(&build);
  if (levelled != nullptr) {
    if (auto own = levelled->LevelSprites().find(levelled->Level()); own != levelled->LevelSprites().end()) {
      _picture = own->second;
    }
    if (auto own = levelled->LevelTemplate().find(levelled->Level()); own != levelled->LevelTemplate().end()) {
      levelObject = own->second;
    }
  }
  _underConstruction = levelled != nullptr && levelled->IsBaseBuild();
  const bool generic = _preview || build.SpriteTemplate().empty();
  std::string object;
  // A finished, placed building uses its own template. Otherwise the level's object comes first,
  // then, during construction, the construction object; a finished preview without a level object
  // stays a bare picture.
  if (!_underConstruction && !generic) {
    object = build.SpriteTemplate();
  } else if (!levelObject.empty()) {
    object = levelObject;
  } else if (_underConstruction) {
    object = _factory.Templates().ConstructionObject(build.GetSprite());
  }
  // An empty name is the generic object: the bare picture.
  const SpriteTemplateInfo* info = object.empty() ? nullptr : _factory.Templates().Find(object);
  _sprite = std::make_unique<BuildSpriteView>(_services.tweens, _factory.Camera(), object, _picture, info);
  _sprite->SetBuild(build);

  auto size = _factory.Pictures().Size(_picture);
  // The name goes below the picture's lower edge: a pivot 64 pixels up at 32 pixels per unit gives
  // -(2 + NAME_GAP). An unknown size or a unit of 0 falls back to the building's own offset.
  _nameOffset = size && size->pixelsPerUnit > 0
                    ? hexmap::WorldPos{0, -(size->pivotYPixels / size->pixelsPerUnit + NAME_GAP), 0}
                    : hexmap::WorldPos{0, build.ButtonInfoOffsetY(), 0};
  // Undoes an earlier HidingAnim, which leaves the view invisible and, after a fade, at alpha 0.
  _visible = true;
  _alpha = 1;
  // Last: it may destroy this view.
  if (_onEnd) {
    // Cleared before the call so that it runs once per SetBuild; a moved-from function is not sure
    // to be empty. Without a callback no building animation is played.
    auto onEnd = std::move(_onEnd);
    _onEnd = nullptr;
    _sprite->BuildingAnim(std::move(onEnd));
  }
}

PictureTransform MapBuildView::Transform() const {
  PictureTransform transform = _sprite ? _sprite->Transform() : PictureTransform{};
  // A fade of the whole view multiplies with the object's own alpha: 0.5 and 0.5 show as 0.25.
  transform.alpha *= _alpha;
  return transform;
}

void MapBuildView::HidingAnim(std::function<void()> onEnd) {
  // An object that can play its hiding animation does; any other fades.
  if (_sprite && _sprite->Animation() != BuildSpriteView::HIDING && _factory.Templates().Find(_sprite->Object())) {
    _sprite->HidingAnim(
        [this, onEnd = std::move(onEnd)] {
          auto end = onEnd;
          // Set before the callback, which may destroy this view.
          _visible = false;
          if (end) {
            end();
          }
        },
        false);
    return;
  }
  platform::TweenSettings settings;
  settings.duration = HIDING_SECONDS;
  settings.onComplete = [this, onEnd = std::move(onEnd)] {
    _visible = false;
    // Moved out: the callback may destroy this view and with it the tween's handle.
    auto end = onEnd;
    _hiding.Release();
    if (end) {
      end();
    }
  };
  _hiding = _services.tweens.TweenFloat(_alpha, 0, std::move(settings), [this](float alpha) { _alpha = alpha; });
}

void MapBuildView::Click() {
  if (_preview) {
    return;
  }
  // Called through a copy, so the handler may replace itself or destroy this view while it runs.
  auto onClick = _onClick;
  if (onClick) {
    onClick();
  }
}

void MapBuildView::ShowName() {
  if (_build == nullptr) {
    return;
  }
  const std::string& description = _build->Description();
  // An empty description passes this test too, so such a building shows no name and reports no
  // click. The unsigned char matters because isspace is undefined for negative values.
  if (std::all_of(description.begin(), description.end(), [](unsigned char c) { return std::isspace(c) != 0; })) {
    return;
  }
  _nameText = _services.localization.Get(_underConstruction ? TERM_FOUNDATION : std::string_view(_build->Title()));
  _nameVisible = true;
  _services.analytics.BuildClick(_build->Name());
}

bool MapBuildView::Hits(hexmap::WorldPos point) const {
  if (!_visible || _preview || _build == nullptr) {
    return false;
  }
  auto size = _factory.Pictures().Size(_picture);
  if (!size || size->pixelsPerUnit <= 0) {
    return false;
  }
  // Tests the picture's whole rectangle, edges included and transparent parts too, and ignores any
  // running animation. At (10, 5) with a 64 x 96 pixel picture, pivot (32, 16) and 32 pixels per
  // unit, it spans x 9 to 11 and y 4.5 to 7.5.
  const float left = _position.x - size->pivotXPixels / size->pixelsPerUnit;
  const float bottom = _position.y - size->pivotYPixels / size->pixelsPerUnit;
  const float right = left + size->widthPixels / size->pixelsPerUnit;
  const float top = bottom + size->heightPixels / size->pixelsPerUnit;
  return point.x >= left && point.x <= right && point.y >= bottom && point.y <= top;
}

std::unique_ptr<BuildView> MapBuildViewFactory::CreateBuildView(hexmap::WorldPos position) {
  auto view = std::make_unique<MapBuildView>(*this, _services, position);
  _views.push_back(view.get());
  return view;
}

std::unique_ptr<BuildResourcesView> MapBuildViewFactory::CreateBuildResourcesView(hexmap::WorldPos position) {
  auto panel = std::make_unique<BuildResourcesPanel>(_services);
  panel->SetPosition(position);
  // Panels are tracked by a token rather than by a call from their destructor; once the token has
  // expired the pointer must not be used.
  _panels.push_back({panel.get(), panel->AliveToken()});
  return panel;
}

std::optional<SpriteMetrics> MapBuildViewFactory::GetSpriteMetrics(std::string_view sprite) const {
  if (sprite.empty()) {
    return std::nullopt;
  }
  auto size = _pictures.Size(sprite);
  if (!size) {
    return std::nullopt;
  }
  return SpriteMetrics{size->heightPixels, size->pivotYPixels, size->pixelsPerUnit};
}

std::vector<BuildResourcesPanel*> MapBuildViewFactory::Panels() const {
  // Drops the entries of destroyed panels first, so the pointers returned are alive at the time of
  // the call.
  std::erase_if(_panels, [](const PanelEntry& entry) { return entry.alive.expired(); });
  std::vector<BuildResourcesPanel*> panels;
  for (const auto& entry : _panels) {
    panels.push_back(entry.panel);
  }
  return panels;
}

MapBuildView* MapBuildViewFactory::HitView(hexmap::WorldPos point) const {
  MapBuildView* best = nullptr;
  for (MapBuildView* view : _views) {
    // A later view with the same order is drawn over the earlier one.
    if (view->Hits(point) && (best == nullptr || view->SortIndex() >= best->SortIndex())) {
      best = view;
    }
  }
  return best;
}

void MapBuildViewFactory::HideNames() {
  for (MapBuildView* view : _views) {
    view->HideName();
  }
}

void MapBuildViewFactory::Forget(const MapBuildView* view) {
  std::erase(_views, view);
  if (const Build* build = view->GetBuild()) {
    auto it = _byBuild.find(build);
    // A newer view may have been bound to the same building since; its entry must survive the end
    // of the older one.
    if (it != _byBuild.end() && it->second == view) {
      _byBuild.erase(it);
    }
  }
}

void MapBuildViewFactory::Bind(MapBuildView* view, const Build* previous, const Build& build) {
  // Without this, ViewOf would still return the view for a building it no longer shows.
  if (previous != nullptr && previous != &build) {
    auto it = _byBuild.find(previous);
    if (it != _byBuild.end() && it->second == view) {
      _byBuild.erase(it);
    }
  }
  // The last view bound to a building replaces any earlier one in the lookup.
  _byBuild[&build] = view;
}

const MapBuildView* MapBuildViewFactory::ViewOf(const Build& build) const {
  auto it = _byBuild.find(&build);
  return it != _byBuild.end() ? it->second : nullptr;
}

}  // namespace quorvale::economy
