#include "platform/sdl/sdl_audio.h"

#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <SDL.h>
#include <SDL_mixer.h>

#include "base/log.h"
#include "platform/data_path.h"

namespace quorvale::platform {

namespace {

constexpr int FREQUENCY = 44100;
constexpr int CHANNELS = 2;
constexpr int CHUNK_SIZE = 1024;
// Effects that may overlap; a click during a chime should not cut the chime.
constexpr int EFFECT_CHANNELS = 16;

struct ChunkDeleter {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicDeleter {
  void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

}  // namespace

struct SdlAudio::Impl {
  std::filesystem::path folder;
  bool startedSubsystem = false;
  bool open = false;
  // A name that failed to load stays null, so it is logged once rather than every time it is asked for.
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>, std::less<>> clips;
  std::string musicName;
  std::unique_ptr<Mix_Music, MusicDeleter> music;

  std::optional<std::filesystem::path> Find(std::string_view name) const {
    if (!IsDataPath(name)) {
      log::Warn("Sound \"{}\" is not a name inside the sounds folder", name);
      return std::nullopt;
    }
    for (const char* extension : {".wav", ".ogg"}) {
      std::filesystem::path path = folder / (std::string(name) + extension);
      std::error_code error;
      if (std::filesystem::is_regular_file(path, error)) {
        return path;
      }
    }
    log::Warn("Sound \"{}\" was not found in {}", name, folder.string());
    return std::nullopt;
  }

  // Ends the audio subsystem if this object started it; SDL's watch for new devices goes with it.
  void StopSubsystem() {
    if (startedSubsystem) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      startedSubsystem = false;
    }
  }

  Mix_Chunk* Clip(std::string_view name) {
    if (auto it = clips.find(name); it != clips.end()) {
      return it->second.get();
    }
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
    if (auto path = Find(name)) {
      chunk.reset(Mix_LoadWAV(path->string().c_str()));
      if (!chunk) {
        log::Warn("Sound \"{}\" could not be loaded: {}", name, Mix_GetError());
      }
    }
    Mix_Chunk* result = chunk.get();
    clips.emplace(std::string(name), std::move(chunk));
    return result;
  }
};

SdlAudio::SdlAudio(std::filesystem::path soundsFolder) : _impl(std::make_unique<Impl>()) {
  _impl->folder = std::move(soundsFolder);
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log::Warn("No sound: SDL audio could not start: {}", SDL_GetError());
      return;
    }
    _impl->startedSubsystem = true;
  }
  // Asking ALSA to open a device on a machine that has none makes its library print a screenful of errors to stderr,
  // past our log. SDL's list of outputs is read quietly: an empty one means there is nothing to open, while -1 (the
  // driver cannot tell) still tries the default device.
  if (SDL_GetNumAudioDevices(0) == 0) {
    log::Warn("No sound: the {} audio driver finds no output device", SDL_GetCurrentAudioDriver());
    _impl->StopSubsystem();
    return;
  }
  if (Mix_OpenAudio(FREQUENCY, MIX_DEFAULT_FORMAT, CHANNELS, CHUNK_SIZE) != 0) {
    log::Warn("No sound: the audio device could not be opened: {}", Mix_GetError());
    _impl->StopSubsystem();
    return;
  }
  Mix_AllocateChannels(EFFECT_CHANNELS);
  _impl->open = true;
}

SdlAudio::~SdlAudio() {
  if (_impl->open) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // The mixer's samples go before the device that plays them.
    _impl->clips.clear();
    _impl->music.reset();
    Mix_CloseAudio();
  }
  _impl->StopSubsystem();
}

bool SdlAudio::Available() const {
  return _impl->open;
}

void SdlAudio::PlayEffect(std::string_view clip) {
  if (!_impl->open) {
    return;
  }
  if (Mix_Chunk* chunk = _impl->Clip(clip)) {
    // Every channel busy: this effect is dropped, which is better than cutting one short.
    Mix_PlayChannel(-1, chunk, 0);
  }
}

void SdlAudio::PlayMusic(std::string_view track) {
  if (!_impl->open) {
    return;
  }
  if (_impl->music && _impl->musicName == track) {
    if (Mix_PausedMusic() != 0) {
      Mix_ResumeMusic();
      return;
    }
    if (Mix_PlayingMusic() != 0) {
      return;
    }
  } else {
    Mix_HaltMusic();
    _impl->music.reset();
    _impl->musicName = std::string(track);
    if (auto path = _impl->Find(track)) {
      _impl->music.reset(Mix_LoadMUS(path->string().c_str()));
      if (!_impl->music) {
        log::Warn("Music \"{}\" could not be loaded: {}", track, Mix_GetError());
      }
    }
  }
  if (_impl->music && Mix_PlayMusic(_impl->music.get(), -1) != 0) {
    log::Warn("Music \"{}\" could not be played: {}", track, Mix_GetError());
  }
}

void SdlAudio::PauseMusic() {
  if (_impl->open && Mix_PlayingMusic() != 0) {
    Mix_PauseMusic();
  }
}

bool SdlAudio::MusicPlaying() const {
  return _impl->open && _impl->music && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

}  // namespace quorvale::platform
