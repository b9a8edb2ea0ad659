#pragma once

#include <string_view>

#include "common/stored_keys.h"
#include "services/sounds.h"

namespace quorvale::platform {
class Audio;
class PreferenceStore;
}  // namespace quorvale::platform

namespace quorvale::shell {

// The game's effects and music over the platform's audio, with the player's two switches. The switches live in the
// preference store; the settings window changes them, this reads them when it starts.
class SoundManager final : public services::Sounds {
 public:
  static constexpr std::string_view KEY_SOUND = keys::SOUND;
  static constexpr std::string_view KEY_MUSIC = keys::MUSIC;

  // The music, named as its file under "sounds/"; the effects are named by services::SoundClip.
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

 private:
  void Play(std::string_view clip);

  const platform::PreferenceStore& _store;
  platform::Audio& _audio;
  bool _effectsEnabled = true;
};

}  // namespace quorvale::shell
