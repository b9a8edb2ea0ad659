/*
 * Runs a ColonistController and the window it opens against a memory store, a manual clock and
 * recording services, checking purchases, departures, persistence and advertisements. A departure
 * takes two things: the clock must reach the colonist's date, and a frame must then run the
 * controller's check. The fixture moves both together, except where a test wants time to pass
 * without a frame, as while the game is closed.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/epoch.h"
#include "common/utils.h"
#include "economy/resource.h"
#include "platform/runtime/frame_runner.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/scripted_input.h"
#include "platform/testing/table_localization.h"
#include "progression/colonist_controller.h"
#include "progression/colonists_view.h"
#include "roads/input_controller.h"
#include "routes/resource_selection_screen.h"
#include "testing/recording_services.h"

namespace quorvale::progression {
namespace {

// Midnight UTC of the day holding second 1'700'000'000, plus ten hours: the remainder by 86400 is
// 80'000, so midnight is 1'699'920'000 and the constant is 1'699'956'000. Expected dates are then
// this value plus a duration.
constexpr int32_t TEN_O_CLOCK = 1'700'000'000 - (1'700'000'000 % 86400) + 10 * 3600;
constexpr int32_t CAPACITY = 10;

// An advertising service that keeps the reward until the test says the advertisement was watched.
struct HeldAds final : routes::RewardedAds {
  void ShowAd(std::string_view eventName, std::function<void()> onEarnedReward) override {
    placements.emplace_back(eventName);
    reward = std::move(onEarnedReward);
  }
  bool Available() const override { return available; }
  bool available = true;
  std::vector<std::string> placements;
  std::function<void()> reward;
};

class ColonistsTest : public ::testing::Test {
 protected:
  // _withAds is set in the initialiser list before Build() reads it in the body. The choice has to
  // come in as a constructor argument, because a derived class's own body would run too late.
  explicit ColonistsTest(bool withAds = false) : _withAds(withAds) {
    people.SetName("People");
    people.SetCapacity(CAPACITY);
    Build();
  }

  // A fresh controller on the same store, as at the next start.
  void Build() {
    // The old controller is destroyed before the new one is made, so two never share the same
    // frames and input. People, store and clock stay as they are, and a test that wants the stored
    // list back calls Load() itself.
    controller.reset();
    controller = std::make_unique<ColonistController>(
        ColonistController::Platform{store, frames, frames.tweens(), localization},
        ColonistController::Collaborators{people, services.hardCurrency, services.analytics, inputController,
                                          [] { return 4; }, [] { return false; }, nullptr,
                                          _withAds ? &heldAds : nullptr});
  }

  // Clock first, frame second: the check that runs in the frame has to see the new time, or a
  // colonist would stay until the following step.
  void Seconds(double seconds) {
    clock.AdvanceSeconds(seconds);
    frames.Step(static_cast<float>(seconds));
  }

  std::vector<PaidColonist> Stored() const {
    return ParsePaidColonists(store.GetString(ColonistController::SAVE_COLONISTS_KEY, "[]")).value();
  }

  // Order matters from here down to controller: members are built top down and destroyed bottom
  // up, so the controller goes before the frames, store and services it was given.
  platform::testing::ManualClock clock{TEN_O_CLOCK * 1000.0};
  common::Epoch::ScopedClock scopedClock{clock};
  platform::testing::MemoryPreferenceStore store;
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  platform::testing::FakeCamera camera;
  platform::testing::ScriptedInput input;
  roads::InputController inputController{input, camera, frames};
  platform::testing::TableLocalization localization{{{"Colonists/ButtonDay", "A day for {0}"}}};
  economy::Resource people;
  testing::RecordedServices services{1000};
  HeldAds heldAds;
  std::unique_ptr<ColonistController> controller;

 private:
  bool _withAds;
};

// With the clock still, the whole run costs 1*0 + 3*39 + 5*199 = 1112 Banks, leaving 888 of 2000,
// and capacity grows from 10 to 19. Funds never run short, so a refused extra add can only come
// from the limit.
TEST_F(ColonistsTest, EachKindStopsAtItsLimitAndChargesItsPriceOnlyWhenAdded) {
  services.hardCurrency.banks = 2000;
  struct Case {
    ColonistType type;
    int32_t limit;
    int32_t price;
    int32_t duration;
  };
  for (const Case& c : {Case{ColonistType::AD, 1, 0, 3600}, Case{ColonistType::DAY, 3, 39, 86400},
                        Case{ColonistType::WEEK, 5, 199, 604800}}) {
    SCOPED_TRACE(std::string(ColonistTypeName(c.type)));
    const int32_t banks = services.hardCurrency.banks;
    const int32_t capacity = people.Capacity();
    const int spends = services.sink.Count("SpendHard");
    for (int32_t i = 0; i < c.limit; ++i) {
      auto added = controller->AddPaidColonist(c.type);
      ASSERT_TRUE(added.has_value());
      EXPECT_EQ(added->Date, TEN_O_CLOCK + c.duration);
    }
    EXPECT_FALSE(controller->AddPaidColonist(c.type).has_value());
    EXPECT_EQ(controller->Count(c.type), c.limit);
    EXPECT_EQ(services.hardCurrency.banks, banks - c.limit * c.price);
    EXPECT_EQ(people.Capacity(), capacity + c.limit);
    EXPECT_EQ(services.sink.Count("SpendHard"), spends + c.limit);
  }
  EXPECT_TRUE(controller->IsHourColonistAdded());
  EXPECT_EQ(Stored(), controller->PaidColonists());
  const auto& last = services.sink.events.back().params;
  EXPECT_EQ(last.front(), (std::pair<std::string, std::string>{"Placement", "colonist"}));
  EXPECT_NE(std::ranges::find(last, std::pair<std::string, std::string>{"Value", "199"}), last.end());
}

TEST_F(ColonistsTest, TooFewBanksAddNothing) {
  // One short of the day price of 39. The refusal is counted by the currency, so the controller
  // did ask it, then left list, capacity and events alone.
  services.hardCurrency.banks = 38;
  EXPECT_FALSE(controller->AddPaidColonist(ColonistType::DAY).has_value());
  EXPECT_EQ(services.hardCurrency.banks, 38);
  EXPECT_EQ(services.hardCurrency.refusals, 1);
  EXPECT_FALSE(controller->HasColonists());
  EXPECT_EQ(people.Capacity(), CAPACITY);
  EXPECT_EQ(services.sink.Count("SpendHard"), 0);
}

TEST_F(ColonistsTest, ColonistsLeaveAtTheFirstCheckAtOrAfterTheirTime) {
  std::vector<PaidColonist> gone;
  auto deleted = controller->OnColonistDelete.Connect([&](const PaidColonist& c) { gone.push_back(c); });
  controller->AddPaidColonist(ColonistType::AD);
  controller->AddPaidColonist(ColonistType::DAY);
  controller->AddPaidColonist(ColonistType::DAY);  // leaves in the same second as the first day colonist
  ASSERT_EQ(people.Capacity(), CAPACITY + 3);

  // The steps add up to 3599.5 and then 3600 seconds for the hour's colonist, 86399 and then 86400
  // for the two day ones. Capacity goes 13, 12, 12, 10, so a date equal to the present second
  // already counts as due.
  Seconds(3599.5);
  EXPECT_TRUE(controller->IsHourColonistAdded());
  Seconds(0.5);
  EXPECT_FALSE(controller->IsHourColonistAdded());
  EXPECT_EQ(people.Capacity(), CAPACITY + 2);

  Seconds(86400 - 3600 - 1);
  EXPECT_EQ(people.Capacity(), CAPACITY + 2);
  Seconds(1);
  EXPECT_EQ(people.Capacity(), CAPACITY);
  EXPECT_FALSE(controller->HasColonists());
  ASSERT_EQ(gone.size(), 3U);
  EXPECT_EQ(gone[0].Type, ColonistType::AD);
  EXPECT_EQ(gone[1].Date, gone[2].Date);
  // An emptied list is written as an empty array; a removed key would read back as the empty
  // default.
  EXPECT_EQ(store.GetString(ColonistController::SAVE_COLONISTS_KEY, ""), "[]");
}

TEST_F(ColonistsTest, ColonistsWhoseTimeRanOutWhileClosedLeaveAtTheFirstCheckAfterStart) {
  controller->AddPaidColonist(ColonistType::AD);
  controller->AddPaidColonist(ColonistType::WEEK);
  const int32_t storedCapacity = people.Capacity();
  // Two hours pass with no frame, so nothing checks the departures: the hour's colonist is
  // overdue, the week's is not.
  clock.AdvanceSeconds(2 * 3600);
  Build();
  // Load() must leave capacity alone: people already holds 12, and adding the two colonists again
  // would give 14.
  controller->Load();
  // The stored capacity still counts the hour's colonist until the check.
  EXPECT_EQ(people.Capacity(), storedCapacity);
  EXPECT_EQ(controller->PaidColonists().size(), 2U);
  frames.Step(1.0F);
  ASSERT_EQ(controller->PaidColonists().size(), 1U);
  EXPECT_EQ(controller->PaidColonists()[0].Type, ColonistType::WEEK);
  EXPECT_EQ(people.Capacity(), storedCapacity - 1);
  EXPECT_EQ(Stored(), controller->PaidColonists());
}

TEST_F(ColonistsTest, TheRecordRoundTripsAndAMalformedOneMeansNoColonistsWithoutTouchingTheStore) {
  const std::vector<PaidColonist> list{{200, ColonistType::WEEK}, {100, ColonistType::AD}};
  const std::string text = PaidColonistsText(list);
  EXPECT_EQ(text, R"([{"Date":200,"Type":3},{"Date":100,"Type":1}])");
  EXPECT_EQ(ParsePaidColonists(text), list);

  // In turn: an object for the array, a Type above 3, a Date as text, a missing Date, a good entry
  // followed by a number, a cut-off array, and empty text. The fifth shows that one bad entry
  // discards the whole list, not itself alone.
  for (const char* bad : {R"({"Date":1,"Type":1})", R"([{"Date":1,"Type":4}])", R"([{"Date":"1","Type":1}])",
                          R"([{"Type":2}])", R"([{"Date":1,"Type":2},7])", "[{", ""}) {
    SCOPED_TRACE(bad);
    store.SetString(ColonistController::SAVE_COLONISTS_KEY, bad);
    controller->Load();
    EXPECT_FALSE(controller->HasColonists());
    EXPECT_EQ(store.GetString(ColonistController::SAVE_COLONISTS_KEY, ""), bad);
    frames.Step(2.0F);
    EXPECT_EQ(people.Capacity(), CAPACITY);
  }
  // The next change writes a good record over the bad one.
  controller->AddPaidColonist(ColonistType::DAY);
  EXPECT_EQ(Stored(), controller->PaidColonists());
}

TEST_F(ColonistsTest, TheWindowListsColonistsByDepartureAndGreysOutFullKinds) {
  controller->AddPaidColonist(ColonistType::WEEK);
  controller->OpenColonistView();
  ASSERT_TRUE(controller->IsColonistViewOpened());
  ColonistsView& view = *controller->View();
  EXPECT_FALSE(inputController.Enabled());
  // No advertising service is attached: the hour's colonist cannot be had.
  EXPECT_FALSE(view.ButtonEnabled(ColonistType::AD));
  EXPECT_EQ(view.ButtonText(ColonistType::DAY), "A day for 39");

  view.Add(ColonistType::DAY);  // earlier than the week's: goes first
  clock.AdvanceSeconds(10);
  view.Add(ColonistType::DAY);  // later than the first day's, earlier than the week's
  view.Add(ColonistType::DAY);
  std::vector<int32_t> dates;
  for (const auto& item : view.Items()) {
    dates.push_back(item->Colonist().Date);
  }
  // Bought at ten, the first day colonist leaves at day; the two bought 10 seconds later leave at
  // day + 10, and all three go in front of the week's.
  const int32_t day = TEN_O_CLOCK + 86400;
  EXPECT_EQ(dates, (std::vector<int32_t>{day, day + 10, day + 10, TEN_O_CLOCK + 604800}));
  EXPECT_EQ(view.Counter(ColonistType::DAY), "3/3");
  EXPECT_FALSE(view.ButtonEnabled(ColonistType::DAY));
  EXPECT_TRUE(view.ButtonEnabled(ColonistType::WEEK));
  const int32_t banks = services.hardCurrency.banks;
  view.Add(ColonistType::DAY);
  EXPECT_EQ(services.hardCurrency.banks, banks);
  EXPECT_EQ(view.Items().size(), 4U);

  // The first day colonist leaves: the window drops it.
  clock.SetUnixMillis(day * 1000.0);
  frames.Step(1.0F);
  EXPECT_EQ(view.Colonists().size(), 3U);
  EXPECT_EQ(view.Items().size(), 3U);
  EXPECT_EQ(view.Counter(ColonistType::DAY), "2/3");
  EXPECT_TRUE(view.ButtonEnabled(ColonistType::DAY));
  EXPECT_EQ(view.Items().front()->TimeText(), common::Utils::GetStringTime(day + 10, localization));

  // A tap beside the window closes it and gives the map back.
  input.Press({5, 5});
  // Press and release get separate frames, and one more runs before the window is looked for.
  // After that, ask the controller for its view rather than using the earlier reference.
  frames.Step(0.05F);
  input.EndFrame();
  input.Release();
  frames.Step(0.05F);
  input.EndFrame();
  frames.Step(0.05F);
  EXPECT_FALSE(controller->IsColonistViewOpened());
  EXPECT_EQ(controller->View(), nullptr);
  EXPECT_TRUE(inputController.Enabled());
}

TEST_F(ColonistsTest, TheWindowOpensOnlyWhileTheMapTakesInput) {
  inputController.SetEnabled(false);
  controller->OpenColonistView();
  EXPECT_FALSE(controller->IsColonistViewOpened());
  inputController.SetEnabled(true);
  controller->OpenColonistView();
  EXPECT_TRUE(controller->IsColonistViewOpened());
  controller->CloseColonistView();
  EXPECT_FALSE(controller->IsColonistViewOpened());
  EXPECT_TRUE(inputController.Enabled());
}

class ColonistsWithAdsTest : public ColonistsTest {
 protected:
  ColonistsWithAdsTest() : ColonistsTest(true) {}
};

TEST_F(ColonistsWithAdsTest, AnHourColonistComesOnlyOnceTheAdvertisementWasWatched) {
  controller->OpenColonistView();
  ColonistsView& view = *controller->View();
  EXPECT_TRUE(view.ButtonEnabled(ColonistType::AD));
  view.ShowAd();
  EXPECT_EQ(heldAds.placements, std::vector<std::string>{"colonist"});
  EXPECT_FALSE(controller->HasColonists());
  // The colonist is added by the callback alone. With the limit of one then reached, the second
  // ShowAd() no longer gets to the service.
  heldAds.reward();
  EXPECT_TRUE(controller->IsHourColonistAdded());
  EXPECT_FALSE(view.ButtonEnabled(ColonistType::AD));
  view.ShowAd();
  EXPECT_EQ(heldAds.placements.size(), 1U);
}

TEST_F(ColonistsWithAdsTest, WithoutAnAdvertToShowTheButtonIsGreyedAndSaysSoYetThePressReachesTheEntryPoint) {
  heldAds.available = false;
  controller->OpenColonistView();
  ColonistsView& view = *controller->View();
  EXPECT_FALSE(view.ButtonEnabled(ColonistType::AD));
  // The table has no entry for this key, so the key itself comes back as the text.
  EXPECT_EQ(view.ButtonText(ColonistType::AD), "Colonists/NoAds");
  // A missing advertisement greys the button but does not stop ShowAd(), unlike a full limit. The
  // reward is never run here, so no colonist appears.
  view.ShowAd();
  EXPECT_EQ(heldAds.placements, std::vector<std::string>{"colonist"});
  EXPECT_FALSE(controller->HasColonists());
}

}  // namespace
}  // namespace quorvale::progression
