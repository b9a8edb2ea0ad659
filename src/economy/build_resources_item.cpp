/*
 * Turns the state of one resource into the values a renderer polls: text, tick fill, scale and
 * colour. Init binds the resource and shows its count, and from then on each change signal runs
 * ShowCount again, as does Select. ShowCount picks between the amount still missing, a finished
 * mark, a plain count and no text. Until Init has run there is no resource, so ShowCount and
 * OnClick do nothing.
 */
#include "economy/build_resources_item.h"

#include "economy/build.h"
#include "economy/resource.h"
#include "platform/tweens.h"

namespace quorvale::economy {

void BuildResourcesItem::Init(Resource& resource, const Build* build, std::function<void()> action) {
  _resource = &resource;
  _build = build;
  _action = std::move(action);
  // Not animated, so a requirement that is already met appears with a full tick at once.
  ShowCount(resource.Count(), false);
  _resourceChanged = resource.OnChanged.Connect([this](int count) { ShowCount(count, true); });
}

// Dereferences the resource without a check, so callers must rule out null first.
bool BuildResourcesItem::IsRequirement() const {
  return _build != nullptr && _build->CanLevelUp() && _resource->InResource();
}

void BuildResourcesItem::ShowCount(int32_t count, bool anim) {
  if (_resource == nullptr) {
    return;
  }
  if (IsRequirement()) {
    // Read from the resource, not from `count`: capacity 50 with 30 held shows "20", and 50 or
    // more held shows the tick. Widening to 64 bits keeps the subtraction from overflowing.
    const int64_t missing = int64_t{_resource->Capacity()} - _resource->Count();
    _imageInf = false;
    if (missing > 0) {
      SetDone(false, false);
      _text = std::to_string(missing);
      _textVisible = true;
    } else {
      _textVisible = false;
      SetDone(true, anim);
    }
    return;
  }
  SetDone(false, false);
  if (_resource->InResource() || !_resource->Infinity()) {
    _count = count;
    _imageInf = _resource->IsInfinity();
    _textVisible = !_imageInf;
    _text = _needCount != 0 ? std::to_string(count) + "/" + std::to_string(_needCount) : std::to_string(count);
    return;
  }
  _imageInf = false;
  _textVisible = false;
  _text.clear();
}

void BuildResourcesItem::SetDone(bool done, bool anim) {
  if (!done) {
    _done = false;
    _fillTween.Disconnect();
    _doneFill = 0;
    return;
  }
  _done = true;
  if (!anim) {
    _fillTween.Disconnect();
    _doneFill = 1;
    return;
  }
  platform::TweenSettings settings;
  settings.duration = DONE_FILL_SECONDS;
  // Starts at the current fill, so a count change halfway through does not throw the tick back to
  // zero.
  _fillTween = _tweens.TweenFloat(_doneFill, 1, settings, [this](float fill) { _doneFill = fill; });
}

void BuildResourcesItem::Select(bool selected, int32_t needCount, bool pulse) {
  if (pulse) {
    StartPulse();
  } else {
    StopPulse();
  }
  // Needs add up over calls until a zero clears them: 5, then 3, gives 8, and a count of 12 reads
  // "12/8".
  _needCount = needCount != 0 ? _needCount + needCount : 0;
  _visible = selected;
  ShowCount(_count, true);
}

void BuildResourcesItem::StartPulse() {
  _pulse = true;
  _scale = 1;
  auto apply = [this](float scale) { _scale = scale; };
  platform::TweenSequence sequence;
  sequence.AppendFloat(1, PULSE_SCALE, PULSE_STEP_SECONDS, platform::Ease::Linear, apply)
      .AppendFloat(PULSE_SCALE, 1, PULSE_STEP_SECONDS, platform::Ease::Linear, apply)
      .AppendInterval(PULSE_PAUSE_SECONDS);
  platform::TweenSettings settings;
  settings.loops = -1;
  sequence.Configure(settings);
  // One cycle lasts 0.25 + 0.25 + 0.5 = 1 second.
  _pulseTween = _tweens.Play(std::move(sequence));
}

void BuildResourcesItem::StopPulse() {
  // Finishing the pulse leaves the picture at its resting size.
  _pulseTween.Disconnect();
  _pulse = false;
  _scale = 1;
}

void BuildResourcesItem::SetHasRoute(bool hasRoute) {
  _hasRoute = hasRoute;
  _textColor = hasRoute ? ROUTE_COLOR : WHITE;
}

void BuildResourcesItem::OnClick() {
  if (_resource == nullptr) {
    return;
  }
  const bool complete = _resource->InResource() && int64_t{_resource->Capacity()} - _resource->Count() <= 0;
  // A full input still reacts to a tap when its building cannot level up.
  if (complete && (_build == nullptr || _build->CanLevelUp())) {
    return;
  }
  // The handler may rebuild the panel and with it this item.
  auto action = _action;
  if (action) {
    action();
  }
}

// With a resource bound, the text lasts only until the next ShowCount.
void BuildResourcesItem::SetText(std::string text) {
  _text = std::move(text);
  _textVisible = true;
}

const std::string& BuildResourcesItem::Picture() const {
  static const std::string none;
  return _resource != nullptr ? _resource->Sprite() : none;
}

bool BuildResourcesItem::ShowsName() const {
  return !_done && Picture().empty();
}

const std::string& BuildResourcesItem::NameText() const {
  static const std::string none;
  return _resource != nullptr ? _resource->Name() : none;
}

}  // namespace quorvale::economy
