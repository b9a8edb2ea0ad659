/*
 * Plays effects and music through the platform's audio: Start reads both stored switches, after
 * which effects obey a flag and music follows direct calls.
 */
#include "shell/sound_manager.h"

#include "platform/audio.h"
#include "platform/preference_store.h"

namespace quorvale::shell {

namespace {
SoundManager* instance = nullptr;
}  // namespace

SoundManager::SoundManager(const platform::PreferenceStore& store, platform::Audio& audio)
    : _store(store), _audio(audio) {}

SoundManager::~SoundManager() {
  // Another manager's Start may have taken the pointer over, so only its present holder clears it.
  if (instance == this) {
    instance = nullptr;
  }
}

SoundManager* SoundManager::Instance() {
  return instance;
}

void SoundManager::Start() {
  instance = this;
  if (_store.GetInt(KEY_MUSIC, 1) == 1) {
    PlayMusic();
  }
  _effectsEnabled = _store.GetInt(KEY_SOUND, 1) == 1;
}

void SoundManager::PlayMusic() {
  _audio.PlayMusic(MUSIC_TRACK);
}

void SoundManager::StopMusic() {
  _audio.PauseMusic();
}

bool SoundManager::MusicPlaying() const {
  return _audio.MusicPlaying();
}

void SoundManager::Play(std::string_view clip) {
  if (_effectsEnabled) {
    _audio.PlayEffect(clip);
  }
}

}  // namespace quorvale::shell
