/*
 * Checks how SoundManager turns two stored switches into effects and music, with a recorder
 * standing in for the audio output. Start reads the switches and begins the music if it is on;
 * after that Play obeys the effects switch, while the music is stopped and started separately. The
 * manager in use can be reached through Instance until it is destroyed.
 */
#include "shell/sound_manager.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/memory_preference_store.h"
#include "platform/testing/recording_audio.h"

namespace quorvale::shell {
namespace {

TEST(SoundManagerTest, StartFollowsTheStoredSwitches) {
  // An empty optional leaves the key out of the store altogether. That is a different case from a
  // stored 0: missing counts as on, 0 as off.
  struct Case {
    std::optional<int> sound;
    std::optional<int> music;
    bool effects;
    bool musicPlays;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, true, true},  // a fresh install plays both
      {1, 1, true, true},
      {0, 1, false, true},
      {1, 0, true, false},
      {0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sound " << c.sound.value_or(-1) << " music " << c.music.value_or(-1));
    // Store, recorder and manager are made anew for each case, so no switch or played clip carries
    // over. The manager is destroyed at the end of each pass, which is why Instance is null after
    // the loop.
    platform::testing::MemoryPreferenceStore store;
    if (c.sound) {
      store.SetInt("sound", *c.sound);
    }
    if (c.music) {
      store.SetInt("music", *c.music);
    }
    platform::testing::RecordingAudio audio;
    SoundManager sounds(store, audio);
    sounds.Start();
    EXPECT_EQ(SoundManager::Instance(), &sounds);
    EXPECT_EQ(sounds.EffectsEnabled(), c.effects);
    EXPECT_EQ(audio.musicPlaying, c.musicPlays);
    if (c.musicPlays) {
      EXPECT_EQ(audio.musicTrack, "music");
    }
    // Asked for in every case, so the cases with effects off prove silence: the recorder's list
    // must stay empty.
    sounds.Play(services::SoundId::RoadCreate);
    EXPECT_EQ(audio.effects, c.effects ? std::vector<std::string>{"roadCreate"} : std::vector<std::string>{});
  }
  EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST(SoundManagerTest, EveryEffectPlaysItsOwnClipOnlyWhileEffectsAreOn) {
  platform::testing::MemoryPreferenceStore store;
  platform::testing::RecordingAudio audio;
  SoundManager sounds(store, audio);
  sounds.Start();
  const auto playAll = [&] {
    // The order here is the order of the clip names expected below. A new sound has to be added at
    // the same position in both lists.
    for (const services::SoundId sound :
         {services::SoundId::Click, services::SoundId::OpenWindow, services::SoundId::Cancel,
          services::SoundId::Purchase, services::SoundId::Notification, services::SoundId::RoadCreation,
          services::SoundId::RoadCreate, services::SoundId::RoadDelete, services::SoundId::RouteCreate,
          services::SoundId::BuildUpgrade, services::SoundId::OpenTerritory, services::SoundId::HarvestAdded,
          services::SoundId::HarvestUpgrade, services::SoundId::BuildResourceClick}) {
      sounds.Play(sound);
    }
  };
  playAll();
  EXPECT_EQ(audio.effects,
            (std::vector<std::string>{"click", "openWindow", "cancel", "purchase", "notification", "roadCreation",
                                      "roadCreate", "roadDelete", "routeCreate", "buildUpgrade", "openTerritory",
                                      "harvestAdded", "harvestUpgrade", "buildResourceClick"}));
  // Every clip has its file among the shipped sounds.
  for (const std::string& clip : audio.effects) {
    // A clip's name is its file name without the extension, so "click" needs sounds/click.wav. A
    // renamed clip or a missing file fails here instead of staying silent in the game.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(QUORVALE_SOURCE_DATA) / "sounds" / (clip + ".wav")))
        << clip;
  }
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(QUORVALE_SOURCE_DATA) / "sounds" / "music.wav"));

  // Sound off silences the effects and leaves the music alone.
  audio.effects.clear();
  sounds.SetEffectsEnabled(false);
  playAll();
  EXPECT_TRUE(audio.effects.empty());
  EXPECT_TRUE(audio.musicPlaying);

  // Effects are still off at this point, so stopping and starting the music must not depend on
  // that switch.
  sounds.StopMusic();
  EXPECT_FALSE(sounds.MusicPlaying());
  sounds.PlayMusic();
  EXPECT_TRUE(sounds.MusicPlaying());
}

}  // namespace
}  // namespace quorvale::shell
