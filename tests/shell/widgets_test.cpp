/*
 * Steps a set of small interface parts through time and checks where they stand along the way. The
 * animated ones take their tweens from the fixture's frame runner and move as Play steps it, while
 * the icon scale, line breaker and blur change when their own Update is called. Many checks stop
 * in the middle of a movement, so their times depend on the lengths of the animations.
 */
#include "shell/widgets.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/resource.h"
#include "platform/runtime/frame_runner.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/fake_phrase_segmenter.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/table_localization.h"
#include "shell/attention_animation.h"

namespace quorvale::shell {
namespace {

class WidgetsTest : public ::testing::Test {
 protected:
  // Summing 0.05 in floating point can end just below the target, which would add an extra frame.
  // The small margin prevents that, so Play(0.05) is one frame and Play(0.9) is eighteen.
  void Play(float seconds, float step = 0.05F) {
    for (float t = 0; t + 0.0001F < seconds; t += step) {
      frames.Step(step);
    }
  }

  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
};

// Keeps both axes, so a test can also see that the one not being snapped is left alone.
class FakeScrollList final : public ScrollList {
 public:
  float HorizontalNormalizedPosition() const override { return horizontal; }
  void SetHorizontalNormalizedPosition(float position) override { horizontal = position; }
  float VerticalNormalizedPosition() const override { return vertical; }
  void SetVerticalNormalizedPosition(float position) override { vertical = position; }
  float horizontal = 0;
  float vertical = 0;
};

TEST_F(WidgetsTest, SnappingListGoesToTheNearestPageWithHalvesToTheEvenOne) {
  struct Case {
    float released;
    int item;
    float page;
  };
  // Five items: pages at 0, 0.25, 0.5, 0.75 and 1.
  const Case cases[] = {{0.6F, 2, 0.5F}, {0.125F, 0, 0.0F}, {0.375F, 2, 0.5F}, {0.9F, 4, 1.0F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.released);
    FakeScrollList list;
    DragSnapper snapper(frames);
    snapper.scrollList = &list;
    snapper.direction = SnapDirection::Vertical;
    snapper.itemCount = 5;
    snapper.speed = 1.0F;
    std::vector<int> changes;
    auto connection = snapper.OnItemChange.Connect([&](int value) { changes.push_back(value); });
    snapper.OnBeginDrag();
    EXPECT_EQ(snapper.previewItem, 4) << "no item yet counts as the last";
    list.vertical = c.released;
    snapper.OnEndDrag();
    EXPECT_EQ(snapper.currentItem, c.item);
    // A vertical list reports its items counted from the other end, starting at one: with five
    // items, item 0 is reported as 5 and item 2 as 3. Item 4 is where the list already counted as
    // being, so nothing is reported.
    EXPECT_EQ(changes, (c.item == 4 ? std::vector<int>{} : std::vector<int>{5 - c.item}));
    Play(0.05F);
    EXPECT_TRUE(snapper.Snapping() || c.released == c.page);
    Play(1.0F);
    EXPECT_FALSE(snapper.Snapping());
    EXPECT_FLOAT_EQ(list.vertical, c.page);
    EXPECT_FLOAT_EQ(list.horizontal, 0) << "the other axis is left alone";
  }
}

TEST_F(WidgetsTest, SnappingListRefusesWithoutAListOrItemsAndRestsAtTheStartWithOne) {
  FakeScrollList list;
  DragSnapper snapper(frames);
  snapper.itemCount = 3;
  snapper.OnEndDrag();
  EXPECT_EQ(snapper.LastError(), DragSnapper::ERROR_NO_LIST);
  snapper.scrollList = &list;
  snapper.itemCount = 0;
  snapper.OnEndDrag();
  EXPECT_EQ(snapper.LastError(), DragSnapper::ERROR_NO_ITEMS);
  EXPECT_FALSE(snapper.Snapping());
  // With one item there are no gaps between pages to divide the range by, so the list goes to 0.
  // The direction was not set, and it is the horizontal axis that moves.
  snapper.itemCount = 1;
  list.horizontal = 0.4F;
  snapper.OnEndDrag();
  // A drag that succeeds clears the error left by the refused one before it.
  EXPECT_EQ(snapper.LastError(), "");
  Play(1.0F);
  EXPECT_FLOAT_EQ(list.horizontal, 0);
}

TEST_F(WidgetsTest, IconScaleFollowsTheCameraSizeSoItsScreenSizeStays) {
  platform::testing::FakeCamera camera;
  camera.orthographicSize = 15;
  FixIconSize icon(camera, {0.5F, 0.5F, 1.0F});
  icon.Update();
  EXPECT_EQ(icon.CurrentScale(), (std::array<float, 3>{0.5F, 0.5F, 1.0F}));
  // Twice the camera size needs twice the scale: 0.5 * 30 / 15 = 1. Going back to 15 must give the
  // first scale again, so changes may not pile up from one Update to the next.
  camera.orthographicSize = 30;
  icon.Update();
  EXPECT_EQ(icon.CurrentScale(), (std::array<float, 3>{1.0F, 1.0F, 2.0F}));
  camera.orthographicSize = 15;
  icon.Update();
  EXPECT_EQ(icon.CurrentScale(), (std::array<float, 3>{0.5F, 0.5F, 1.0F}));
}

TEST_F(WidgetsTest, AttentionHopsOnceStretchesSquashesAndSettles) {
  // One pass in order: still at 0.4 s, highest at 0.9 s, narrow and tall at 1.1 s on the way down,
  // landed at 1.3 s, wide and flat at 1.5 s, and back to normal by 1.9 s.
  EXPECT_EQ(AttentionAnimation::Scale(0.4F), (std::array<float, 2>{1, 1}));
  EXPECT_FLOAT_EQ(AttentionAnimation::Jump(0.4F), 0);
  EXPECT_NEAR(AttentionAnimation::Jump(0.9F), AttentionAnimation::JUMP_POWER, 0.01F) << "the top of the hop";
  EXPECT_NEAR(AttentionAnimation::Jump(1.3F), 0, 0.01F);
  const auto tall = AttentionAnimation::Scale(1.1F);
  EXPECT_FLOAT_EQ(tall[0], 0.8F);
  EXPECT_FLOAT_EQ(tall[1], 1.2F);
  const auto wide = AttentionAnimation::Scale(1.5F);
  EXPECT_FLOAT_EQ(wide[0], 1.2F);
  EXPECT_FLOAT_EQ(wide[1], 0.8F);
  EXPECT_EQ(AttentionAnimation::Scale(1.9F), (std::array<float, 2>{1, 1}));

  PeopleHighlight people(frames.tweens());
  people.Highlight();
  Play(0.9F);
  EXPECT_GT(people.Animation().Jump(), 90.0F);
  people.Highlight();  // Not restarted: the hop goes on.
  Play(0.2F);
  EXPECT_LT(people.Animation().Jump(), 90.0F);
  // This makes 0.9 + 0.2 + 0.9 = 2 s since the first call, enough for the pass to end. Had the
  // second call restarted it, just 1.1 s would have gone by and it would still be in the hop.
  Play(0.9F);
  EXPECT_FALSE(people.Animation().Playing()) << "the people counter hops once a call";
  EXPECT_EQ(people.Animation().Scale(), (std::array<float, 2>{1, 1}));

  AttentionAnimation looping(frames.tweens());
  looping.Start();
  Play(AttentionAnimation::LENGTH_SECONDS + 0.9F);
  EXPECT_TRUE(looping.Playing());
  EXPECT_GT(looping.Jump(), 90.0F) << "the next pass hops again";
}

TEST_F(WidgetsTest, CinematicBarsSlideInAndOutAndHideOnceOut) {
  Latterbox bars(frames.tweens());
  EXPECT_FALSE(bars.Top().visible);
  bars.Show();
  EXPECT_TRUE(bars.Top().visible);
  EXPECT_TRUE(bars.Bottom().visible);
  Play(0.5F);
  EXPECT_NEAR(bars.Top().anchor, 50, 1);
  EXPECT_NEAR(bars.Bottom().anchor, -50, 1);
  // Together with the first half this is 1.05 s, one frame more than the slide needs, so the bar
  // rests exactly at 0.
  Play(0.55F);
  EXPECT_FLOAT_EQ(bars.Top().anchor, 0);
  bars.Hide();
  Play(0.5F);
  EXPECT_TRUE(bars.Top().visible) << "shown while it slides out";
  Play(0.55F);
  EXPECT_FALSE(bars.Top().visible);
  EXPECT_FALSE(bars.Bottom().visible);
  EXPECT_FLOAT_EQ(bars.Bottom().anchor, Latterbox::BOTTOM_HIDDEN);
}

TEST_F(WidgetsTest, ResourceCountRunsToItsNewValueInViewAndJumpsOutOfView) {
  economy::Resource stone;
  stone.SetName("Stone");
  stone.SetCapacity(1000);
  stone.SetCount(10);
  economy::Resource wood;
  ResourceView view(frames.tweens());
  view.SetResource(stone);
  view.SetResource(wood);  // Only the first binding counts.
  EXPECT_EQ(view.Text(), "10");
  stone.SetCount(40);
  EXPECT_EQ(view.ParticleBursts(), 1);
  // The count runs for 1.5 s, so after 0.75 s it is half way from 10 to 40, which is 25. One count
  // either way is allowed for rounding.
  Play(0.75F);
  EXPECT_NEAR(std::stoi(view.Text()), 25, 1) << "half way after half the time";
  Play(0.8F);
  EXPECT_EQ(view.Text(), "40");
  stone.SetCount(5);
  EXPECT_EQ(view.ParticleBursts(), 1) << "no burst when it fell";
  // The run from 40 down to 5 has only just begun. Going out of view must end it, or its later
  // frames would write over the 7.
  view.SetVisible(false);
  stone.SetCount(7);
  EXPECT_EQ(view.Text(), "7") << "out of view the count is written at once";
  Play(2.0F);
  EXPECT_EQ(view.Text(), "7") << "and no running count overwrites it";
}

TEST_F(WidgetsTest, JapaneseTextIsKeptWholeBetweenPhrasesAndRewrittenOnlyWhenItChanges) {
  platform::testing::TableLocalization english;
  platform::testing::FakePhraseSegmenter phrases;
  std::string label = "今日は|いい|天気";
  JPLineBreaker(english, phrases).Update(label);
  EXPECT_EQ(label, "今日は|いい|天気") << "other languages are left as they are";

  platform::testing::TableLocalization japanese;
  japanese.language = "Japanese";
  JPLineBreaker breaker(japanese, phrases);
  // Tags from an earlier pass are removed before splitting, so they don't nest. Each phrase then
  // gets its own pair, and a zero-width space between them gives the line a place to break.
  label = "<nobr>今日は|いい</nobr>|天気";
  breaker.Update(label);
  EXPECT_EQ(label, "<nobr>今日は</nobr>\u200B<nobr>いい</nobr>\u200B<nobr>天気</nobr>");
  breaker.Update(label);
  // The segmenter is shared with the English breaker, so a total of one also shows that the
  // English text never reached it.
  EXPECT_EQ(phrases.calls, 1) << "its own result is not split again";
  label = "雨";
  breaker.Update(label);
  EXPECT_EQ(label, "<nobr>雨</nobr>");
}

TEST(BlurAnimatedTest, AmountRunsTowardsItsEndAtFifteenASecondWithinZeroToFour) {
  BlurAnimated blur;
  // Before the first Toggle the blur heads for zero and is already there, so time passing changes
  // nothing.
  blur.Update(0.1F);
  EXPECT_FLOAT_EQ(blur.Amount(), 0);
  blur.Toggle();
  blur.Update(0.1F);
  EXPECT_FLOAT_EQ(blur.Amount(), 1.5F);
  // Another second would bring 1.5 + 15 = 16.5, which is cut to the maximum of 4. From there 0.2 s
  // back down takes off 3 and leaves 1.
  blur.Update(1.0F);
  EXPECT_FLOAT_EQ(blur.Amount(), BlurAnimated::MAX_AMOUNT);
  blur.Toggle();
  blur.Update(0.2F);
  EXPECT_FLOAT_EQ(blur.Amount(), 1.0F);
}

}  // namespace
}  // namespace quorvale::shell
