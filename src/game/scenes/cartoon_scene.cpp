/*
 * Drives the intro's state, which a face reads and draws. Animation events reach Cartoon, whose
 * End calls the scene's StartMain, the same method the skip button uses. The flag set there lets
 * only the first call load the main scene and also stops later touches from showing the skip
 * caption. Fades run as tweens that write the alpha fields.
 */
#include "game/scenes/cartoon_scene.h"

#include "base/log.h"
#include "services/analytics.h"

namespace quorvale::game {

namespace {
CartoonScene* g_instance = nullptr;
}

CartoonScene::CartoonScene(Services services) : _services(std::move(services)) {
  g_instance = this;
}

CartoonScene::~CartoonScene() {
  // A scene created later has already taken the pointer over, and destroying the older one must
  // not clear it.
  if (g_instance == this) {
    g_instance = nullptr;
  }
}

CartoonScene* CartoonScene::Instance() {
  return g_instance;
}

void CartoonScene::Start() {
  _skipAlpha = 0.0F;
  if (_services.analytics != nullptr) {
    _services.analytics->IntroVideo(true);
  }
}

void CartoonScene::OnPointerDown() {
  if (_isLoadingMain) {
    return;
  }
  // Stops a running fade first, so it cannot overwrite the full alpha set next. The caption then
  // stays for 1 second and fades over 2, gone 3 seconds after the last touch.
  _skipFade.Disconnect();
  _skipAlpha = 1.0F;
  _skipFade = _services.tweens.TweenFloat(1.0F, 0.0F, {.duration = SKIP_FADE_SECONDS, .delay = SKIP_SHOW_SECONDS},
                                          [this](float alpha) { _skipAlpha = alpha; });
}

void CartoonScene::StartMain() {
  if (_isLoadingMain) {
    return;
  }
  // Set before loadMain runs, so a call back into StartMain from there returns at once.
  _isLoadingMain = true;
  _skipFade.Disconnect();
  log::Info("Intro finished; loading the main scene");
  if (_services.loadMain) {
    _services.loadMain();
  }
  if (_services.analytics != nullptr) {
    _services.analytics->IntroVideo(false);
  }
}

Cartoon::Cartoon(CartoonScene& scene, std::vector<std::string> captionTerms, bool hasMusic)
    : _scene(scene), _captionTerms(std::move(captionTerms)), _hasMusic(hasMusic) {}

void Cartoon::Start() {
  if (!_captionTerms.empty()) {
    _captionTerm = _captionTerms.front();
  }
  if (_hasMusic) {
    _musicPosition = MUSIC_START_SECONDS;
  }
}

void Cartoon::ShowCaption(std::size_t index) {
  if (index >= _captionTerms.size()) {
    log::Warn("Cartoon caption {} asked for, but the panel has {}", index, _captionTerms.size());
    return;
  }
  const std::string term = _captionTerms[index];
  platform::TweenSequence sequence;
  // Starts from the current alpha, so a half-faded caption does not jump. The term changes at
  // alpha 0, after 0.5 seconds, where the swap cannot be seen.
  sequence
      .AppendFloat(_captionAlpha, 0.0F, CAPTION_FADE_SECONDS, platform::Ease::Linear,
                   [this](float alpha) { _captionAlpha = alpha; })
      .AppendCallback([this, term] { _captionTerm = term; })
      .AppendFloat(0.0F, 1.0F, CAPTION_FADE_SECONDS, platform::Ease::Linear,
                   [this](float alpha) { _captionAlpha = alpha; });
  _captionFade = _scene.services().tweens.Play(std::move(sequence));
}

}  // namespace quorvale::game
