/*
 * Drives the notification manager through passes over hand-made routes and compares the times of
 * what it schedules with times worked out by hand. The fixture owns the buildings, the routes and
 * the fake platform services; the manager holds references to the same route list, so a test
 * changes its input simply by adding or clearing routes. A pass is started either directly with
 * CalcRoutesTime or by raising app events, and its result is read from the fake notification
 * service. A delivery takes the units still needed times a return trip, divided by the vehicles
 * and both speeds.
 */
#include "monetisation/notification_manager.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/build_test_support.h"
#include "economy/production_build.h"
#include "economy/storage_build.h"
#include "platform/runtime/frame_runner.h"
#include "platform/runtime/tween_player.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/fake_local_notifications.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/scripted_input.h"
#include "platform/testing/table_localization.h"
#include "roads/input_controller.h"
#include "routes/route_controller.h"
#include "shell/alert_manager.h"

namespace quorvale::monetisation {
namespace {

using economy::Build;
using economy::LevelBuild;
using economy::ProductionBuild;
using platform::AppEvent;
using routes::Harvest;

// Gear and Spring are made from each other, so that routes between their works go round in a circle.
constexpr std::string_view kCatalogue = R"({
  "resources": [
    {"name": "Stone", "title": "Resource/Stone", "type": "SOLID"},
    {"name": "Oil", "title": "Resource/Oil", "type": "LIQUID"},
    {"name": "Water", "title": "Resource/Water", "type": "LIQUID"},
    {"name": "Fuel", "title": "Resource/Fuel", "type": "LIQUID",
     "recipe": [{"resource": "Oil", "count": 2}, {"resource": "Water", "count": 1}]},
    {"name": "Gear", "title": "Resource/Gear", "type": "SOLID", "recipe": [{"resource": "Spring", "count": 1}]},
    {"name": "Spring", "title": "Resource/Spring", "type": "SOLID", "recipe": [{"resource": "Gear", "count": 1}]},
    {"name": "SimpleComponent", "title": "Resource/SimpleComponent", "type": "SOLID", "visible": false},
    {"name": "UniqueComponent", "title": "Resource/UniqueComponent", "type": "SOLID", "visible": false},
    {"name": "ComplexComponent", "title": "Resource/ComplexComponent", "type": "SOLID", "visible": false},
    {"name": "SuperComponent", "title": "Resource/SuperComponent", "type": "SOLID", "visible": false},
    {"name": "AnyResource", "title": "Resource/AnyResource", "type": "SOLID"}
  ],
  "pools": [["Stone"], [], []]
})";

// Never paused and never barred from saving, so the speed is the one game setting a test can vary;
// it is public and may change between two passes.
class FixedGame final : public routes::RouteGameState {
 public:
  float GameSpeed() const override { return speed; }
  bool IsPause() const override { return false; }
  bool DisableSave() const override { return false; }
  float speed = 1.0F;
};

class NotificationManagerTest : public economy::testing::BuildFixture {
 protected:
  // The services hold a bare pointer to the catalogue, so they are filled again right after it is
  // replaced and before a test makes its first building.
  NotificationManagerTest() {
    catalogue = economy::ResourceManager::FromText(kCatalogue, "notification catalogue");
    services = {catalogue.get(), &globals};
  }

