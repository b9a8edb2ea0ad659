#include "platform/sdl/sdl_audio.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/log.h"

namespace quorvale::platform {
namespace {

// SDL picks its audio driver from this variable when its audio starts; a test names one and puts back what was there.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* old = std::getenv(VARIABLE)) {
      _old = old;
    }
    ::setenv(VARIABLE, name, 1);
  }
  ~AudioDriver() {
    if (_old) {
      ::setenv(VARIABLE, _old->c_str(), 1);
    } else {
      ::unsetenv(VARIABLE);
    }
  }
  AudioDriver(const AudioDriver&) = delete;
  AudioDriver& operator=(const AudioDriver&) = delete;

 private:
  static constexpr const char* VARIABLE = "SDL_AUDIODRIVER";
  std::optional<std::string> _old;
};

TEST(SdlAudioTest, OpensAnOutputThatIsThere) {
  // SDL's dummy driver always has its one output, as a machine with a sound card has.
  const AudioDriver driver("dummy");
  const log::Capture capture;
  const SdlAudio audio("/nonexistent/sounds");
  EXPECT_TRUE(audio.Available());
  EXPECT_FALSE(capture.Contains("No sound")) << ::testing::PrintToString(capture.Lines());
}

TEST(SdlAudioTest, WithoutAnOutputLogsOneLineAndLeavesStderrToTheGame) {
  const AudioDriver driver("alsa");
  const log::Capture capture;
  bool available = false;
  ::testing::internal::CaptureStderr();
  {
    SdlAudio audio("/nonexistent/sounds");
    available = audio.Available();
    audio.PlayEffect("click");
    audio.PlayMusic("theme");
    audio.PauseMusic();
  }
  const std::string printed = ::testing::internal::GetCapturedStderr();
  if (available) {
    GTEST_SKIP() << "this machine has an ALSA output device";
  }
  // ALSA's library prints its own errors to stderr when asked to open a device that is not there.
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("No sound"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace quorvale::platform
