#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/signal.h"

namespace quorvale::platform {
class Tweens;
}

namespace quorvale::economy {

class Build;
class Resource;

struct ItemColor {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  friend bool operator==(const ItemColor&, const ItemColor&) = default;
};

// One tappable resource on a building panel (or a price line elsewhere): the resource's picture, its count or what
// is still missing, the marks for a bought unlimited supply and a finished requirement, and the pulse of a candidate.
// The item is "selected" exactly while it is visible.
class BuildResourcesItem {
 public:
  static constexpr ItemColor WHITE{1, 1, 1, 1};
  // The count text while a route carries the resource.
  static constexpr ItemColor ROUTE_COLOR{0.49F, 0.91F, 0.33F, 1};
  static constexpr float PULSE_SCALE = 1.2F;
  static constexpr float PULSE_STEP_SECONDS = 0.25F;
  static constexpr float PULSE_PAUSE_SECONDS = 0.5F;
  static constexpr float DONE_FILL_SECONDS = 1.0F;

  explicit BuildResourcesItem(platform::Tweens& tweens) : _tweens(tweens) {}
  BuildResourcesItem(const BuildResourcesItem&) = delete;
  BuildResourcesItem& operator=(const BuildResourcesItem&) = delete;

  // `resource` must outlive the item; `build` may be null for an item that belongs to no building.
  void Init(Resource& resource, const Build* build, std::function<void()> action);
  void ShowCount(int32_t count, bool anim);
  void Select(bool selected, int32_t needCount, bool pulse);
  void SetHasRoute(bool hasRoute);
  bool HasRoute() const { return _hasRoute; }
  void OnClick();
  // For items that show a text of their own (price lines).
  void SetText(std::string text);
  void SetTextColor(ItemColor color) { _textColor = color; }
  bool IsImageInf() const { return _imageInf; }

  Resource* GetResource() const { return _resource; }
  const Build* GetBuild() const { return _build; }
  bool Visible() const { return _visible; }
  int32_t Count() const { return _count; }
  int32_t NeedCount() const { return _needCount; }
  bool Pulse() const { return _pulse; }
  // The picture's scale, driven by the pulse.
  float Scale() const { return _scale; }

  // What the renderer draws: the resource's picture (kept in its aspect ratio), or its name when it has none; once a
  // requirement is complete, the done picture (square) with the tick filled to DoneFill().
  const std::string& Picture() const;
  bool ShowsName() const;
  const std::string& NameText() const;
  bool ShowsDonePicture() const { return _done; }
  float DoneFill() const { return _doneFill; }
  const std::string& Text() const { return _text; }
  bool TextVisible() const { return _textVisible; }
  ItemColor TextColor() const { return _textColor; }

 private:
  // The building can level up and the resource is one of its inputs: the item shows what is still missing.
  bool IsRequirement() const;
  void SetDone(bool done, bool anim);
  void StartPulse();
  void StopPulse();

  platform::Tweens& _tweens;
  Resource* _resource = nullptr;
  const Build* _build = nullptr;
  std::function<void()> _action;
  int32_t _count = 0;
  int32_t _needCount = 0;
  bool _hasRoute = false;
  bool _pulse = false;
  bool _visible = true;
  float _scale = 1;
  bool _imageInf = false;
  bool _done = false;
  float _doneFill = 0;
  std::string _text;
  bool _textVisible = true;
  ItemColor _textColor = WHITE;
  Connection _resourceChanged;
  Connection _pulseTween;
  Connection _fillTween;
};

}  // namespace quorvale::economy
