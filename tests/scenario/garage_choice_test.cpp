#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "economy/build_controller.h"
#include "economy/build_resources_panel.h"
#include "economy/garage_build.h"
#include "economy/resource.h"
#include "game/wiring/scene_screens.h"
#include "progression/level_up_window.h"
#include "progression/profile.h"
#include "roads/input_controller.h"
#include "routes/harvest_choose_item.h"
#include "routes/route_controller.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

using Page = progression::LevelUpWindow::Page;

// The garage's whole cycle on the shipped world, played through its panel's level-up button and the level-up
// window's own taps: built, asked for a vehicle, the tanker's first tier chosen, its price delivered, the tanker
// handed over.
class GarageChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(game.installer, nullptr);
    game.Start();
    game.Play(1.0);
    garage = game.installer->buildController().GetGarage();
    ASSERT_NE(garage, nullptr);
  }

  // What a vehicle would bring: every input filled to its capacity.
  void DeliverInputs() {
    for (const auto& input : garage->InResources()) {
      if (input) {
        garage->AddResource(*input, input->Capacity() - input->Count());
      }
    }
  }
  void TapLevelUp() {
    economy::BuildResourcesPanel* panel = nullptr;
    for (economy::BuildResourcesPanel* candidate : game.installer->screens().buildViews.Panels()) {
      if (candidate->GetBuild() == garage) {
        panel = candidate;
      }
    }
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->Button().visible) << "the garage offers its level-up";
    panel->LevelUpClick();
    game.PlayBuildAnimations();
  }
  int LiquidVehicles() {
    return static_cast<int>(game.installer->routeController().GetHarvestsByType(economy::ResourceType::LIQUID).size());
  }
  progression::LevelUpWindow& window() { return game.installer->levelUpWindow(); }
  int32_t Experience() { return game.installer->profile().Experience(); }

  HeadlessGame game;
  economy::GarageBuild* garage = nullptr;
};

TEST_F(GarageChoiceTest, TheGarageAsksForAVehicleBuildsTheOneChosenAndHandsItOver) {
  ASSERT_EQ(garage->Level(), 0);
  DeliverInputs();
  TapLevelUp();
  ASSERT_TRUE(window().Active());
  EXPECT_EQ(window().CurrentPage(), Page::LevelUp) << "its construction ends as any building's";
  window().Close();
  // The garage's construction is the game's first level-up, which also raises the profile a level.
  EXPECT_EQ(CloseProfileLevelWindows(*game.installer), 1);
  const int32_t built = Experience();
  const int tankers = LiquidVehicles();

  DeliverInputs();
  TapLevelUp();
  ASSERT_TRUE(window().Active());
  ASSERT_EQ(window().CurrentPage(), Page::HarvestChoose);
  ASSERT_FALSE(window().VehicleItems().empty());
  EXPECT_FALSE(window().VehicleItems()[0]->Inactive());
  window().ClickVehicle(0);
  ASSERT_EQ(window().CurrentPage(), Page::HarvestTierChoose);
  window().ClickTier(0);
  EXPECT_FALSE(window().Active());
  EXPECT_EQ(Experience(), built) << "asking for a vehicle is no level-up";
  EXPECT_EQ(garage->Level(), 1);
  EXPECT_EQ(garage->HarvestTier(), 1);
  EXPECT_FALSE(garage->AwaitsHarvestChoice());
  EXPECT_TRUE(game.installer->inputController().Enabled());
  // The tanker's price, authored in the vehicle catalogue, is what the garage now collects.
  ASSERT_FALSE(garage->InResources().empty());
  EXPECT_EQ(garage->InResources()[0]->Name(), "IronIngot");
  EXPECT_EQ(garage->InResources()[0]->Capacity(), 10);

  DeliverInputs();
  TapLevelUp();
  EXPECT_EQ(garage->Level(), 2);
  EXPECT_EQ(LiquidVehicles(), tankers + 1);
  ASSERT_TRUE(window().Active());
  EXPECT_EQ(window().CurrentPage(), Page::LevelUp);
  EXPECT_EQ(window().DescriptionText(), game.localization.Get(progression::LevelUpWindow::TERM_HARVEST_TAKEN));
  EXPECT_EQ(window().DescriptionSprite(), "art/vehicles/liquid/tier1.png");
  window().Close();
  EXPECT_EQ(Experience(), built + progression::LevelUpWindow::LEVEL_UP_EXPERIENCE);
}

}  // namespace
}  // namespace quorvale::tests
