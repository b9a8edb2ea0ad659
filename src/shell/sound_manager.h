#pragma once

#include <string_view>

#include "routes/resource_selection_screen.h"
#include "services/sounds.h"

namespace quorvale::platform {
class Audio;
class PreferenceStore;
}  // namespace quorvale::platform

namespace quorvale::shell {

// The game's effects and music over the platform's audio, with the player's two switches. The switches live in the
// preference store; the settings window changes them, this reads them when it starts.
class SoundManager final : public services::Sounds, public routes::SelectionSounds {
 public:
  static constexpr std::string_view KEY_SOUND = "sound";
  static constexpr std::string_view KEY_MUSIC = "music";

  // The clips, named as their files under "sounds/".
  static constexpr std::string_view CLICK = "click";
  static constexpr std::string_view OPEN_WINDOW = "openWindow";
  static constexpr std::string_view CANCEL = "cancel";
  static constexpr std::string_view PURCHASE = "purchase";
  static constexpr std::string_view NOTIFICATION = "notification";
  static constexpr std::string_view ROUTE_CREATE = "routeCreate";
  static constexpr std::string_view BUILD_UPGRADE = "buildUpgrade";
  static constexpr std::string_view OPEN_TERRITORY = "openTerritory";
  static constexpr std::string_view HARVEST_ADDED = "harvestAdded";
  static constexpr std::string_view HARVEST_UPGRADE = "harvestUpgrade";
  static constexpr std::string_view BUILD_RESOURCE_CLICK = "buildResourceClick";
  static constexpr std::string_view MUSIC_TRACK = "music";

  SoundManager(const platform::PreferenceStore& store, platform::Audio& audio);
  ~SoundManager() override;
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  static SoundManager* Instance();

  // Becomes Instance, starts the music when "music" is on and enables the effects exactly when "sound" is on (both
  // on when missing).
  void Start();

  void PlayMusic();
  // Pauses; PlayMusic resumes.
  void StopMusic();
  bool MusicPlaying() const;

  // The effects player's switch; Play… is silent while it is off. Music does not follow it.
  void SetEffectsEnabled(bool enabled) { _effectsEnabled = enabled; }
  bool EffectsEnabled() const { return _effectsEnabled; }

  void Play(services::SoundId sound) override { Play(services::SoundClip(sound)); }
  void PlayClick() override { Play(CLICK); }
  void PlayOpenWindow() { Play(OPEN_WINDOW); }
  void PlayCancel() { Play(CANCEL); }
  void PlayPurchase() { Play(PURCHASE); }
  void PlayRouteCreate() { Play(ROUTE_CREATE); }
  void PlayNotification() override { Play(NOTIFICATION); }
  void PlayBuildUpgrade() { Play(BUILD_UPGRADE); }
  void PlayOpenTerritory() { Play(OPEN_TERRITORY); }
  void PlayHarvestAdded() { Play(HARVEST_ADDED); }
  void PlayHarvestUpgrade() { Play(HARVEST_UPGRADE); }
  void PlayBuildResourcesClick() { Play(BUILD_RESOURCE_CLICK); }

  // The resource selection's names for two of them.
  void PlayResourceTap() override { PlayBuildResourcesClick(); }
  void PlayRouteCreated() override { PlayRouteCreate(); }

 private:
  void Play(std::string_view clip);

  const platform::PreferenceStore& _store;
  platform::Audio& _audio;
  bool _effectsEnabled = true;
};

}  // namespace quorvale::shell
