#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/headless_game.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/colony_build.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "economy/recording_collaborators.h"
#include "economy/storage_build.h"

namespace quorvale::tests {
namespace {

std::vector<std::string> Names(const economy::BuildController& builds) {
  std::vector<std::string> names;
  for (const auto& build : builds.Builds()) {
    names.push_back(build->Name());
  }
  return names;
}

TEST(BuildWorldTest, NewGameBuildsTheDefaultWorldAndARestartFindsItAgain) {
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
    EXPECT_EQ(builds.GetBuild("Smeltery"), nullptr);
    ASSERT_NE(builds.GetStorage(), nullptr);
    EXPECT_EQ(builds.GetStorage()->GetResource("Stone")->Count(), 40);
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
  const auto before = builds.Builds().size();
  central->SetLevel(central->Level() + 1);
  EXPECT_GT(builds.Builds().size(), before);
  EXPECT_FALSE(game.installer->mapCollaborators().camera.targets.empty());
  // The recording views end their animation at once, so the level-up window has opened on the central control.
  EXPECT_THAT(game.installer->mapCollaborators().levelUpWindow.opened, ::testing::Contains("CentralControl"));
}

}  // namespace
}  // namespace quorvale::tests
