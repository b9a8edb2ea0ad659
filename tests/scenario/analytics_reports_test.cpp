// What the whole game reports while it starts and a building levels up, as a sink attached to the scene sees it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/build_controller.h"
#include "economy/garage_build.h"
#include "economy/level_build.h"
#include "game/wiring/game_services.h"
#include "platform/testing/memory_preference_store.h"
#include "progression/level_up_window.h"
#include "testing/headless_game.h"
#include "testing/recording_analytics.h"

namespace quorvale::tests {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// A launch on `store` whose reports reach `sink`; the sink outlives the game.
std::unique_ptr<HeadlessGame> Launch(platform::testing::MemoryPreferenceStore& store,
                                     quorvale::testing::RecordingAnalyticsSink& sink) {
  HeadlessGame::Options options;
  options.store = &store;
  auto game = std::make_unique<HeadlessGame>(std::move(options));
  // Without an installer the game is returned unstarted, which is why callers assert on the
  // installer first.
  if (game->installer) {
    // The sink has to be attached before Start, or the StartGame report would be missed.
    game->installer->services().analytics.AddSink(sink);
    game->Start();
  }
  return game;
}

TEST(AnalyticsReportsTest, OnlyAFreshGameReportsItsStart) {
  platform::testing::MemoryPreferenceStore store;
  quorvale::testing::RecordingAnalyticsSink sink;
  {
    // The inner scope destroys the first game before the second launch, while store and sink live
    // on outside it.
    auto game = Launch(store, sink);
    ASSERT_NE(game->installer, nullptr);
    EXPECT_EQ(sink.Names(), (std::vector<std::string>{"StartGame"}));
    game->Play(1.0);
    // The first MinuteReport comes within this short play and carries time 0, so it does not wait
    // for a full interval.
    ASSERT_EQ(sink.Count("MinuteReport"), 1);
    EXPECT_EQ(sink.events.back().params, (Params{{"time", "0"}, {"session_n", "1"}, {"session_id", "1"}}));
    game->Raise(platform::AppEvent::Quitting);
  }
  // Drops the first launch's StartGame, so the count below speaks for the second launch alone.
  sink.events.clear();
  auto again = Launch(store, sink);
  EXPECT_EQ(sink.Count("StartGame"), 0) << "the stored game goes on";
  // This is a new game object on the same store, so going from session 1 to 2 shows that the
  // number was carried over by the store.
  EXPECT_EQ(again->installer->services().analytics.Session(), 2);
}

TEST(AnalyticsReportsTest, TheLevelUpWindowReportsItsBuildingAsItShows) {
  platform::testing::MemoryPreferenceStore store;
  quorvale::testing::RecordingAnalyticsSink sink;
  auto game = Launch(store, sink);
  ASSERT_NE(game->installer, nullptr);
  game->Play(1.0);
  auto* platform = dynamic_cast<economy::LevelBuild*>(game->installer->buildController().GetBuild("OilPlatform"));
  ASSERT_NE(platform, nullptr);

  sink.events.clear();
  // Raising the level is all the test does; the window must open by itself during the play that
  // follows.
  platform->SetLevel(platform->Level() + 1);
  game->Play(1.0);
  progression::LevelUpWindow& window = game->installer->levelUpWindow();
  ASSERT_TRUE(window.Active());
  ASSERT_EQ(sink.Count("BuildLevelUp"), 1);
  // Picks the event by name, since other reports may arrive during the same play.
  for (const auto& event : sink.events) {
    if (event.name == "BuildLevelUp") {
      EXPECT_EQ(event.params, (Params{{"Build", "OilPlatform"}, {"Level", "1"}}));
    }
  }
  window.Close();
  // Gives a late or repeated report time to show up before the count is checked again.
  game->Play(1.0);
  EXPECT_EQ(sink.Count("BuildLevelUp"), 1) << "closing reports nothing more";
}

TEST(AnalyticsReportsTest, AGarageAskingForAVehicleTypeReportsTheChoiceInsteadOfALevelUp) {
  platform::testing::MemoryPreferenceStore store;
  quorvale::testing::RecordingAnalyticsSink sink;
  auto game = Launch(store, sink);
  ASSERT_NE(game->installer, nullptr);
  auto* garage = dynamic_cast<economy::GarageBuild*>(game->installer->buildController().GetBuild("Garage"));
  ASSERT_NE(garage, nullptr);
  progression::LevelUpWindow& window = game->installer->levelUpWindow();
  // The quest round comes first, so the second round also shows that clearing the flag brings the
  // ordinary report back.
  for (const bool quest : {true, false}) {
    SCOPED_TRACE(quest ? "asking for a vehicle type" : "levelling up");
    // Needed in each round because the whole list of names is compared: one extra report, such as
    // BuildLevelUp beside HarvestSelectOpen, fails the test.
    sink.events.clear();
    // The flag is set before the window gets the garage and opens, as the report sent on opening
    // depends on it.
    garage->SetIsHarvestQuest(quest);
    window.SetBuild(garage);
    window.Open();
    ASSERT_TRUE(window.Active());
    EXPECT_EQ(sink.Names(), (std::vector<std::string>{quest ? "HarvestSelectOpen" : "BuildLevelUp"}));
    // Both rounds share one window, so it is closed before the next round opens it.
    window.Close();
    CloseProfileLevelWindows(*game->installer);
  }
}

}  // namespace
}  // namespace quorvale::tests
