#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "platform/scheduler.h"
#include "platform/tweens.h"

namespace quorvale::services {
class Analytics;
}

namespace quorvale::game {

// The intro story before the first game: animated panels with captions, a skip caption that shows on a touch, and
// exactly one load of the main scene however the story ends.
class CartoonScene {
 public:
  static constexpr std::string_view SKIP_TERM = "Cartoon/Skip";
  static constexpr float SKIP_SHOW_SECONDS = 1.0F;
  static constexpr float SKIP_FADE_SECONDS = 2.0F;

  struct Services {
    platform::Scheduler& scheduler;
    platform::Tweens& tweens;
    // Starts loading the main scene.
    std::function<void()> loadMain;
    // Where the story's start and finish are reported; none reports nothing. The intro plays before the main scene
    // and its services exist, so a face that shows it hands in an analytics of its own.
    services::Analytics* analytics = nullptr;
  };

  explicit CartoonScene(Services services);
  ~CartoonScene();
  CartoonScene(const CartoonScene&) = delete;
  CartoonScene& operator=(const CartoonScene&) = delete;

  // The scene while it lives, else none.
  static CartoonScene* Instance();

  void Start();
  // A touch or a click anywhere: the skip caption shows, then fades out again.
  void OnPointerDown();
  // Bound to the skip button and to the story's own end; only the first call acts.
  void StartMain();

  float SkipCaptionAlpha() const { return _skipAlpha; }
  bool IsLoadingMain() const { return _isLoadingMain; }
  Services& services() { return _services; }

 private:
  Services _services;
  float _skipAlpha = 0.0F;
  bool _isLoadingMain = false;
  Connection _skipFade;
};

// One animated panel of the story. Its animation calls the event methods; the face draws the state.
class Cartoon {
 public:
  static constexpr double MUSIC_START_SECONDS = 642.0;
  static constexpr float CAPTION_FADE_SECONDS = 0.5F;

  Cartoon(CartoonScene& scene, std::vector<std::string> captionTerms, bool hasMusic);

  void Start();

  // Animation events.
  void ShowSecondCaption() { ShowCaption(1); }
  void ShowExtraPicture() { _extraPictureVisible = true; }
  void TriggerBang() { ++_bangTriggers; }
  void PlayBangSound() { ++_bangSounds; }
  void Hide() { _visible = false; }
  void End() { _scene.StartMain(); }

  // Fades the caption out, swaps in the term at `index` and fades it back in.
  void ShowCaption(std::size_t index);

  const std::string& CaptionTerm() const { return _captionTerm; }
  float CaptionAlpha() const { return _captionAlpha; }
  bool ExtraPictureVisible() const { return _extraPictureVisible; }
  int BangTriggers() const { return _bangTriggers; }
  int BangSounds() const { return _bangSounds; }
  bool Visible() const { return _visible; }
  bool HasMusic() const { return _hasMusic; }
  // Where the music player starts, in seconds; none without music.
  double MusicPosition() const { return _musicPosition; }

 private:
  CartoonScene& _scene;
  std::vector<std::string> _captionTerms;
  bool _hasMusic;
  double _musicPosition = 0.0;
  std::string _captionTerm;
  float _captionAlpha = 1.0F;
  bool _extraPictureVisible = false;
  int _bangTriggers = 0;
  int _bangSounds = 0;
  bool _visible = true;
  Connection _captionFade;
};

}  // namespace quorvale::game
