/*
 * Steps a CartoonScene and its Cartoon panels through hand-driven frames to check the skip
 * caption's fade, the single load of the main scene and the caption swap inside a panel. Panels
 * are built on the fixture's scene, so the story can end either from a panel or from the scene
 * itself, and both routes lead to the same load callback. Time moves only through Play, and
 * analytics events land in a recording sink.
 */
#include "game/scenes/cartoon_scene.h"

#include <gtest/gtest.h>

#include "platform/runtime/frame_runner.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_preference_store.h"
#include "services/analytics_manager.h"
#include "testing/recording_analytics.h"

namespace quorvale::game {
namespace {

class CartoonSceneTest : public ::testing::Test {
 protected:
  void Play(float seconds) {
    // The margin keeps rounding in the running sum from adding a step: Play(1.0F) makes ten steps
    // of 0.1.
    for (float t = 0; t < seconds - 1e-4F; t += 0.1F) {
      frames.Step(0.1F);
    }
  }

  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  int mainLoads = 0;
  platform::testing::MemoryPreferenceStore store;
  quorvale::testing::RecordingAnalyticsSink reports;
  services::AnalyticsManager analytics{store};
  // Declared after everything it is wired to, so it is destroyed first.
  CartoonScene scene{{frames.scheduler(), frames.tweens(), [this] { ++mainLoads; }, &analytics}};

  CartoonSceneTest() { analytics.AddSink(reports); }
};

TEST_F(CartoonSceneTest, SkipCaptionShowsOnATouchThenFadesOut) {
  scene.Start();
  EXPECT_EQ(CartoonScene::Instance(), &scene);
  EXPECT_FLOAT_EQ(scene.SkipCaptionAlpha(), 0.0F);
  scene.OnPointerDown();
  EXPECT_FLOAT_EQ(scene.SkipCaptionAlpha(), 1.0F);
  Play(1.0F);
  EXPECT_FLOAT_EQ(scene.SkipCaptionAlpha(), 1.0F) << "it stays for a second";
  Play(1.0F);
  // Two seconds after the touch: one second of hold, then half of a two-second fade. The tolerance
  // covers one 0.1 s frame, worth 0.05 of alpha.
  EXPECT_NEAR(scene.SkipCaptionAlpha(), 0.5F, 0.06F);
  scene.OnPointerDown();  // a second touch restarts the fade instead of running two
  Play(1.5F);
  // One second of hold and 0.5 s of fade give 1 - 0.5 / 2 = 0.75. A first fade still running would
  // have pulled the value lower.
  EXPECT_NEAR(scene.SkipCaptionAlpha(), 0.75F, 0.06F);
  Play(2.0F);
  EXPECT_FLOAT_EQ(scene.SkipCaptionAlpha(), 0.0F);
}

TEST_F(CartoonSceneTest, TheMainSceneLoadsOnceWhateverEndsTheStory) {
  Cartoon panel(scene, {"Cartoon/Text1_1", "Cartoon/Text1_2"}, true);
  scene.Start();
  panel.Start();
  scene.OnPointerDown();
  scene.StartMain();  // the skip button
  panel.End();        // the story's own end, later
  scene.StartMain();
  EXPECT_EQ(mainLoads, 1);
  const std::vector<services::AnalyticsEvent> intro = {{"IntroVideo", {{"status", "start"}}},
                                                       {"IntroVideo", {{"status", "finish"}}}};
  EXPECT_EQ(reports.events, intro);
  EXPECT_TRUE(scene.IsLoadingMain());
  // Long enough for the whole hold and fade, three seconds, to have finished had they kept
  // running.
  Play(4.0F);
  EXPECT_FLOAT_EQ(scene.SkipCaptionAlpha(), 1.0F) << "the scene's running fades stop when the load starts";
}

TEST_F(CartoonSceneTest, PanelSwapsItsCaptionBetweenTwoFades) {
  Cartoon panel(scene, {"Cartoon/Text3_1", "Cartoon/Text3_2"}, true);
  panel.Start();
  EXPECT_EQ(panel.CaptionTerm(), "Cartoon/Text3_1");
  EXPECT_DOUBLE_EQ(panel.MusicPosition(), Cartoon::MUSIC_START_SECONDS);
  panel.ShowSecondCaption();
  Play(0.3F);
  EXPECT_EQ(panel.CaptionTerm(), "Cartoon/Text3_1");
  EXPECT_LT(panel.CaptionAlpha(), 0.5F);
  Play(0.5F);
  EXPECT_EQ(panel.CaptionTerm(), "Cartoon/Text3_2");
  Play(0.5F);
  EXPECT_FLOAT_EQ(panel.CaptionAlpha(), 1.0F);

  panel.ShowCaption(7);  // no such caption: logged, nothing changes
  EXPECT_EQ(panel.CaptionTerm(), "Cartoon/Text3_2");

  Cartoon silent(scene, {"Cartoon/Text4"}, false);
  silent.Start();
  EXPECT_DOUBLE_EQ(silent.MusicPosition(), 0.0);
}

}  // namespace
}  // namespace quorvale::game
