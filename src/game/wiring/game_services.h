#pragma once

#include <memory>

#include "monetisation/shop_view.h"
#include "platform/audio.h"
#include "progression/tutorial_steps_view.h"
#include "services/analytics_manager.h"
#include "services/services.h"
#include "shell/alert_manager.h"
#include "shell/sound_manager.h"
#include "shell/ss_tools.h"

namespace quorvale::platform {
class FrameLoop;
class Localization;
class PreferenceStore;
class Tweens;
}  // namespace quorvale::platform

namespace quorvale::game {

// Sound for a game without an audio device.
class SilentAudio final : public platform::Audio {
 public:
  void PlayEffect(std::string_view) override {}
  void PlayMusic(std::string_view) override {}
  void PauseMusic() override {}
  bool MusicPlaying() const override { return false; }
};

// The scene's one instance of each cross-cutting service, made before every subsystem that reports to them.
struct GameServices {
  struct Platform {
    platform::PreferenceStore& store;
    platform::FrameLoop& frameLoop;
    const platform::Localization& localization;
    platform::Tweens& tweens;
    // None plays nothing.
    platform::Audio* audio;
  };

  GameServices(Platform platform, economy::GlobalResource& banks, const progression::TutorialContent& tutorialContent);
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  std::unique_ptr<SilentAudio> silentAudio;
  services::AnalyticsManager analytics;
  shell::SSTools toasts;
  shell::AlertManager alerts;
  shell::SoundManager sounds;
  progression::TutorialStepsView tutorials;
  // The shop, which is also the one gate for spending Banks; wired once the controllers it sells for exist.
  monetisation::ShopView shop;
  services::Services bundle;
};

}  // namespace quorvale::game
