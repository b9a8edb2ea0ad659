#include "shell/window_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvale::shell {
namespace {

// A window that writes down when it is shown and closes when the test says so.
class LoggedWindow : public Window {
 public:
  LoggedWindow(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
  void Show() override { _log.push_back("show " + _name); }
  void Hide() override {
    _log.push_back("hide " + _name);
    Window::Hide();
  }

 private:
  std::string _name;
  std::vector<std::string>& _log;
};

// A window whose hide path forgets the base: the queue cannot know it went.
class ForgetfulWindow : public Window {
 public:
  void Hide() override { hidden = true; }
  bool hidden = false;
};

struct Surroundings final : HelpBubble, RoadModeExit, VehicleChoicePanel {
  void Hide() override { log.push_back("help"); }
  void LeaveRoadMode() override { log.push_back("road"); }
  bool IsActive() const override { return choiceActive; }
  void Close() override {
    log.push_back("choice");
    choiceActive = false;
  }
  bool choiceActive = false;
  std::vector<std::string> log;
};

TEST(WindowManagerTest, WindowsShowOneAtATimeInTheOrderOpened) {
  std::vector<std::string> log;
  LoggedWindow a("a", log), b("b", log), c("c", log);
  WindowManager manager;
  int allShown = 0;
  Connection shown = manager.OnWindowsShown().Connect([&] {
    log.push_back("all shown");
    ++allShown;
  });

  manager.Open(a);
  manager.Open(b);
  manager.Open(c);
  EXPECT_EQ(log, (std::vector<std::string>{"show a"}));
  EXPECT_TRUE(manager.HasWindow(a));
  EXPECT_TRUE(manager.HasWindow(b));
  EXPECT_TRUE(manager.HasWindow(c));
  EXPECT_EQ(manager.Current(), &a);

  // A window that is only waiting cannot move the queue by closing.
  c.Hide();
  EXPECT_EQ(manager.Current(), &a);

  a.Hide();
  b.Hide();
  EXPECT_EQ(manager.Current(), &c);
  EXPECT_FALSE(manager.HasWindow(a));
  EXPECT_EQ(allShown, 0);
  c.Hide();
  EXPECT_EQ(log, (std::vector<std::string>{"show a", "hide c", "hide a", "show b", "hide b", "show c", "hide c",
                                           "all shown"}));
  EXPECT_EQ(allShown, 1);
  EXPECT_EQ(manager.Current(), nullptr);

  // Hiding a window after it left the queue raises nothing more.
  a.Hide();
  EXPECT_EQ(allShown, 1);

  // The queue starts again from empty.
  manager.Open(b);
  EXPECT_EQ(log.back(), "show b");
}

TEST(WindowManagerTest, AWindowOpenedWhileOneClosesAndAWindowClosingAsItShows) {
  std::vector<std::string> log;
  LoggedWindow second("second", log);
  // Closing the first opens the next one of the chain (a building level-up followed by a profile level-up).
  class ChainWindow : public Window {
   public:
    ChainWindow(WindowManager& manager, Window& next) : _manager(manager), _next(next) {}
    void Hide() override {
      _manager.Open(_next);
      Window::Hide();
    }

   private:
    WindowManager& _manager;
    Window& _next;
  };
  class InstantWindow : public Window {
   public:
    void Show() override { Hide(); }
  };

  WindowManager manager;
  ChainWindow first(manager, second);
  manager.Open(first);
  first.Hide();
  EXPECT_EQ(manager.Current(), &second);
  EXPECT_EQ(log, (std::vector<std::string>{"show second"}));

  InstantWindow instant;
  int allShown = 0;
  Connection shown = manager.OnWindowsShown().Connect([&] { ++allShown; });
  second.Hide();
  manager.Open(instant);
  EXPECT_EQ(manager.Current(), nullptr);
  EXPECT_EQ(allShown, 2);
}

TEST(WindowManagerTest, AHideThatSkipsTheBaseBlocksTheQueue) {
  std::vector<std::string> log;
  ForgetfulWindow forgetful;
  LoggedWindow next("next", log);
  WindowManager manager;
  manager.Open(forgetful);
  manager.Open(next);
  forgetful.Hide();
  EXPECT_TRUE(forgetful.hidden);
  EXPECT_EQ(manager.Current(), &forgetful);
  EXPECT_TRUE(log.empty());
}

TEST(WindowManagerTest, ShowingAWindowPutsTheOtherViewsAway) {
  Surroundings views;
  WindowManager manager({&views, &views, &views});
  Window a, b;

  manager.Open(a);
  EXPECT_EQ(views.log, (std::vector<std::string>{"help", "road"})) << "the choice panel is closed only when up";

  views.log.clear();
  views.choiceActive = true;
  manager.Open(b);
  EXPECT_TRUE(views.log.empty()) << "a waiting window changes nothing yet";
  a.Hide();
  EXPECT_EQ(views.log, (std::vector<std::string>{"help", "road", "choice"}));

  // Without the views (before their owners exist) opening still works.
  WindowManager bare;
  Window c;
  bare.Open(c);
  EXPECT_EQ(bare.Current(), &c);
}

TEST(WindowManagerTest, InstanceIsTheLiveManager) {
  {
    WindowManager manager;
    EXPECT_EQ(WindowManager::Instance(), &manager);
  }
  EXPECT_EQ(WindowManager::Instance(), nullptr);
}

}  // namespace
}  // namespace quorvale::shell