  // A building still to level up, whose one input is `resource`, short of `need` units.
  LevelBuild& Target(const std::string& name, std::string_view resource, int32_t need) {
    auto build = Make<LevelBuild>(name);
    build->SetTitle("Build/" + name);
    // Two entries, levels 0 and 1, leave a building at level 1 with one more step to supply. At
    // level 2 it would be past its table and no longer announced.
    build->SetLevelsIOS(Table({{0, {{resource, 1}}}, {1, {{resource, 1}}}}));
    build->SetLevel(1);
    // A need of 40 becomes a stock of 60 out of 100, so need has to stay between 0 and 100.
    // Setting the slot after the level makes this the stock that the pass sees.
    build->SetInResources(One(Slot(resource, 100 - need, 100, true)));
    return Keep(std::move(build));
  }
  // A source with plenty of every resource given.
  Build& Source(const std::string& name, std::vector<std::string_view> outputs) {
    // An empty output list is allowed and gives a building that supplies nothing, which a test can
    // then fit with inputs of its own.
    auto build = Make<Build>(name);
    std::vector<std::unique_ptr<economy::Resource>> slots;
    for (std::string_view output : outputs) {
      slots.push_back(Slot(output, 100, 100, false));
    }
    build->SetOutResources(List(std::move(slots)));
    return Keep(std::move(build));
  }
  // A working refinery with no Oil or Water in stock.
  ProductionBuild& Refinery() {
    auto build = Make<ProductionBuild>("Refinery");
    // With one entry in the table and level 1, the refinery is past its last level. Routes that
    // bring it Oil or Water are therefore not announced themselves; they only count towards the
    // Fuel.
    build->SetLevelsIOS(Table({{0, {{"Stone", 1}}}}));
    build->SetOutResources(One(Slot("Fuel", 0, 50, false)));
    build->SetLevel(1);
    // Comes after the output is set, because the ingredient slots follow from what the building
    // makes: Fuel asks for Oil and Water.
    build->SetProductionInResources(*build);
    return Keep(std::move(build));
  }
  // The reference is taken before the pointer is moved away. It stays good while the list grows,
  // since the vector moves its pointers and not the buildings, so tests can hold on to it until
  // the fixture goes.
  template <typename T>
  T& Keep(std::unique_ptr<T> build) {
    T& kept = *build;
    builds.push_back(std::move(build));
    return kept;
  }

  // Adds one vehicle; calling it twice with the same ends puts two vehicles on the route. The
  // speed is filed under the vehicle's address, and a new vehicle that gets the address of a
  // cleared one overwrites the old entry.
  Harvest& Route(Build& from, Build& to, std::string_view resource, float roadTime, float routeSpeed = 1.0F) {
    auto harvest = std::make_unique<Harvest>();
    harvest->SetFromBuild(&from);
    harvest->SetToBuild(&to);
    harvest->SetResource(catalogue->Get(resource));
    harvest->SetRoadTime(roadTime);
    speeds[harvest.get()] = routeSpeed;
    harvests.push_back(std::move(harvest));
    return *harvests.back();
  }

  // Seconds from now of each notification scheduled, in order.
  std::vector<int64_t> FireTimes() const {
    // Times keep the order of scheduling and are not sorted, so the expected lists also fix the
    // order in which routes are announced.
    std::vector<int64_t> times;
    for (const auto& entry : notifications.scheduled) {
      times.push_back(entry.notification.fireTime - kNow);
    }
    return times;
  }

  // Declaration order matters here. The manager comes last because it takes references to the
  // members above it, and it is destroyed first; the routes come after the buildings they point
  // to, so they go before them.
  platform::testing::MemoryPreferenceStore store;
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  platform::testing::FakeCamera camera;
  platform::testing::ScriptedInput input;
  roads::InputController inputController{input, camera, frames};
  platform::TweenPlayer tweens;
  // The placeholder stands twice in the text, so replacing only its first occurrence would be
  // noticed.
  platform::testing::TableLocalization localization{
      {{"NotificationResourceDeliveredText", "{resource} is here: {resource}!"},
       {"Build/House", "Cosy House"},
       {"Resource/Stone", "Stone blocks"}}};
  shell::AlertManager alerts{localization, tweens};
  platform::testing::FakeLocalNotifications notifications;
  FixedGame game;
  std::vector<std::unique_ptr<Build>> builds;
  routes::HarvestList harvests;
  // Read with at(), which throws for a vehicle that was not added through Route. A pass that asked
  // for the speed of the free vehicle in the tests below would fail there instead of using a
  // made-up value.
  std::map<const Harvest*, float> speeds;
  int restarts = 0;
  NotificationManager manager{{store, frames, localization, notifications},
                              {harvests, [this](const Harvest& harvest) { return speeds.at(&harvest); }, game},
                              {alerts, inputController, [this] { ++restarts; }}};
};

