#pragma once

#include <string_view>

namespace quorvale::platform {

// One-shot sound effects and one music player. Clips and tracks are named as the files under the data folder's
// "sounds/" are (without extension). A name that cannot be found or played is logged and stays silent: sound
// never stops the game.
class Audio {
 public:
  virtual ~Audio() = default;

  // Plays `clip` once, over whatever else is playing.
  virtual void PlayEffect(std::string_view clip) = 0;
  // Loops `track`; a track paused earlier resumes where it stood, another one starts from its beginning.
  virtual void PlayMusic(std::string_view track) = 0;
  // Pauses the music where it stands; nothing happens when none plays.
  virtual void PauseMusic() = 0;
  virtual bool MusicPlaying() const = 0;
};

}  // namespace quorvale::platform
