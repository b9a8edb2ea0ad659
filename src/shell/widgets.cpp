/*
 * Implements independent pieces of interface logic that share no state with one another. The
 * counter and the bars are driven by tweens and the list snapper by a frame updater, each kept in
 * a connection member so that a new movement can take the place of a running one. The icon scale,
 * the line breaker and the blur advance only when their Update is called.
 */
#include "shell/widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "economy/resource.h"
#include "platform/camera.h"
#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "platform/phrase_segmenter.h"
#include "platform/tweens.h"

namespace quorvale::shell {

void ResourceView::SetResource(economy::Resource& resource) {
  if (_resource != nullptr) {
    return;
  }
  _resource = &resource;
  _changed = resource.OnChanged.Connect([this](int32_t count) { Changed(count); });
  Show(resource.Count());
}

void ResourceView::Show(int32_t count) {
  _shown = count;
  _text = std::to_string(count);
}

// Out of view the number jumps, and a running count is dropped first so it cannot overwrite the
// new value. In view the run starts from the number now shown: at 30 on the way from 10 to 50, a
// change to 40 still counts as growth and runs on from 30.
void ResourceView::Changed(int32_t count) {
  if (!_visible) {
    _counting.Disconnect();
    Show(count);
    return;
  }
  if (count > _shown) {
    ++_bursts;
  }
  platform::TweenSettings settings;
  settings.duration = COUNT_SECONDS;
  _counting = _tweens.TweenFloat(static_cast<float>(_shown), static_cast<float>(count), std::move(settings),
                                 [this](float value) { Show(static_cast<int32_t>(std::lround(value))); });
}

FixIconSize::FixIconSize(const platform::Camera& camera, std::array<float, 3> scaleOrg, float orthoOrg)
    : _camera(camera), _scaleOrg(scaleOrg), _orthoOrg(orthoOrg), _currentScale(scaleOrg) {}

void FixIconSize::Update() {
  const float size = _camera.OrthographicSize();
  // A reference size of zero or less would make the division meaningless, so the original scale
  // stays. With a reference of 15, a camera size of 30 doubles the scale.
  if (size == _orthoCurr || _orthoOrg <= 0) {
    return;
  }
  _orthoCurr = size;
  const float factor = size / _orthoOrg;
  _currentScale = {_scaleOrg[0] * factor, _scaleOrg[1] * factor, _scaleOrg[2] * factor};
}

// Starts from the bar's present anchor, so a reversal halfway does not jump. A bar sliding out
// stays visible until the slide completes.
void Latterbox::Slide(Bar& bar, Connection& tween, float to, bool hideAfter) {
  platform::TweenSettings settings;
  settings.duration = SLIDE_SECONDS;
  if (hideAfter) {
    settings.onComplete = [&bar] { bar.visible = false; };
  }
  tween = _tweens.TweenFloat(bar.anchor, to, std::move(settings), [&bar](float anchor) { bar.anchor = anchor; });
}

void Latterbox::Show() {
  _top.visible = true;
  _bottom.visible = true;
  Slide(_top, _topTween, 0, false);
  Slide(_bottom, _bottomTween, 0, false);
}

void Latterbox::Hide() {
  Slide(_top, _topTween, TOP_HIDDEN, true);
  Slide(_bottom, _bottomTween, BOTTOM_HIDDEN, true);
}

void DragSnapper::OnBeginDrag() {
  // -1 means no page has been settled on yet; the last one is assumed.
  if (currentItem == -1) {
    currentItem = itemCount - 1;
  }
  _snap.Disconnect();
  previewItem = currentItem;
}

void DragSnapper::OnEndDrag() {
  // StartSnap picks the target page at once, so the signal goes out before the glide ends. Its
  // value counts from the end: with 5 items, page 4 gives 1 and page 0 gives 5.
  StartSnap();
  if (currentItem != previewItem) {
    OnItemChange.Emit(std::abs(itemCount - currentItem));
  }
}

float DragSnapper::Position() const {
  return direction == SnapDirection::Vertical ? scrollList->VerticalNormalizedPosition()
                                              : scrollList->HorizontalNormalizedPosition();
}

void DragSnapper::SetPosition(float position) {
  if (direction == SnapDirection::Vertical) {
    scrollList->SetVerticalNormalizedPosition(position);
  } else {
    scrollList->SetHorizontalNormalizedPosition(position);
  }
}

void DragSnapper::StartSnap() {
  _snap.Disconnect();
  _error.clear();
  if (scrollList == nullptr) {
    _error = ERROR_NO_LIST;
  } else if (itemCount == 0) {
    _error = ERROR_NO_ITEMS;
  }
  if (!_error.empty()) {
    log::Error("{}", _error);
    return;
  }
  _start = Position();
  if (itemCount == 1) {
    // One page has no width: the list rests at its start.
    currentItem = 0;
    _end = 0;
  } else {
    // Five items put pages 0.25 apart: released at 0.6, 0.6 / 0.25 = 2.4 rounds to page 2 and _end
    // is 0.5. At speed 2 that distance of 0.1 takes 0.05 seconds.
    const float page = 1.0F / static_cast<float>(itemCount - 1);
    // Halves go to the even page, as the default rounding mode does.
    currentItem = static_cast<int>(std::nearbyint(_start / page));
    _end = page * static_cast<float>(currentItem);
  }
  _duration = speed > 0 ? std::abs(_end - _start) / speed : 0;
  _t = 0;
  _snap = _frameLoop.AddUpdater([this](float deltaTime) {
    // With no distance or no speed the first frame goes straight to the end.
    _t = _duration > 0 ? std::min(1.0F, _t + deltaTime / _duration) : 1.0F;
    SetPosition(_start + (_end - _start) * std::clamp(curve ? curve(_t) : _t, 0.0F, 1.0F));
    if (_t >= 1.0F) {
      _snap.Disconnect();
    }
  });
}

void JPLineBreaker::Update(std::string& label) {
  if (_localization.CurrentLanguage() != LANGUAGE || label == _prevValue) {
    return;
  }
  std::string text = label;
  for (std::string_view tag : {NOBR_OPEN, NOBR_CLOSE}) {
    // Erasing moves the rest of the text to `at`, so the search resumes there.
    for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) {
      text.erase(at, tag.size());
    }
  }
  std::string separator;
  // Closes one phrase and opens the next; the opening tag before the loop and the closing one
  // after it complete the pairs.
  separator.append(NOBR_CLOSE).append(ZERO_WIDTH_SPACE).append(NOBR_OPEN);
  std::string result(NOBR_OPEN);
  bool first = true;
  for (const std::string& phrase : _segmenter.Split(text)) {
    if (!first) {
      result += separator;
    }
    first = false;
    result += phrase;
  }
  result.append(NOBR_CLOSE);
  label = result;
  // Remembering the output lets the next frame return early instead of splitting it again.
  _prevValue = std::move(result);
}

void BlurAnimated::Update(float deltaTime) {
  // At 15 per second the full range of 4 takes about 0.27 seconds, and a toggle midway turns back
  // from the present amount.
  const float step = RATE * deltaTime;
  _amount = std::clamp(_amount + (_on ? step : -step), 0.0F, MAX_AMOUNT);
}

}  // namespace quorvale::shell
