#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/audio.h"

namespace quorvale::platform {

// Sound through SDL_mixer. Clips and tracks are "<name>.wav" (or ".ogg") files in one folder, loaded when first
// played and kept. Without an audio device (a server, a headless run) the game runs silent after one log line.
class SdlAudio final : public Audio {
 public:
  explicit SdlAudio(std::filesystem::path soundsFolder);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // The audio device opened; false means every call is silent.
  bool Available() const;

  void PlayEffect(std::string_view clip) override;
  void PlayMusic(std::string_view track) override;
  void PauseMusic() override;
  bool MusicPlaying() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace quorvale::platform
