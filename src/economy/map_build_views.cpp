#include "economy/map_build_views.h"

#include <algorithm>
#include <cctype>

#include "economy/build.h"
#include "economy/build_resources_panel.h"
#include "economy/level_build.h"
#include "platform/localization.h"
#include "platform/tweens.h"
#include "services/analytics.h"

namespace quorvale::economy {

MapBuildView::MapBuildView(MapBuildViewFactory& factory, const BuildPanelServices& services, hexmap::WorldPos position)
    : _factory(factory), _services(services), _position(position) {}

MapBuildView::~MapBuildView() {
  _factory.Forget(this);
}

void MapBuildView::SetBuild(const Build& build, bool preview, std::function<void()> onEnd) {
  _build = &build;
  _preview = preview;
  _picture = preview ? build.Sprite() : build.GetSprite();
  _underConstruction = false;
  if (const auto* levelled = dynamic_cast<const LevelBuild*>(&build)) {
    auto own = levelled->LevelSprites().find(levelled->Level());
    if (own != levelled->LevelSprites().end()) {
      _picture = own->second;
    }
    _underConstruction = levelled->IsBaseBuild();
  }
  auto size = _factory.Pictures().Size(_picture);
  _nameOffset = size && size->pixelsPerUnit > 0
                    ? hexmap::WorldPos{0, -(size->pivotYPixels / size->pixelsPerUnit + NAME_GAP), 0}
                    : hexmap::WorldPos{0, build.ButtonInfoOffsetY(), 0};
  _visible = true;
  _alpha = 1;
  // Last: it may destroy this view.
  if (onEnd) {
    onEnd();
  }
}

void MapBuildView::HidingAnim(std::function<void()> onEnd) {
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
}

}  // namespace quorvale::economy
