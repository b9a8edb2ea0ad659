#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/signal.h"

namespace quorvale::economy {
class Resource;
}
namespace quorvale::platform {
class Camera;
class FrameLoop;
class Localization;
class PhraseSegmenter;
class Tweens;
}  // namespace quorvale::platform

namespace quorvale::shell {

// The count of one resource as a number that runs up or down to each new count while it is in view, with a burst of
// particles when it grew.
class ResourceView {
 public:
  static constexpr float COUNT_SECONDS = 1.5F;

  explicit ResourceView(platform::Tweens& tweens) : _tweens(tweens) {}
  ResourceView(const ResourceView&) = delete;
  ResourceView& operator=(const ResourceView&) = delete;

  // Binds the view; only the first resource counts. `resource` must outlive the view.
  void SetResource(economy::Resource& resource);
  void SetVisible(bool visible) { _visible = visible; }

  const std::string& Text() const { return _text; }
  // How many times the particles have played.
  int ParticleBursts() const { return _bursts; }

 private:
  void Changed(int32_t count);
  void Show(int32_t count);

  platform::Tweens& _tweens;
  const economy::Resource* _resource = nullptr;
  bool _visible = true;
  int32_t _shown = 0;
  std::string _text;
  int _bursts = 0;
  Connection _changed;
  Connection _counting;
};

// Keeps an icon on the map the same size on screen however the camera zooms: its scale follows the camera's
// orthographic size, `scaleOrg` being its scale at size `orthoOrg`.
class FixIconSize {
 public:
  static constexpr float ORTHO_ORG = 15.0F;

  FixIconSize(const platform::Camera& camera, std::array<float, 3> scaleOrg, float orthoOrg = ORTHO_ORG);
  // Once a frame; works only when the camera's size changed.
  void Update();
  std::array<float, 3> CurrentScale() const { return _currentScale; }

 private:
  const platform::Camera& _camera;
  std::array<float, 3> _scaleOrg;
  float _orthoOrg;
  float _orthoCurr = -1;
  std::array<float, 3> _currentScale;
};

// The cinematic bars above and below the picture, sliding in and out.
class Latterbox {
 public:
  static constexpr float SLIDE_SECONDS = 1.0F;
  static constexpr float TOP_HIDDEN = 100.0F;
  static constexpr float BOTTOM_HIDDEN = -100.0F;

  explicit Latterbox(platform::Tweens& tweens) : _tweens(tweens) {}
  Latterbox(const Latterbox&) = delete;
  Latterbox& operator=(const Latterbox&) = delete;

  void Show();
  void Hide();

  struct Bar {
    bool visible = false;
    // The vertical anchor: 0 in place, TOP_HIDDEN / BOTTOM_HIDDEN out of the picture.
    float anchor = 0;
  };
  const Bar& Top() const { return _top; }
  const Bar& Bottom() const { return _bottom; }

 private:
  void Slide(Bar& bar, Connection& tween, float to, bool hideAfter);

  platform::Tweens& _tweens;
  Bar _top{false, TOP_HIDDEN};
  Bar _bottom{false, BOTTOM_HIDDEN};
  Connection _topTween;
  Connection _bottomTween;
};

// What a snapping list scrolls: its position across its content, 0 to 1.
class ScrollList {
 public:
  virtual ~ScrollList() = default;
  virtual float HorizontalNormalizedPosition() const = 0;
  virtual void SetHorizontalNormalizedPosition(float position) = 0;
  virtual float VerticalNormalizedPosition() const = 0;
  virtual void SetVerticalNormalizedPosition(float position) = 0;
};

enum class SnapDirection { Horizontal = 0, Vertical = 1 };

// A scroll list that, once the player lets go, glides to the nearest whole page.
class DragSnapper {
 public:
  static constexpr std::string_view ERROR_NO_LIST = "Scroll Rect can not be null";
  static constexpr std::string_view ERROR_NO_ITEMS = "Item count can not be zero";

  explicit DragSnapper(platform::FrameLoop& frameLoop) : _frameLoop(frameLoop) {}
  DragSnapper(const DragSnapper&) = delete;
  DragSnapper& operator=(const DragSnapper&) = delete;

  void OnBeginDrag();
  void OnEndDrag();
  bool Snapping() const { return _snap.Connected(); }
  // Why the last snap could not start, or empty.
  const std::string& LastError() const { return _error; }

  ScrollList* scrollList = nullptr;
  SnapDirection direction = SnapDirection::Horizontal;
  int itemCount = 0;
  std::function<float(float)> curve = [](float t) { return t; };
  // Normalized positions per second.
  float speed = 2.0F;
  Signal<int> OnItemChange;
  int previewItem = 0;
  int currentItem = -1;
  int currentIndex = 1;

 private:
  void StartSnap();
  float Position() const;
  void SetPosition(float position);

  platform::FrameLoop& _frameLoop;
  float _start = 0;
  float _end = 0;
  float _duration = 0;
  float _t = 0;
  std::string _error;
  Connection _snap;
};

// Lets a Japanese text wrap only between its phrases: every phrase is kept whole and a zero-width space stands
// between two, so the text layout breaks lines there and nowhere else.
class JPLineBreaker {
 public:
  static constexpr std::string_view LANGUAGE = "Japanese";
  static constexpr std::string_view NOBR_OPEN = "<nobr>";
  static constexpr std::string_view NOBR_CLOSE = "</nobr>";
  static constexpr std::string_view ZERO_WIDTH_SPACE = "\u200B";

  JPLineBreaker(const platform::Localization& localization, const platform::PhraseSegmenter& segmenter)
      : _localization(localization), _segmenter(segmenter) {}

  // Once a frame for the label's text: rewritten when the language is Japanese and the text is not what this
  // produced last.
  void Update(std::string& label);

 private:
  const platform::Localization& _localization;
  const platform::PhraseSegmenter& _segmenter;
  std::string _prevValue;
};

// The blur over the map, eased in and out: the amount runs towards its end at a fixed rate.
class BlurAnimated {
 public:
  static constexpr float RATE = 15.0F;
  static constexpr float MAX_AMOUNT = 4.0F;

  void Toggle() { _on = !_on; }
  bool On() const { return _on; }
  void Update(float deltaTime);
  float Amount() const { return _amount; }

 private:
  bool _on = false;
  float _amount = 0;
};

}  // namespace quorvale::shell
