/*
 * Shows pointers at the screen edge towards build items that lie off screen, and moves the camera
 * to an item when its pointer is clicked. AddBorderResource creates a view, stores it under the
 * item's address and announces it. From then on the frame updater projects each view's target and
 * sets its position, arrow and visibility, until RemoveBorderResources drops them all.
 */
#include "routes/border_resources_controller.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "base/log.h"
#include "economy/build.h"
#include "economy/build_resources_item.h"
#include "economy/resource.h"
#include "platform/camera.h"
#include "platform/frame_loop.h"
#include "platform/tweens.h"
#include "services/analytics.h"
#include "services/tutorial_triggers.h"

namespace quorvale::routes {

void BorderResourceView::Init(const economy::Resource& resource, std::string build, hexmap::WorldPos target,
                              std::function<void()> onClick) {
  _resourceName = resource.Name();
  _buildName = std::move(build);
  _picture = resource.Sprite();
  _input = resource.InResource();
  _target = target;
  _onClick = std::move(onClick);
  // The setter captures this, so the view must keep its address while the pulse runs; the
  // controller holds views by unique_ptr, and growth of its list does not move them.
  auto apply = [this](float scale) { _scale = scale; };
  constexpr auto ease = platform::Ease::InOutSine;
  platform::TweenSequence sequence;
  // One round swings from 1 to the high scale and back, then to the low scale and back, and rests.
  // It starts and ends at 1, so the endless loop has no jump.
  sequence.AppendFloat(1, PULSE_HIGH, PULSE_LONG_SECONDS, ease, apply)
      .AppendFloat(PULSE_HIGH, 1, PULSE_LONG_SECONDS, ease, apply)
      .AppendFloat(1, PULSE_LOW, PULSE_SHORT_SECONDS, ease, apply)
      .AppendFloat(PULSE_LOW, 1, PULSE_SHORT_SECONDS, ease, apply)
      .AppendInterval(PULSE_PAUSE_SECONDS);
  platform::TweenSettings settings;
  settings.loops = -1;
  sequence.Configure(settings);
  _pulse = _tweens.Play(std::move(sequence));
}

void BorderResourceView::Click() {
  // A copy: the handler may remove every pointer, this one included.
  auto onClick = _onClick;
  if (onClick) {
    onClick();
  }
}

void BorderResourceView::Place(std::array<float, 2> position, std::array<float, 2> target, bool visible) {
  _position = position;
  _visible = visible;
  const float dx = target[0] - position[0];
  const float dy = target[1] - position[1];
  // With no offset there is no direction, so the arrow keeps its last angle. The 90 degrees are
  // taken off for an arrow that points up at zero: a target straight above gives 0, one to the
  // right gives -90.
  if (dx != 0 || dy != 0) {
    _arrowDegrees = std::atan2(dy, dx) * 180.0F / std::numbers::pi_v<float> - 90.0F;
  }
}

BorderResourcesController::BorderResourcesController(Platform platform, Collaborators collaborators)
    : _platform(platform), _c(std::move(collaborators)) {
  _updater = _platform.frameLoop.AddUpdater([this](float) { UpdateBorderResources(); });
}

BorderResourcesController::~BorderResourcesController() = default;

void BorderResourcesController::AddBorderResource(economy::BuildResourcesItem& item) {
  // The route-repeat lesson points at its items itself.
  if (_c.tutorials.Active() && _c.tutorials.Type() == services::TutorialType::ROUTE_CREATE_REPEAT) {
    return;
  }
  const economy::Resource* resource = item.GetResource();
  const std::optional<hexmap::WorldPos> target = _c.itemPosition ? _c.itemPosition(item) : std::nullopt;
  // An item without a resource or a known position gets no pointer, and one it already had stays.
  if (resource == nullptr || !target) {
    return;
  }
  auto view = std::make_unique<BorderResourceView>(_platform.tweens);
  BorderResourceView* raw = view.get();
  // The raw pointer stays valid after the move below, since moving a unique_ptr does not move the
  // view.
  raw->Init(*resource, item.GetBuild() != nullptr ? item.GetBuild()->Name() : std::string(), *target,
            [this, raw] { OnClick(*raw); });
  // Adding an item again replaces its view in the same slot, which destroys the old one and ends
  // the validity of pointers to it.
  auto same = std::find_if(_views.begin(), _views.end(), [&item](const Entry& entry) { return entry.item == &item; });
  if (same != _views.end()) {
    same->view = std::move(view);
  } else {
    _views.push_back({&item, std::move(view)});
  }
  // Emitted once the view is stored, so a listener can already look it up with Find.
  onAddBorderResource.Emit(*raw);
}

void BorderResourcesController::RemoveBorderResources() {
  _views.clear();
}

BorderResourceView* BorderResourcesController::Find(const economy::BuildResourcesItem& item) const {
  auto it = std::find_if(_views.begin(), _views.end(), [&item](const Entry& entry) { return entry.item == &item; });
  return it != _views.end() ? it->view.get() : nullptr;
}

// Takes the first match in list order if several items share the build and resource names.
BorderResourceView* BorderResourcesController::Find(std::string_view build, std::string_view resource) const {
  auto it = std::find_if(_views.begin(), _views.end(), [build, resource](const Entry& entry) {
    return entry.view->BuildName() == build && entry.view->ResourceName() == resource;
  });
  return it != _views.end() ? it->view.get() : nullptr;
}

std::vector<const BorderResourceView*> BorderResourcesController::Views() const {
  std::vector<const BorderResourceView*> views;
  views.reserve(_views.size());
  for (const Entry& entry : _views) {
    views.push_back(entry.view.get());
  }
  return views;
}

void BorderResourcesController::UpdateBorderResources() {
  if (_views.empty()) {
    return;
  }
  // An exception is logged and goes no further than this update; views not reached keep their last
  // placement.
  try {
    const std::array<float, 2> size = _platform.camera.ScreenSize();
    for (Entry& entry : _views) {
      const hexmap::WorldPos target = entry.view->Target();
      const std::array<float, 2> viewport = _platform.camera.WorldToViewport({target.x, target.y, target.z});
      // Viewport coordinates run from 0 to 1 across the screen. On a 1000 by 500 screen, (1.5,
      // 0.5) puts the pointer at (1000, 250) and its target at (1500, 250), so it is visible and
      // turned to -90. On screen both points coincide and the pointer is hidden.
      const bool offScreen = viewport[0] < 0 || viewport[0] > 1 || viewport[1] < 0 || viewport[1] > 1;
      entry.view->Place({size[0] * std::clamp(viewport[0], 0.0F, 1.0F), size[1] * std::clamp(viewport[1], 0.0F, 1.0F)},
                        {size[0] * viewport[0], size[1] * viewport[1]}, offScreen);
    }
  } catch (const std::exception& error) {
    log::Error("Border resources update failed: {}", error.what());
  }
}

void BorderResourcesController::OnClick(const BorderResourceView& view) {
  // Any active tutorial makes the pointers inert, not just the lesson that AddBorderResource
  // checks for.
  if (_c.tutorials.Active()) {
    return;
  }
  const hexmap::WorldPos target = view.Target();
  // Only x and y come from the target; the depth is fixed.
  _platform.camera.SetPanTarget({target.x, target.y, PAN_DEPTH});
  _c.analytics.BorderResourceClick(view.ResourceName(), view.BuildName());
}

}  // namespace quorvale::routes
