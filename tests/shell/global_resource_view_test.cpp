#include "shell/global_resource_view.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "base/log.h"
#include "economy/global_resource.h"
#include "platform/runtime/frame_runner.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/scripted_input.h"
#include "platform/testing/table_localization.h"
#include "roads/input_controller.h"
#include "services/analytics_manager.h"
#include "shell/global_resources_help.h"
#include "shell/window_manager.h"
#include "testing/recording_analytics.h"

namespace quorvale::shell {
namespace {

struct Colonists final : ColonistPresence {
  bool HasColonists() const override {
    if (fails) {
      throw std::runtime_error("no colonist list");
    }
    return present;
  }
  bool present = false;
  bool fails = false;
};

TEST(GlobalResourceViewTest, CountersFollowCountAndCapacity) {
  economy::GlobalResource electricity;
  electricity.SetCapacity(20);
  electricity.SetCount(5);
  GlobalResourceView view(electricity);
  EXPECT_EQ(view.Text(), "5/20");
  electricity.Add(3);
  EXPECT_EQ(view.Text(), "8/20");
  electricity.SetCapacity(30);
  EXPECT_EQ(view.Text(), "8/30");
}

TEST(GlobalResourceViewTest, PeopleShowTheColonistsCapacityTintedAndRewriteOnLoad) {
  economy::GlobalResource people;
  people.SetCapacity(10);
  people.SetCount(4);
  Colonists colonists;
  Signal<> loaded;
  GlobalResourcePeopleView view(people, &colonists, &loaded);
  EXPECT_EQ(view.Text(), "4/10");

  // A colonist arrives: the capacity grows and is marked.
  colonists.present = true;
  people.SetCapacity(11);
  EXPECT_EQ(view.Text(), "4/<color=#DBFF44>11</color>");

  // Loading may change what the counter reads without a change notification of its own.
  colonists.present = false;
  loaded.Emit();
  EXPECT_EQ(view.Text(), "4/11");

  log::Capture capture;
  colonists.fails = true;
  people.SetCount(6);
  EXPECT_EQ(view.Text(), "4/11") << "a failed write keeps the last text";
  EXPECT_TRUE(capture.Contains("no colonist list"));

  GlobalResourcePeopleView alone(people, nullptr, nullptr);
  EXPECT_EQ(alone.Text(), "6/11");
}

class GlobalResourcesHelpTest : public ::testing::Test {
 protected:
  GlobalResourcesHelpTest() { analyticsManager.AddSink(analytics); }
  void Frame() {
    frames.Step(0.05F);
    input.EndFrame();
  }
  void Tap() {
    input.Press({1, 1});
    Frame();
    input.Release();
    Frame();
  }

  platform::testing::TableLocalization localization{{{"GlobalResourceHelpElectricity", "Power stations make it"}}};
  platform::testing::ScriptedInput input;
  platform::testing::FakeCamera camera;
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  roads::InputController inputController{input, camera, frames};
  platform::testing::MemoryPreferenceStore store;
  services::AnalyticsManager analyticsManager{store};
  quorvale::testing::RecordingAnalyticsSink analytics;
  GlobalResourcesHelp help{localization, inputController, frames, analyticsManager};
};

TEST_F(GlobalResourcesHelpTest, TheBubbleShowsItsTermAndAnyLaterTapPutsItAway) {
  // The tap on the counter itself ends in the frame the bubble opens; it must not close it again.
  input.Press({1, 1});
  Frame();
  input.Release();
  help.ShowElecticity();
  Frame();
  EXPECT_TRUE(help.Visible());
  EXPECT_EQ(help.Text(), "Power stations make it");
  EXPECT_EQ(analytics.Count("GlobalResourcesElectricityClick"), 1);
  Frame();
  EXPECT_TRUE(help.Visible());

  // Even with the gate shut by some flow, a tap hides it.
  inputController.SetEnabled(false);
  Tap();
  EXPECT_FALSE(help.Visible());

  // While input is shut the counter's button does nothing.
  help.ShowElecticity();
  EXPECT_FALSE(help.Visible());
  EXPECT_EQ(analytics.Count("GlobalResourcesElectricityClick"), 1);

  // Opening a window puts it away as well.
  inputController.SetEnabled(true);
  help.ShowElecticity();
  WindowManager windows({&help, nullptr, nullptr});
  Window window;
  windows.Open(window);
  EXPECT_FALSE(help.Visible());
}

}  // namespace
}  // namespace quorvale::shell
