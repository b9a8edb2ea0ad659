/*
 * Runs the ad controller over an in-memory preference store and frames stepped by hand, and pins
 * down that ad requests pay nothing and leave the stored timer alone.
 */
#include "monetisation/ad_controller.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/frame_runner.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_preference_store.h"

namespace quorvale::monetisation {
namespace {

class AdControllerTest : public ::testing::Test {
 protected:
  // The controller is built from references to the store and the frames, and the frames from the
  // task runner, so this declaration order has to stay.
  platform::testing::MemoryPreferenceStore store;
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  AdController ads{store, frames};
};

TEST_F(AdControllerTest, NoOfferEverRewardsOrMovesTheRandomAdTimer) {
  // Stored before Start, so the value read back must come from the store; with nothing stored the
  // timer reads -1.
  store.SetInt("RANDOM_AD_TIMER", 1'800'000'000);
  ads.Start();
  EXPECT_EQ(ads.RandomAdTimer(), 1'800'000'000);
  EXPECT_FALSE(ads.Available());
  int rewards = 0;
  for (const char* placement : {"Random", "shopSimple", "colonist", "upgradeHarvest", ""}) {
    SCOPED_TRACE(placement);
    ads.ShowAd(placement, [&rewards] { ++rewards; });
    // Gives a reward put off to a later frame the chance to show up in the count.
    frames.Step(1.0F);
  }
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(ads.RandomAdTimer(), 1'800'000'000);
  EXPECT_EQ(store.GetInt("RANDOM_AD_TIMER", 0), 1'800'000'000);
  EXPECT_EQ(ads.Rewarded(), RewardType::NOT_REWARDED);
}

TEST_F(AdControllerTest, StartsWithoutATimerAndItsSetUpTakesTwoFramesWhileTheRandomAdButtonStaysHidden) {
  ads.Start();
  EXPECT_EQ(ads.RandomAdTimer(), -1);
  EXPECT_FALSE(ads.Initialised());
  frames.Step(0.02F);
  EXPECT_FALSE(ads.Initialised());
  frames.Step(0.02F);
  EXPECT_TRUE(ads.Initialised());
  for (int i = 0; i < 10; ++i) {
    frames.Step(0.02F);
    EXPECT_FALSE(ads.RandomAdButtonShown());
  }
}

}  // namespace
}  // namespace quorvale::monetisation
