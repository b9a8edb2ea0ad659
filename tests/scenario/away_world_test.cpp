// Coming back to the game: the catch-up of the time away opens the "while you were away" window, whose figures are
// the catch-up's own deliveries and what the buildings received; an absence under a minute shows nothing.
#include <string>

#include <gtest/gtest.h>

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "game/save/game_controller.h"
#include "progression/away_view.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

class AwayWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(game.installer, nullptr);
    game.Start();
    game.Step();
  }
  routes::RouteController& routes() { return game.installer->routeController(); }
  economy::Build& Build(const std::string& name) { return *game.installer->buildController().GetBuild(name); }
  progression::AwayView& away() { return game.installer->awayView(); }

  // The game was left `seconds` ago and comes back to the foreground now.
  void ComeBackAfter(int32_t seconds) {
    game.store().SetInt(game::GameController::SAVE_LAST_DATE, common::Epoch::Current() - seconds);
    game.Raise(platform::AppEvent::FocusGained);
    game.Step();
  }

  HeadlessGame game;
};

TEST_F(AwayWorldTest, TheWindowShowsWhatTheCatchUpDelivered) {
  const economy::Resource* ore = game.installer->resourceManager().Get("IronOre");
  ASSERT_NE(ore, nullptr);
  routes::Harvest* vehicle = routes().GetHarvestsByType(ore->Type()).front();
  ASSERT_TRUE(routes().StartRoute(*vehicle, Build("MiningIron"), Build("OilPlatform"), *ore, true).done);
  game.Play(2.0);
  economy::Resource* input = Build("OilPlatform").FindInResource(*ore);
  ASSERT_NE(input, nullptr);
  // Room for everything three minutes bring, so that what arrived can be counted at the platform.
  input->SetCapacity(1000);
  const int32_t before = input->Count();

  ComeBackAfter(3 * 60);

  ASSERT_TRUE(away().Visible());
  const progression::AwayReport& report = away().Report();
  EXPECT_EQ(report.seconds, 3 * 60);
  ASSERT_EQ(report.routes.size(), 1U);
  const progression::AwayRoute& route = report.routes.front();
  EXPECT_EQ(route.resource, "IronOre");
  EXPECT_EQ(route.from, "MiningIron");
  EXPECT_EQ(route.to, "OilPlatform");
  int64_t caughtUp = 0;
  for (const routes::CatchUpDelivery& delivery : routes().LastCatchUp().deliveries) {
    caughtUp += delivery.units;
  }
  EXPECT_EQ(route.units, caughtUp);
  ASSERT_GT(route.units, 0);
  ASSERT_LE(before + route.units, input->Capacity()) << "the platform had room for the whole delivery";
  EXPECT_EQ(input->Count(), before + route.units) << "what the window says arrived did arrive";
  EXPECT_EQ(route.loads, (route.units + vehicle->Capacity() - 1) / vehicle->Capacity());
  EXPECT_NE(away().TimeLine().find("3 min"), std::string::npos) << away().TimeLine();
  ASSERT_EQ(away().RouteLines().size(), 1U);
  EXPECT_NE(away().RouteLines().front().find(std::to_string(route.units)), std::string::npos);

  away().Close();
  EXPECT_FALSE(away().Visible());
}

TEST_F(AwayWorldTest, AnAbsenceUnderAMinuteShowsNothing) {
  ComeBackAfter(59);
  EXPECT_FALSE(away().Visible());
  ComeBackAfter(60);
  EXPECT_TRUE(away().Visible());
  EXPECT_EQ(away().Report().seconds, 60);
}

TEST(AwayView, DurationsReadAsAPlayerSaysThem) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {{59, "0 min"},
               {60, "1 min"},
               {3599, "59 min"},
               {3600, "1 h 00 min"},
               {3 * 3600 + 5 * 60, "3 h 05 min"},
               {86'400 + 4 * 3600 + 59, "1 d 4 h"},
               {-5, "0 min"}};
  for (const auto& entry : cases) {
    EXPECT_EQ(progression::AwayView::Duration(entry.seconds), entry.text) << entry.seconds;
  }
}

}  // namespace
}  // namespace quorvale::tests