TEST_F(NotificationManagerTest, EachDeliveryRouteIsAnnouncedWhenItsTargetWillBeFull) {
  struct Case {
    const char* name;
    int vehicles;
    float roadTime;
    int32_t need;
    float gameSpeed;
    float routeSpeed;
    // Empty means that nothing is scheduled, although the pass itself still counts as done.
    std::optional<int64_t> seconds;
  };
  // For two vehicles, 40 units at 40 s a return trip make 1600 s, halved to 800. With game and
  // route both at speed 2 the same 1600 s are divided by 4. The limits are 5 trips of 2 s, exactly
  // 10 s and refused, and 100 trips of 6048 s, exactly 604800 s and accepted.
  for (const Case& c : {
           // 20 s a leg, there and back, 40 trips shared by two vehicles.
           Case{"two vehicles", 2, 20.0F, 40, 1.0F, 1.0F, 800},
           Case{"faster game and route", 1, 20.0F, 40, 2.0F, 2.0F, 400},
           Case{"ten seconds is too soon", 1, 1.0F, 5, 1.0F, 1.0F, std::nullopt},
           Case{"just over ten seconds", 1, 1.1F, 5, 1.0F, 1.0F, 11},
           Case{"a week is the longest", 1, 3024.0F, 100, 1.0F, 1.0F, 604800},
           Case{"beyond a week", 1, 3025.0F, 100, 1.0F, 1.0F, std::nullopt},
           Case{"already full", 1, 20.0F, 0, 1.0F, 1.0F, std::nullopt},
       }) {
    SCOPED_TRACE(c.name);
    harvests.clear();
    notifications.scheduled.clear();
    // The manager and the fake service outlive a case, so the state of the previous pass is taken
    // back before the next one. The buildings of earlier cases stay in the fixture, but no
    // remaining route leads to them.
    manager.CancelNotifications();
    game.speed = c.gameSpeed;
    Build& quarry = Source("Quarry", {"Stone"});
    LevelBuild& house = Target("House", "Stone", c.need);
    for (int i = 0; i < c.vehicles; ++i) {
      Route(quarry, house, "Stone", c.roadTime, c.routeSpeed);
    }

    manager.CalcRoutesTime();

    EXPECT_TRUE(manager.IsScheduled());
    EXPECT_EQ(FireTimes(), c.seconds ? std::vector<int64_t>{*c.seconds} : std::vector<int64_t>{});
  }
}

TEST_F(NotificationManagerTest, TheNotificationNamesTheTargetAndTheResourceOnItsChannel) {
  Build& quarry = Source("Quarry", {"Stone"});
  // The one notification must carry the localised names rather than the keys: Build/House becomes
  // Cosy House and Resource/Stone becomes Stone blocks.
  Route(quarry, Target("House", "Stone", 40), "Stone", 20.0F);

  manager.CalcRoutesTime();

  ASSERT_EQ(notifications.channels.size(), 1U);
  EXPECT_EQ(notifications.channels[0].id, "channel_id");
  EXPECT_EQ(notifications.channels[0].name, "Default Channel");
  EXPECT_EQ(notifications.channels[0].description, "Generic notifications");
  EXPECT_EQ(notifications.channels[0].importance, platform::NotificationImportance::High);
  ASSERT_EQ(notifications.scheduled.size(), 1U);
  const auto& scheduled = notifications.scheduled[0];
  EXPECT_EQ(scheduled.channelId, "channel_id");
  EXPECT_EQ(scheduled.notification.title, "Cosy House");
  EXPECT_EQ(scheduled.notification.text, "Stone blocks is here: Stone blocks!");
  EXPECT_EQ(scheduled.notification.smallIcon, "icon_push");
}

TEST_F(NotificationManagerTest, OnlyTargetsThatLevelUpOrCentralStorageAreAnnouncedOncePerResourceAndTarget) {
  Build& quarry = Source("Quarry", {"Stone", "Oil"});
  LevelBuild& house = Target("House", "Stone", 40);
  LevelBuild& finished = Target("Finished", "Stone", 40);
  finished.SetLevel(2);  // its table's last level: nothing more to deliver for
  Build& plain = Source("Shed", {});
  // The shed is short of 100 Stone and has a working route, so it is left out for its kind of
  // building alone. In the same way the finished house still lacks 40 units, and only its level
  // rules it out.
  plain.SetInResources(One(Slot("Stone", 0, 100, true)));
  auto storage = Make<economy::StorageBuild>("CentralStorage");
  storage->SetInResources(One(Slot("Stone", 50, 100, true)));
  Build& central = Keep(std::move(storage));

  Route(quarry, house, "Stone", 20.0F);
  Route(quarry, finished, "Stone", 20.0F);
  Route(quarry, plain, "Stone", 20.0F);
  Route(quarry, central, "Stone", 10.0F);
  // Comes after the central storage's route, yet the house is still first in the result: a target
  // takes its place from its first route, and later vehicles only shorten its time. 40 trips of 40
  // s by two vehicles give 800 s, 50 trips of 20 s by one give 1000 s.
  Route(quarry, house, "Stone", 20.0F);
  Route(quarry, house, "Oil", 20.0F);               // the house takes no Oil
  // It has no ends and no resource, so the pass has to step over it before looking at either.
  harvests.push_back(std::make_unique<Harvest>());  // a free vehicle

  manager.CalcRoutesTime();

  // The house's two Stone vehicles share one notification; the central storage needs 50 more.
  EXPECT_EQ(FireTimes(), (std::vector<int64_t>{800, 1000}));
}

