#include "roads/input_controller.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/frame_runner.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/scripted_input.h"

namespace quorvale::roads {
namespace {

struct Flags {
  bool click = false;
  bool important = false;
  bool fast = false;
};

class InputControllerTest : public ::testing::Test {
 protected:
  // One frame of `dt` seconds; the flags as a user later in the same frame sees them.
  Flags Frame(float dt = 0.05f) {
    Flags seen;
    auto probe = frames.AddUpdater([&](float) {
      seen = {controller.Click(), controller.ClickImportant(), controller.FastClick()};
    });
    frames.Step(dt);
    input.EndFrame();
    return seen;
  }

  platform::testing::ScriptedInput input;
  platform::testing::FakeCamera camera;
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  InputController controller{input, camera, frames};
};

TEST_F(InputControllerTest, ShortPressIsATapOnlyInTheReleaseFrame) {
  struct Case {
    const char* name;
    int heldFrames;  // frames of 0.05 s between the press frame and the release frame
    float releaseFrame;
    bool tap;
  };
  const std::vector<Case> cases = {
      {"release in the next frame", 0, 0.05f, true},  // 0.05 s
      {"just under the limit", 1, 0.06f, true},       // 0.11 s
      {"at the limit", 1, 0.07f, false},              // 0.12 s
      {"held long", 10, 0.05f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input.Press({1, 1});
    const Flags down = Frame();
    EXPECT_TRUE(down.fast);
    EXPECT_FALSE(down.click);
    for (int i = 0; i < c.heldFrames; ++i) {
      EXPECT_FALSE(Frame().fast);
    }
    input.Release();
    const Flags up = Frame(c.releaseFrame);
    EXPECT_EQ(up.click, c.tap);
    EXPECT_FALSE(up.fast);
    EXPECT_FALSE(Frame().click) << "the tap lasts one frame";
  }
}

TEST_F(InputControllerTest, PressAndReleaseInOneFrameIsATap) {
  input.Press({0, 0});
  input.Release();
  const Flags both = Frame();
  EXPECT_TRUE(both.fast);
  EXPECT_TRUE(both.click);
}

TEST_F(InputControllerTest, ReleaseOverAFocusedElementIsNoTap) {
  input.Press({0, 0});
  Frame();
  input.interfaceFocus = true;
  input.Release();
  const Flags up = Frame();
  EXPECT_FALSE(up.click);
  EXPECT_FALSE(up.important);
}

TEST_F(InputControllerTest, ReleaseWithoutASeenPressIsNoTap) {
  // The pointer was already down when the game started: only its release reaches us.
  input.Press({0, 0});
  input.EndFrame();
  input.Release();
  EXPECT_FALSE(Frame().important);
}

TEST_F(InputControllerTest, ClosedGateHidesTapsFromClickButNotFromClickImportant) {
  controller.SetEnabled(false);
  EXPECT_FALSE(camera.panAllowed);
  EXPECT_FALSE(camera.zoomAllowed);
  input.Press({0, 0});
  Frame();
  input.Release();
  const Flags up = Frame();
  EXPECT_FALSE(up.click);
  EXPECT_TRUE(up.important);

  controller.SetEnabled(true);
  EXPECT_TRUE(camera.panAllowed);
  EXPECT_TRUE(camera.zoomAllowed);
  input.Press({0, 0});
  Frame();
  input.Release();
  EXPECT_TRUE(Frame().click);
}

TEST_F(InputControllerTest, RefreshesBeforeUpdatersAddedLater) {
  // The probe in Frame() is added after the controller, so it must already see this frame's press.
  input.Press({0, 0});
  EXPECT_TRUE(Frame().fast);
}

}  // namespace
}  // namespace quorvale::roads
