/*
 * Shows toasts and steps the frame runner to check when each one leaves. Expiry follows the game
 * clock, so nothing changes until a frame runs. Toasts stay in the order they were shown, and each
 * counts its own time from the moment it appeared.
 */
#include "shell/ss_tools.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/frame_runner.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/table_localization.h"

namespace quorvale::shell {
namespace {

using services::ToastPosition;

class SSToolsTest : public ::testing::Test {
 protected:
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& toast : toasts.Toasts()) {
      texts.push_back(toast.text);
    }
    return texts;
  }

  platform::testing::TableLocalization localization{{{"NotEnoughPeople", "Not enough people"}}};
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  SSTools toasts{frames, localization};
};

TEST_F(SSToolsTest, ToastsLeaveWhenTheirTimeIsUpOnTheGameClock) {
  struct Case {
    ToastTime time;
    float seconds;
  };
  for (const Case& c :
       {Case{ToastTime::threeSecond, 3.0F}, Case{ToastTime::twoSecond, 2.0F}, Case{ToastTime::oneSecond, 1.0F}}) {
    SCOPED_TRACE(c.seconds);
    toasts.ShowMessage("hello", ToastPosition::Top, c.time);
    // Frames of a quarter second are exact in binary, so the last one lands on the expiry time itself.
    const int frames_before = static_cast<int>(c.seconds / 0.25F) - 1;
    // For three seconds this is 3 / 0.25 - 1 = 11 frames, which ends at 2.75 s with the toast
    // still there. The twelfth frame lands on 3 s, and a toast whose time is exactly reached has
    // to go.
    for (int i = 0; i < frames_before; ++i) {
      frames.Step(0.25F);
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"hello"}));
    frames.Step(0.25F);
    EXPECT_TRUE(toasts.Toasts().empty());
  }
}

TEST_F(SSToolsTest, SeveralToastsShowTogetherAndLeaveEachOnItsOwnTime) {
  // This one is due at 3 s. The two added at 1 s are due at 2 s and 3 s, so the middle toast
  // leaves first, and the other two leave in the same frame although they were shown at different
  // times.
  toasts.ShowMessage("long", ToastPosition::Top, 3.0F);
  frames.Step(1.0F);
  // Through the service: a term is translated, a text is shown as it is.
  services::Toasts& service = toasts;
  service.ShowTerm("NotEnoughPeople", ToastPosition::Bottom, 1.0F);
  service.ShowMessage("Need 3 Stone", ToastPosition::Center, 2.0F);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"long", "Not enough people", "Need 3 Stone"}));
  EXPECT_EQ(toasts.Toasts()[1].position, ToastPosition::Bottom);

  frames.Step(1.0F);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"long", "Need 3 Stone"}));
  frames.Step(1.0F);
  EXPECT_TRUE(toasts.Toasts().empty());
}

}  // namespace
}  // namespace quorvale::shell
