// The desktop window's minimising is the player leaving the game: the notifications of the routes are scheduled
// then and taken back when the window is restored. Played in this process on SDL's offscreen "dummy" driver, with
// the window's own script events, so the path is the one a player's minimise button takes.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/desktop_window.h"
#include "app/input_script.h"
#include "economy/build_controller.h"
#include "economy/resource_manager.h"
#include "monetisation/notification_manager.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

TEST(NotificationsWindowTest, MinimisingSchedulesTheRoutesNotificationsAndRestoringTakesThemBack) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  HeadlessGame game;
  ASSERT_NE(game.installer, nullptr);
  std::string error;
  auto window = app::DesktopWindow::Open(QUORVALE_SOURCE_DATA, game.localization, error);
  ASSERT_NE(window, nullptr) << error;
  app::InputScript script = app::ParseInputScript("1.0 minimize\n3.0 restore\n");
  ASSERT_TRUE(script.errors.empty());
  window->SetScript(std::move(script));

  game.Start();
  const economy::Resource* stone = game.installer->resourceManager().Get("Stone");
  ASSERT_NE(stone, nullptr);
  auto& builds = game.installer->buildController();
  routes::Harvest* harvest = game.installer->routeController().GetHarvestsByType(stone->Type()).front();
  ASSERT_TRUE(
      game.installer->routeController()
          .StartRoute(*harvest, *builds.GetBuild("MiningIron"), *builds.GetBuild("CentralControl"), *stone, true)
          .done);
  window->ShowGame(game.installer.get());

  const float frame = 0.05F;
  bool wasMinimised = false;
  std::size_t scheduledWhileAway = 0;
  for (int i = 0; i < 100 && !(wasMinimised && !window->Minimised()); ++i) {
    game.clock.AdvanceSeconds(frame);
    if (window->BeginFrame(game.frames, frame)) {
      game.frames.Step(frame);
      window->EndFrame(frame);
    }
    if (window->Minimised()) {
      wasMinimised = true;
      scheduledWhileAway = game.notifications.scheduled.size();
    }
  }
  ASSERT_TRUE(wasMinimised) << "the script's minimise did not reach the window";
  EXPECT_FALSE(window->Minimised()) << "the script's restore did not reach the window";
  window->ShowGame(nullptr);

  ASSERT_EQ(scheduledWhileAway, 1U) << "one route, one notification while minimised";
  EXPECT_TRUE(game.notifications.scheduled.empty()) << "the restore takes it back";
  EXPECT_FALSE(game.installer->notificationManager().IsScheduled());
}

}  // namespace
}  // namespace quorvale::tests