TEST_F(NotificationManagerTest, AProductIsAnnouncedOnlyWhileItsIngredientsAreDeliveredOrBought) {
  struct Case {
    const char* name;
    bool oilRoute;
    bool waterRoute;
    bool oilBought;
    bool fuelBought;
    std::optional<int64_t> seconds;
  };
  for (const Case& c : {
           // 10 Fuel take 20 Oil on a 30 s road (1200 s) and 10 Water on a 5 s road (100 s), longer than the
           // Fuel's own 200 s.
           Case{"both ingredients delivered", true, true, false, false, 1200},
           Case{"no Oil comes", false, true, false, false, std::nullopt},
           Case{"no Water comes", true, false, false, false, std::nullopt},
           Case{"Oil bought without limit", false, true, true, false, 200},
           Case{"Fuel bought without limit", false, false, false, true, 200},
       }) {
    SCOPED_TRACE(c.name);
    harvests.clear();
    notifications.scheduled.clear();
    manager.CancelNotifications();
    ProductionBuild& refinery = Refinery();
    Build& wells = Source("Wells", {"Oil", "Water"});
    // The refinery has no Fuel in stock, so the ten units depend on its ingredients. The announced
    // time is the longest in the chain, here the largest of 200, 1200 and 100 s, and not their
    // sum.
    Route(refinery, Target("House", "Fuel", 10), "Fuel", 10.0F);
    if (c.oilRoute) {
      Route(wells, refinery, "Oil", 30.0F);
    }
    if (c.waterRoute) {
      Route(wells, refinery, "Water", 5.0F);
    }
    if (c.oilBought) {
      // The date is a point in time and not a duration, so an hour past the fixture's present is
      // still running during the pass. On an ingredient it replaces the route for that ingredient
      // only; Water must still be delivered.
      refinery.FindInResource(R("Oil"))->SetInfinityDate(kNow + 3600);
    }
    if (c.fuelBought) {
      // On the product itself it makes both ingredients unnecessary: this case has neither route
      // and still gets the 200 s of the Fuel's own road.
      refinery.FindOutResource(R("Fuel"))->SetInfinityDate(kNow + 3600);
    }

    manager.CalcRoutesTime();

    EXPECT_EQ(FireTimes(), c.seconds ? std::vector<int64_t>{*c.seconds} : std::vector<int64_t>{});
  }
}

TEST_F(NotificationManagerTest, ShareOfAnIngredientCountsEveryTargetOfItsProduct) {
  // Fuel goes to two houses, each short of 10: each house's route counts the Oil for both, 40 units on a 30 s road.
  ProductionBuild& refinery = Refinery();
  Build& wells = Source("Wells", {"Oil", "Water"});
  Route(refinery, Target("House", "Fuel", 10), "Fuel", 10.0F);
  Route(refinery, Target("Cottage", "Fuel", 10), "Fuel", 10.0F);
  Route(wells, refinery, "Oil", 30.0F);
  Route(wells, refinery, "Water", 1.0F);

  manager.CalcRoutesTime();

  // 20 Fuel need 40 Oil, and 40 trips of 60 s make 2400 s. Counting only its own ten Fuel, each
  // house would get 1200 s.
  EXPECT_EQ(FireTimes(), (std::vector<int64_t>{2400, 2400}));
}

