/*
 * Drives real AlertDialog objects through an AlertManager and checks what a player would see and
 * press. Create adds a dialog that is not yet open, Open fills and shows it, and a button press or
 * a permitted Close takes it out of the manager's list. The growing animation advances when a test
 * steps the frame runner, so the tests depend on no real time. The last test reaches the same
 * manager through the interfaces that the route and road code use, and through its general Show
 * call.
 */
#include "shell/alert_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/frame_runner.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/table_localization.h"

namespace quorvale::shell {
namespace {

class AlertManagerTest : public ::testing::Test {
 protected:
  // AlertDialogOk supplies the label when a caller gives no button text, which is why the cases
  // without one expect "OK". The other three terms serve the translation test.
  platform::testing::TableLocalization localization{{{"AlertDialogOk", "OK"},
                                                     {"Confirmation", "Are you sure?"},
                                                     {"RouteNotFound", "No road joins them"},
                                                     {"RouteNotFoundOk", "Build one"}}};
  // The order of these members matters: frames holds tasks and alerts holds the tweens of frames,
  // so each must be built after what it uses. Destruction runs in reverse and takes the dialogs
  // away first.
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  AlertManager alerts{localization, frames.tweens()};
};

TEST_F(AlertManagerTest, TheOpenShortcutsFillButtonTextAndDismissal) {
  struct Case {
    const char* name;
    std::function<void(AlertDialog&, std::function<void()>)> open;
    std::string button;
    bool allowClose;
  };
  // The last case wraps its button text in std::string because a bare literal converts to bool
  // more readily than to a string class, and would then select the overload that takes allowClose.
  const std::vector<Case> cases = {
      {"title, text, button, allowClose",
       [](AlertDialog& d, auto action) { d.Open("T", "X", "Go", false, std::move(action)); }, "Go", false},
      {"title, text", [](AlertDialog& d, auto action) { d.Open("T", "X", std::move(action)); }, "OK", true},
      {"title, text, allowClose", [](AlertDialog& d, auto action) { d.Open("T", "X", false, std::move(action)); }, "OK",
       false},
      {"title, text, button",
       [](AlertDialog& d, auto action) { d.Open("T", "X", std::string("Go"), std::move(action)); }, "Go", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int pressed = 0;
    AlertDialog& dialog = alerts.Create();
    EXPECT_FALSE(dialog.IsOpen());
    c.open(dialog, [&] { ++pressed; });
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.Title(), "T");
    EXPECT_EQ(dialog.Text(), "X");
    EXPECT_EQ(dialog.BtnText(), c.button);
    EXPECT_FALSE(dialog.Btn2Visible());
    EXPECT_EQ(dialog.CancelVisible(), c.allowClose);

    // For a case with allowClose false this call must leave the dialog in place, so the list still
    // holds 1 entry. PressBtn then removes it, which also leaves the manager empty for the next
    // case.
    dialog.Close();
    EXPECT_EQ(alerts.Dialogs().size(), c.allowClose ? 0U : 1U) << "Close dismisses only a dismissible dialog";
    if (!c.allowClose) {
      dialog.PressBtn();
    }
    EXPECT_EQ(pressed, c.allowClose ? 0 : 1) << "closing runs no action";
    EXPECT_TRUE(alerts.Dialogs().empty());
  }
}

TEST_F(AlertManagerTest, EachButtonRunsItsActionThenTheDialogGoes) {
  std::vector<std::string> log;
  AlertDialog& dialog = alerts.Create();
  dialog.SetBtnText("Fresh game");
  dialog.SetBtnAction([&] {
    log.push_back("first");
    EXPECT_EQ(alerts.Dialogs().size(), 1U) << "the dialog is still there while its action runs";
  });
  dialog.SetBtn2Text("Continue");
  dialog.SetBtn2Action([&] { log.push_back("second"); });
  dialog.SetAllowClose(false);
  dialog.Open();
  EXPECT_TRUE(dialog.Btn2Visible());
  EXPECT_FALSE(dialog.CancelVisible());
  // The first button's action holds an expectation of its own, but pressing the second must not
  // run it, so the log ends up with "second" alone.
  dialog.PressBtn2();
  EXPECT_EQ(log, (std::vector<std::string>{"second"}));
  EXPECT_TRUE(alerts.Dialogs().empty());

  // A button without an action still closes its dialog, and an action may close its own dialog or open another.
  alerts.Create().Open("T", "X", nullptr);
  alerts.Newest()->PressBtn();
  EXPECT_TRUE(alerts.Dialogs().empty());
  AlertDialog& selfClosing = alerts.Create();
  selfClosing.Open("T", "X", [&] {
    selfClosing.Close();
    alerts.Create().Open("Next", "Y", nullptr);
  });
  // The action removes its own dialog and creates another while the press is still being handled.
  // One entry must remain, titled "Next": the press may neither touch the closed dialog again nor
  // close the new one in its place.
  selfClosing.PressBtn();
  ASSERT_EQ(alerts.Dialogs().size(), 1U);
  EXPECT_EQ(alerts.Newest()->Title(), "Next");
}

TEST_F(AlertManagerTest, AlertsStackAndGrowInAsTheyOpen) {
  AlertDialog& first = alerts.Create();
  first.Open("1", "", nullptr);
  AlertDialog& second = alerts.Create();
  second.Open("2", "", nullptr);
  EXPECT_EQ(alerts.OpenDialogs(), (std::vector<AlertDialog*>{&first, &second}));
  EXPECT_EQ(first.Scale(), 0.0F);
  // Linear growth would give exactly 0.5 at half the time, so the strict comparison below requires
  // a curve that runs ahead of linear.
  frames.Step(AlertDialog::OPEN_SECONDS / 2);
  EXPECT_GT(first.Scale(), 0.5F);
  frames.Step(AlertDialog::OPEN_SECONDS);
  EXPECT_FLOAT_EQ(first.Scale(), 1.0F);
  EXPECT_FLOAT_EQ(AlertDialog::BackgroundHeight(100.0F), 475.0F);

  // Destroying a dialog mid-animation stops its tween with it.
  AlertDialog& third = alerts.Create();
  third.Open("3", "", nullptr);
  third.Close();
  // This step runs while the third dialog's opening would still be under way. A tween left behind
  // would write to a dialog that is gone.
  frames.Step(0.1F);
  EXPECT_EQ(alerts.OpenDialogs(), (std::vector<AlertDialog*>{&first, &second}));
}

TEST_F(AlertManagerTest, TheControllersAlertsTranslateTheirTerms) {
  int built = 0;
  routes::RouteAlerts& routeAlerts = alerts;
  // These arguments are terms, not finished texts: "Confirmation" goes through the table and
  // appears as "Are you sure?".
  routeAlerts.ShowAlert("Confirmation", "RouteNotFound", "RouteNotFoundOk", [&] { ++built; });
  AlertDialog* dialog = alerts.Newest();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Title(), "Are you sure?");
  EXPECT_EQ(dialog->Text(), "No road joins them");
  EXPECT_EQ(dialog->BtnText(), "Build one");
  dialog->PressBtn();
  EXPECT_EQ(built, 1);

