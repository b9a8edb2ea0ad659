// The route controller's screens as the game wires them: the routes button opens the vehicle list window, and a
// vehicle upgrade the storage cannot pay leads through its alert to the shop's garage page, which this version does
// not have yet.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "economy/build_controller.h"
#include "economy/resource.h"
#include "economy/storage_build.h"
#include "game/wiring/scene_screens.h"
#include "monetisation/shop_view.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "shell/alert_dialog.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

TEST(RouteScreensScenario, TheVehicleListOpensAndAnUnpaidUpgradeSaysTheShopIsNotOpen) {
  HeadlessGame game;
  ASSERT_NE(game.installer, nullptr);
  game.Start();
  game::SceneScreens& screens = game.installer->screens();
  routes::RouteController& routes = game.installer->routeController();

  EXPECT_FALSE(screens.vehicleList->IsOpen());
  routes.ShowRoutes();
  EXPECT_TRUE(screens.vehicleList->IsOpen());

  economy::StorageBuild* storage = game.installer->buildController().GetStorage();
  ASSERT_NE(storage, nullptr);
  for (const auto& stock : storage->InResources()) {
    stock->SetCount(0);
  }
  ASSERT_FALSE(routes.GetHarvests().empty());
  routes::Harvest& vehicle = *routes.GetHarvests().front();
  const int32_t level = vehicle.Level();
  const services::CommandResult refused = routes.UpgradeHarvest(vehicle);
  ASSERT_EQ(refused.reason, "NotEnoughResources");
  EXPECT_FALSE(refused.missing.empty());
  EXPECT_EQ(vehicle.Level(), level);

  const auto dialogs = screens.alerts.OpenDialogs();
  ASSERT_EQ(dialogs.size(), 1U);
  dialogs.back()->PressBtn();
  EXPECT_FALSE(screens.vehicleList->IsOpen());
  EXPECT_EQ(game.installer->services().shop.ShownPage(), monetisation::ShopView::Page::Main);
}

}  // namespace
}  // namespace quorvale::tests