TEST_F(NotificationManagerTest, RoutesThatFeedEachOtherInACircleEndTheCheckAsPassed) {
  Build& gearWorks = Refinery();
  Build& springWorks = Refinery();
  // The refinery's own slots are replaced, keeping just a producing building past its level table.
  // The two works are then no targets themselves, which leaves the house as the only one to
  // announce.
  gearWorks.SetOutResources(One(Slot("Gear", 0, 50, false)));
  gearWorks.SetInResources(One(Slot("Spring", 0, 50, true)));
  springWorks.SetName("SpringWorks");
  springWorks.SetOutResources(One(Slot("Spring", 0, 50, false)));
  springWorks.SetInResources(One(Slot("Gear", 0, 50, true)));
  Route(gearWorks, Target("House", "Gear", 10), "Gear", 10.0F);
  Route(springWorks, gearWorks, "Spring", 10.0F);
  // Closes the circle: Gear for the house needs Spring, Spring needs Gear, and that Gear needs
  // Spring again. Without this route the check would stop at the second works for want of Gear.
  Route(gearWorks, springWorks, "Gear", 10.0F);

  manager.CalcRoutesTime();

  EXPECT_TRUE(manager.IsScheduled()) << "the pass ends";
  EXPECT_EQ(FireTimes().size(), 1U) << "a check that cannot end counts as passed, as any failing check does";
}

TEST_F(NotificationManagerTest, LeavingSchedulesOnceAndReturningTakesEverythingBack) {
  Build& quarry = Source("Quarry", {"Stone"});
  Route(quarry, Target("House", "Stone", 40), "Stone", 20.0F);
  manager.Start();
  EXPECT_EQ(notifications.cancelCount, 1) << "what an earlier run left goes at the start";

  // The two events arrive as they would when the player leaves the game; the first one schedules
  // and the second finds it already done.
  frames.RaiseAppEvent(AppEvent::FocusLost);
  frames.RaiseAppEvent(AppEvent::Paused);
  EXPECT_EQ(notifications.scheduled.size(), 1U) << "losing focus and pausing in a row schedule once";

  frames.RaiseAppEvent(AppEvent::FocusGained);
  EXPECT_TRUE(notifications.scheduled.empty());
  EXPECT_FALSE(manager.IsScheduled());

  // Quitting counts as leaving just as FocusLost does, and Resumed as returning just as
  // FocusGained does. It can schedule again only because the return before it cleared the
  // scheduled state.
  frames.RaiseAppEvent(AppEvent::Quitting);
  EXPECT_EQ(notifications.scheduled.size(), 1U) << "the next leaving schedules again";
  frames.RaiseAppEvent(AppEvent::Resumed);
  EXPECT_TRUE(notifications.scheduled.empty());
}

TEST_F(NotificationManagerTest, WithNotificationsSwitchedOffNothingIsRegisteredOrScheduled) {
  // Set before Start. The other tests leave this key unset and do get notifications, so a missing
  // value counts as switched on.
  store.SetInt("notify", 0);
  Build& quarry = Source("Quarry", {"Stone"});
  Route(quarry, Target("House", "Stone", 40), "Stone", 20.0F);
  manager.Start();

  frames.RaiseAppEvent(AppEvent::Paused);

  EXPECT_TRUE(notifications.channels.empty());
  EXPECT_TRUE(notifications.scheduled.empty());
  EXPECT_FALSE(manager.IsScheduled());
}

TEST_F(NotificationManagerTest, TheAnotherDeviceAlertCannotBeDismissedAndItsButtonStartsAgain) {
  // Switched off first, so that finding it enabled at the end can only be the work of the alert's
  // button.
  inputController.SetEnabled(false);
  manager.OpenAnotherDeviceDialog();

  ASSERT_EQ(alerts.OpenDialogs().size(), 1U);
  shell::AlertDialog& dialog = *alerts.OpenDialogs()[0];
  EXPECT_EQ(dialog.Title(), "Confirmation");
  // The test's table has no text for this key, so the key itself shows.
  EXPECT_EQ(dialog.Text(), "Settings/AlertAnotherDeviceText");
  EXPECT_EQ(dialog.BtnText(), "Settings/AlertAnotherDeviceBtn");
  dialog.PressCancel();
  ASSERT_EQ(alerts.OpenDialogs().size(), 1U) << "only its button closes it";
  EXPECT_EQ(restarts, 0);

  // Fetched from the list again, so the button pressed belongs to the dialog that is open after
  // the cancel. Pressing it closes the dialog, after which the earlier reference must not be used.
  alerts.OpenDialogs()[0]->PressBtn();

  EXPECT_TRUE(inputController.Enabled());
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(alerts.OpenDialogs().empty());
}

}  // namespace
}  // namespace quorvale::monetisation