  // Road editing hands over texts it already translated; the dialog may be dismissed without deleting.
  int deleted = 0;
  roads::RoadDialogs& roadDialogs = alerts;
  // Only the button label comes from the table here, through the default term. Title and text must
  // appear as given.
  roadDialogs.ShowConfirmation("Sure?", "Delete the road?", [&] { ++deleted; });
  dialog = alerts.Newest();
  EXPECT_EQ(dialog->Title(), "Sure?");
  EXPECT_EQ(dialog->BtnText(), "OK");
  dialog->PressCancel();
  EXPECT_EQ(deleted, 0);
  EXPECT_TRUE(alerts.Dialogs().empty());

  // The general form, for the loading scene's dialogs: two buttons in order, not dismissible.
  std::vector<int> order;
  alerts.Show("Choose", "Which game?",
              {{"Fresh", [&] { order.push_back(0); }}, {"Server", [&] { order.push_back(1); }}}, false);
  dialog = alerts.Newest();
  EXPECT_EQ(dialog->BtnText(), "Fresh");
  EXPECT_EQ(dialog->Btn2Text(), "Server");
  EXPECT_FALSE(dialog->CancelVisible());
  dialog->PressBtn2();
  EXPECT_EQ(order, (std::vector<int>{1}));
}

}  // namespace
}  // namespace quorvale::shell
