#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "hexmap/cell.h"
#include "routes/resource_selection_screen.h"

namespace quorvale::platform {
class Camera;
class FrameLoop;
class Tweens;
}  // namespace quorvale::platform
namespace quorvale::services {
class Analytics;
class TutorialTriggers;
}  // namespace quorvale::services

namespace quorvale::routes {

// One pointer at the screen's edge: the resource's picture, an arrow turned towards the item, and a pulse that keeps
// it noticed. Positions are in the edge container's units, y up, (0, 0) at the bottom left.
class BorderResourceView {
 public:
  static constexpr float PULSE_HIGH = 1.2F;
  static constexpr float PULSE_LOW = 1.1F;
  static constexpr float PULSE_LONG_SECONDS = 0.25F;
  static constexpr float PULSE_SHORT_SECONDS = 0.15F;
  static constexpr float PULSE_PAUSE_SECONDS = 0.5F;

  explicit BorderResourceView(platform::Tweens& tweens) : _tweens(tweens) {}
  BorderResourceView(const BorderResourceView&) = delete;
  BorderResourceView& operator=(const BorderResourceView&) = delete;

  // `target` is the item's world position.
  void Init(const economy::Resource& resource, std::string build, hexmap::WorldPos target,
            std::function<void()> onClick);
  void Click();
  // The controller's frame: where the pointer stands, where its item is (both in container units), and whether it
  // shows.
  void Place(std::array<float, 2> position, std::array<float, 2> target, bool visible);
  void SetCircleScale(float scale) { _circleScale = scale; }

  const std::string& ResourceName() const { return _resourceName; }
  const std::string& BuildName() const { return _buildName; }
  // The item is one of its building's inputs.
  bool Input() const { return _input; }
  const std::string& Picture() const { return _picture; }
  hexmap::WorldPos Target() const { return _target; }
  std::array<float, 2> Position() const { return _position; }
  bool Visible() const { return _visible; }
  // The arrow's turn about the view axis in degrees; 0 points up.
  float ArrowDegrees() const { return _arrowDegrees; }
  float Scale() const { return _scale; }
  // A guiding circle around the pointer, scaled so; 0 for none.
  float CircleScale() const { return _circleScale; }

 private:
  platform::Tweens& _tweens;
  std::string _resourceName;
  std::string _buildName;
  std::string _picture;
  bool _input = false;
  hexmap::WorldPos _target;
  std::function<void()> _onClick;
  std::array<float, 2> _position{};
  bool _visible = false;
  float _arrowDegrees = 0;
  float _scale = 1;
  float _circleScale = 0;
  Connection _pulse;
};

// The pointers towards the marked panel items that lie outside the visible part of the map. A tap on one moves the
// camera to its item.
class BorderResourcesController final : public BorderPointers {
 public:
  // The depth the camera pans to, as every move to a place on the map does.
  static constexpr float PAN_DEPTH = -10.0F;

  struct Platform {
    platform::Camera& camera;
    platform::FrameLoop& frameLoop;
    platform::Tweens& tweens;
  };
  struct Collaborators {
    services::Analytics& analytics;
    const services::TutorialTriggers& tutorials;
    // The world position of a marked item; none for an item that stands on no map panel.
    std::function<std::optional<hexmap::WorldPos>(const economy::BuildResourcesItem&)> itemPosition;
  };

  BorderResourcesController(Platform platform, Collaborators collaborators);
  ~BorderResourcesController() override;
  BorderResourcesController(const BorderResourcesController&) = delete;
  BorderResourcesController& operator=(const BorderResourcesController&) = delete;

  // BorderPointers.
  void AddBorderResource(economy::BuildResourcesItem& item) override;
  void RemoveBorderResources() override;
  int Count() const override { return static_cast<int>(_views.size()); }

  // The pointer added last for an item, or null; what AddBorderResource made of it.
  BorderResourceView* Find(const economy::BuildResourcesItem& item) const;
  // The pointer of that building's resource, or null.
  BorderResourceView* Find(std::string_view build, std::string_view resource) const;
  // In the order they were added.
  std::vector<const BorderResourceView*> Views() const;
  // The frame's placing of every pointer; the frame updater calls it.
  void UpdateBorderResources();

  Signal<BorderResourceView&> onAddBorderResource;

 private:
  struct Entry {
    const economy::BuildResourcesItem* item;
    std::unique_ptr<BorderResourceView> view;
  };

  void OnClick(const BorderResourceView& view);

  Platform _platform;
  Collaborators _c;
  std::vector<Entry> _views;
  Connection _updater;
};

}  // namespace quorvale::routes
