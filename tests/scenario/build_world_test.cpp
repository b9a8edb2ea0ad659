/*
 * Plays the shipped world from a new game and follows its buildings through saving, restarting and
 * levelling up. The first test compares names, a resource count and the stored text between two
 * games on one store. The others raise a building's level and follow what comes after it: new
 * buildings, the animations, the level-up window, and the panels, menus and input that wait until
 * the windows are closed. Time has to be played between these steps, because the windows and
 * panels do not all change at once.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/build_resources_item.h"
#include "economy/build_resources_panel.h"
#include "economy/colony_build.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "economy/storage_build.h"
#include "game/wiring/scene_screens.h"
#include "progression/level_up_window.h"
#include "progression/profile.h"
#include "roads/input_controller.h"
#include "shell/hide_menu_ui.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

// Keeps the controller's order and any duplicates, so comparing two of these lists also checks
// that a restart places the buildings in the same sequence.
std::vector<std::string> Names(const economy::BuildController& builds) {
  std::vector<std::string> names;
  for (const auto& build : builds.Builds()) {
    names.push_back(build->Name());
  }
  return names;
}

TEST(BuildWorldTest, NewGameBuildsTheDefaultWorldAndARestartFindsItAgain) {
  // Lives outside the block of the first game, so it is still there for the second one to load
  // from.
  platform::testing::MemoryPreferenceStore store;
  std::vector<std::string> placed;
  std::string stored;
  {
    HeadlessGame::Options options;
    options.store = &store;
    HeadlessGame game(std::move(options));
    ASSERT_NE(game.installer, nullptr);
    game.Start();
    auto& builds = game.installer->buildController();
    placed = Names(builds);
    // Colony level 1: the first buildings stand, the later ones wait for the central control.
    EXPECT_THAT(placed, ::testing::IsSupersetOf({"CentralControl", "StorageLevel", "Storage", "House"}));
    // A building that is not placed yet is reported as null.
    EXPECT_EQ(builds.GetBuild("Smeltery"), nullptr);
    ASSERT_NE(builds.GetStorage(), nullptr);
    EXPECT_EQ(builds.GetStorage()->GetResource("Stone")->Count(), 40);
    // Any number other than the 40 of a new game will do: only then can the restart tell a loaded
    // stock from a default one.
    builds.GetStorage()->GetResource("Stone")->SetCount(31);
    game.Play(5.0);
    game.Raise(platform::AppEvent::Quitting);
    stored = store.GetString("builds");
  }
  ASSERT_FALSE(stored.empty());

  HeadlessGame::Options options;
  options.store = &store;
  HeadlessGame again(std::move(options));
  again.Start();
  auto& builds = again.installer->buildController();
  EXPECT_EQ(Names(builds), placed);
  EXPECT_EQ(builds.GetStorage()->GetResource("Stone")->Count(), 31);
  // The reloaded world writes back exactly what it read.
  EXPECT_EQ(builds.BuildsText(), stored);
  // The text above was made on request; this one goes through the save on quitting and has to come
  // out the same.
  again.Raise(platform::AppEvent::Quitting);
  EXPECT_EQ(store.GetString("builds"), stored);
}

TEST(BuildWorldTest, CentralControlLevelUpBringsTheNextBuildingsOfTheDefaultWorld) {
  HeadlessGame game;
  ASSERT_NE(game.installer, nullptr);
  game.Start();
  auto& builds = game.installer->buildController();
  auto* central = builds.GetCentralControl();
  ASSERT_NE(central, nullptr);
  // Taken before the level is raised, as the new buildings are there as soon as SetLevel returns,
  // with no step of the game in between.
  const auto before = builds.Builds().size();
  central->SetLevel(central->Level() + 1);
  EXPECT_GT(builds.Builds().size(), before);
  EXPECT_FALSE(game.camera.panTargets.empty());
  // The level-up window waits for the central control's picture to hide and its new one to rise.
  EXPECT_FALSE(game.installer->levelUpWindow().Active());
  game.PlayBuildAnimations();
  const progression::LevelUpWindow& window = game.installer->levelUpWindow();
  EXPECT_TRUE(window.Active());
  ASSERT_NE(window.ShownBuild(), nullptr);
  EXPECT_EQ(window.ShownBuild()->Name(), "CentralControl");
}

// The items the panels show, over every building.
int VisibleItems(game::GameInstaller& installer) {
  int visible = 0;
  for (economy::BuildResourcesPanel* panel : installer.screens().buildViews.Panels()) {
    // Both lists of a panel are walked through pointers, so neither is copied. A resource shown by
    // several panels counts once for each.
    for (const auto* items : {&panel->InItems(), &panel->OutItems()}) {
      for (const auto& item : *items) {
        visible += item->Visible() ? 1 : 0;
      }
    }
  }
  return visible;
}

TEST(BuildWorldTest, ClosingTheLevelUpWindowBringsBackThePanelsTheMenusAndInput) {
  HeadlessGame game;
  ASSERT_NE(game.installer, nullptr);
  game.Start();
  game.Play(1.0);
  // The measure for the end of the test, taken after a second of play and before any window hides
  // the panels.
  const int resting = VisibleItems(*game.installer);
  ASSERT_GT(resting, 0);
  auto* platform = dynamic_cast<economy::LevelBuild*>(game.installer->buildController().GetBuild("OilPlatform"));
  ASSERT_NE(platform, nullptr);
  const int32_t experience = game.installer->profile().Experience();

  platform->SetLevel(platform->Level() + 1);
  game.Play(1.0);
  progression::LevelUpWindow& window = game.installer->levelUpWindow();
  ASSERT_TRUE(window.Active());
  EXPECT_FALSE(game.installer->inputController().Enabled());
  EXPECT_TRUE(game.installer->screens().hideMenu->IsActive());
  EXPECT_EQ(VisibleItems(*game.installer), 0) << "the panels step aside for the window";

  std::vector<std::string> closed;
  // Connected while the window is already open, so the single name collected shows that the signal
  // comes with the closing and only once.
  Connection onLevelUp = window.OnLevelUp.Connect([&closed](economy::Build& build) { closed.push_back(build.Name()); });
  window.Close();
  game.Play(1.0);
  EXPECT_FALSE(window.Active());
  EXPECT_THAT(closed, ::testing::ElementsAre("OilPlatform"));
  // The first level-up reaches profile level 2, whose window follows at once and keeps the map waiting.
  EXPECT_FALSE(game.installer->inputController().Enabled());
  EXPECT_TRUE(game.installer->screens().hideMenu->IsActive());
  // The result is the number of windows closed. Exactly one is expected, and input and menus come
  // back only after it.
  EXPECT_EQ(CloseProfileLevelWindows(*game.installer), 1);
  game.Play(1.0);
  EXPECT_TRUE(game.installer->inputController().Enabled());
  EXPECT_FALSE(game.installer->screens().hideMenu->IsActive());
  // At least as many as before, since a platform of a higher level need not show the same number
  // of items.
  EXPECT_GE(VisibleItems(*game.installer), resting) << "every panel shows its resources again";
  // The reward is added exactly once; the profile level window that follows adds no experience of
  // its own.
  EXPECT_EQ(game.installer->profile().Experience(), experience + progression::LevelUpWindow::LEVEL_UP_EXPERIENCE);
  // The platform's quest card may still be closing in its own turn of the queue.
  EXPECT_FALSE(game.installer->screens().windows.HasWindow(window)) << "the window left the queue";
}

}  // namespace
}  // namespace quorvale::tests
