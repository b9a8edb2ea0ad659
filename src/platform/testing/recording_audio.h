/*
 * Turns audio calls into public fields a test can read: effects pile up in call order, while music
 * keeps just the latest track, a playing flag and a start count.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace quorvale::platform::testing {

// Keeps what was played instead of playing it.
class RecordingAudio final : public Audio {
 public:
  void PlayEffect(std::string_view clip) override { effects.emplace_back(clip); }
  void PlayMusic(std::string_view track) override {
    musicTrack = std::string(track);
    musicPlaying = true;
    // Counts each call, even for the track already playing; PauseMusic leaves the count and the
    // track name as they are.
    ++musicStarts;
  }
  void PauseMusic() override { musicPlaying = false; }
  bool MusicPlaying() const override { return musicPlaying; }

  std::vector<std::string> effects;
  std::string musicTrack;
  bool musicPlaying = false;
  int musicStarts = 0;
};

}  // namespace quorvale::platform::testing
