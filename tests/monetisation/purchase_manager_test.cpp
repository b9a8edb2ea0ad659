/*
 * Plays purchases, the subscription and timed offers through the whole game, with a payment store
 * that answers only when the test tells it to and a clock moved by hand. A purchase goes from the
 * shop's button to the payment store, waits there as pending, and pays out once the test completes
 * it; the effect is read from resource counts, vehicles and stored preferences. Tests about
 * restarts build several games in turn over one preference store, each destroyed before the next,
 * so what the later game knows must have been stored. Amounts are compared as differences, as a
 * new game may already own some.
 */
#include "monetisation/purchase_manager.h"

#include <gtest/gtest.h>

#include "economy/global_resource.h"
#include "economy/resource_manager.h"
#include "game/wiring/game_services.h"
#include "game/wiring/scene_screens.h"
#include "monetisation/shop_view.h"
#include "platform/testing/fake_store.h"
#include "progression/profile.h"
#include "routes/route_controller.h"
#include "shell/alert_dialog.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

constexpr int32_t DAY = 86400;

// The whole game with a store the test answers by hand; the store is initialised unless told otherwise.
struct ShopGame {
  // Without a store the game uses one of its own, reached through game.store(). The clock is set
  // here, before Start, so that offers and day counts begin from the chosen time.
  explicit ShopGame(platform::PreferenceStore* store = nullptr, double startSeconds = HeadlessGame::START_UNIX_SECONDS)
      : game(HeadlessGame::Options{.store = store, .purchaseStore = &purchaseStore}) {
    game.clock.SetUnixMillis(startSeconds * 1000.0);
  }
  // The payment store is completed after the game has started and is listening. Passing false
  // leaves it unanswered, so a test can fail it or look at the shop while it is still waiting.
  void Start(bool initialiseStore = true) {
    game.Start();
    if (initialiseStore) {
      purchaseStore.CompleteInitialization();
    }
  }
  monetisation::PurchaseManager& purchases() { return game.installer->purchaseManager(); }
  monetisation::ShopView& shop() { return game.installer->services().shop; }
  economy::GlobalResource& global(std::string_view name) { return *game.controller().FindGlobalResource(name); }
  // Cut down to whole seconds, the unit in which the offers keep their end times.
  int32_t Now() const { return static_cast<int32_t>(game.clock.UnixMillis() / 1000.0); }
  // Buys through the shop's button, the store completing the purchase.
  void Buy(std::string_view id) {
    // The shop is opened first, as a player would do it. A failed assertion here leaves only this
    // helper and not the test that called it, so the checks after it still run and may fail as
    // well.
    shop().ShowShop("test", -1);
    shop().Buy(id);
    ASSERT_EQ(purchaseStore.pending.size(), 1U);
    purchaseStore.CompleteNext();
  }

  // Declared before the game, which is handed its address while being built; it must exist by then
  // and outlive the game.
  platform::testing::FakeStore purchaseStore;
  HeadlessGame game;
};

TEST(PurchaseManagerTest, EachProductPaysWhatTheCatalogueAndItsKindSay) {
  struct Case {
    const char* id;
    int32_t banks;
    std::size_t vehicles;
    int32_t simple;
    int32_t unique;
  };
  for (const Case& c :
       {Case{"banks_small", 100, 0, 0, 0}, Case{"banks_large", 1200, 0, 0, 0}, Case{"components_mixed", 0, 0, 20, 10},
        Case{"package_4", 200, 3, 0, 0}, Case{"package_5", 300, 1, 0, 0}, Case{"package_6", 500, 3, 0, 0},
        Case{"harvest_premium_all_tier2", 0, 1, 0, 0}, Case{"harvest_liquid_autopilot", 0, 1, 0, 0},
        Case{"special_offer_2", 150, 3, 0, 0}, Case{"special_offer_3", 100, 1, 0, 10},
        Case{"special_offer_4", 0, 1, 30, 0}}) {
    SCOPED_TRACE(c.id);
    // A fresh game for each case keeps one purchase from influencing the next. It also shows the
    // amounts without the thirty percent bonus: banks_small pays 100 here and not 130.
    ShopGame g;
    g.Start();
    const int32_t banks = g.global("Banks").Count();
    const std::size_t vehicles = g.game.installer->routeController().GetHarvests().size();
    const int32_t simple = g.shop().ComponentCount("SimpleComponent");
    const int32_t unique = g.shop().ComponentCount("UniqueComponent");
    g.Buy(c.id);
    EXPECT_EQ(g.global("Banks").Count() - banks, c.banks);
    EXPECT_EQ(g.game.installer->routeController().GetHarvests().size() - vehicles, c.vehicles);
    EXPECT_EQ(g.shop().ComponentCount("SimpleComponent") - simple, c.simple);
    EXPECT_EQ(g.shop().ComponentCount("UniqueComponent") - unique, c.unique);
    EXPECT_EQ(g.game.store().GetInt("Unique_PU", -1), 1);
  }
}

TEST(PurchaseManagerTest, TheThirtyPercentBonusNeedsThreeDaysNoPurchaseAndABonusProduct) {
  struct Case {
    const char* name;
    int32_t daysPlayed;
    bool boughtBefore;
    const char* product;
    int32_t banks;
  };
  for (const Case& c : {Case{"first purchase on day 3", 3, false, "banks_small", 130},
                        Case{"first purchase on day 2", 2, false, "banks_small", 100},
                        Case{"second purchase on day 5", 5, true, "banks_small", 100},
                        Case{"an offer never has the bonus", 3, false, "special_offer_3", 100},
                        Case{"a vehicle pack has it", 4, false, "package_5", 390}}) {
    SCOPED_TRACE(c.name);
    platform::testing::MemoryPreferenceStore store;
    const auto start = static_cast<int32_t>(HeadlessGame::START_UNIX_SECONDS);
    // Written before the game is built, so the game takes it for its real first day. Three days
    // played means 3 * 86400 seconds before the clock's start.
    store.SetInt("startDate", start - c.daysPlayed * DAY);
    if (c.boughtBefore) {
      store.SetInt("Unique_PU", 1);
    }
    ShopGame g(&store);
    g.Start();
    // This tells whether the player qualifies, not whether the product does. It is true for
    // special_offer_3 on day 3 too, although that purchase then pays its plain 100.
    EXPECT_EQ(g.purchases().ShowBonusBanks(), c.daysPlayed >= 3 && !c.boughtBefore);
    EXPECT_EQ(g.shop().BonusBadges(), false) << "the badges follow the shop's opening";
    const int32_t banks = g.global("Banks").Count();
    g.Buy(c.product);
    EXPECT_EQ(g.global("Banks").Count() - banks, c.banks);
    // Any product uses up the bonus, even an offer that was paid without it.
    EXPECT_FALSE(g.purchases().ShowBonusBanks()) << "the purchase is recorded";
  }
}

TEST(PurchaseManagerTest, ABonusRoundsTowardZero) {
  platform::testing::MemoryPreferenceStore store;
  store.SetInt("startDate", static_cast<int32_t>(HeadlessGame::START_UNIX_SECONDS) - 3 * DAY);
  ShopGame g(&store);
  g.Start();
  const int32_t banks = g.global("Banks").Count();
  // 55 and thirty percent more make 71.5, of which 71 are paid. The payout is made directly,
  // without a purchase, so the first-purchase bonus still applies; the 100 of the real product
  // would come out even and show no rounding.
  g.purchases().AddPayout({"Banks", 55}, "banks_small", true);
  EXPECT_EQ(g.global("Banks").Count() - banks, 71);
}

TEST(PurchaseManagerTest, TheSubscriptionRaisesSpeedCapacitiesAndPaysTheDailyRewardOncePerDay) {
  ShopGame g;
  g.Start();
  auto& people = g.global("People");
  auto& electricity = g.global("Electricity");
  const int32_t peopleCapacity = people.Capacity();
  const int32_t electricityCapacity = electricity.Capacity();
  const int32_t simple = g.shop().ComponentCount("SimpleComponent");
  const int32_t super = g.shop().ComponentCount("SuperComponent");
  g.Buy("subscription_month");
  // Applied twice, the subscription would add 10 to each capacity instead of 5, and 20 simple
  // components instead of 10.
  g.purchases().ActivateSubscription();  // a second activation changes nothing
  EXPECT_TRUE(g.purchases().Subscription());
  EXPECT_FLOAT_EQ(g.game.controller().GameSpeed(), 1.5F);
  EXPECT_EQ(people.Capacity(), peopleCapacity + 5);
  EXPECT_EQ(electricity.Capacity(), electricityCapacity + 5);
  EXPECT_EQ(g.game.installer->resourceManager().Get("Stone")->Capacity(), 100);
  EXPECT_EQ(g.shop().ComponentCount("SimpleComponent"), simple + 10);
  EXPECT_EQ(g.shop().ComponentCount("SuperComponent"), super + 1);
  EXPECT_TRUE(g.shop().DailyRewardShown());
  EXPECT_EQ(g.game.store().GetInt("Subscription"), 1);

  // The purchase has already paid the reward for today, so this check must leave the count as it
  // is.
  g.purchases().CheckDailyReward();
  EXPECT_EQ(g.shop().ComponentCount("SimpleComponent"), simple + 10) << "once a day";
  // Exactly one day on, the date has moved by one whatever the time of day was at the start.
  g.game.clock.AdvanceSeconds(DAY);
  g.purchases().CheckDailyReward();
  EXPECT_EQ(g.shop().ComponentCount("SimpleComponent"), simple + 20) << "and again the next day";

  // A new game takes back all that the subscription gave: speed, capacity, the stored flag and the
  // day of the last reward, which returns to the first day of Unix time.
  g.game.controller().NewGame();
  EXPECT_FALSE(g.purchases().Subscription());
  EXPECT_FLOAT_EQ(g.game.controller().GameSpeed(), 1.0F);
  EXPECT_EQ(g.game.installer->resourceManager().Get("Stone")->Capacity(), 50);
  EXPECT_EQ(g.game.store().GetInt("Subscription"), 0);
  EXPECT_EQ(g.game.store().GetString("SUBSCRIPTION_DAY_REWARD_TIME"), "1970 - 01 - 01");
}

TEST(PurchaseManagerTest, RotatingOffersExtendOnceAfterTimeAwayAndFollowEachOtherWhileRunning) {
  platform::testing::MemoryPreferenceStore store;
  const double start = HeadlessGame::START_UNIX_SECONDS;
  int32_t firstEnd = 0;
  {
    // The braces end this game before the next one opens the same store, as closing and restarting
    // would. Each offer of the series lasts 172800 s, which is 48 hours.
    ShopGame g(&store, start);
    g.Start();
    EXPECT_EQ(g.purchases().CurrentSpecialOffer(), 0);
    firstEnd = g.purchases().SpecialOfferTimeEnd();
    EXPECT_EQ(firstEnd, g.Now() + 172800);
  }
  {
    // Restarted an hour after the first offer ran out while the game was closed: ten more minutes, held in memory.
    ShopGame g(&store, firstEnd + 3600.0);
    g.Start();
    EXPECT_EQ(g.purchases().CurrentSpecialOffer(), 0);
    EXPECT_EQ(g.purchases().SpecialOfferTimeEnd(), g.Now() + 600);
    EXPECT_EQ(store.GetInt("SPECIAL_OFFER_ADDED_TIME"), 1);
    // Only the flag that the extension was used is stored; the stored end stays the original one.
    // The next start therefore sees an offer that has run out and may not be extended again.
    EXPECT_EQ(store.GetInt("SPECIAL_OFFER_TIMER"), firstEnd);
  }
  {
    // The extension is spent: the next start moves the series on at its first frame, at full length.
    ShopGame g(&store, firstEnd + 7200.0);
    g.Start();
    EXPECT_EQ(g.purchases().SpecialOfferTimeEnd(), firstEnd) << "no second extension";
    // Starting alone does not move the series on; the change comes with the first frame.
    g.game.Step();
    EXPECT_EQ(g.purchases().CurrentSpecialOffer(), 1);
    const int32_t secondEnd = g.purchases().SpecialOfferTimeEnd();
    EXPECT_EQ(secondEnd, g.Now() + 172800);
    // Running out while playing: the next one follows at once, without extension, and the series ends at 3.
    g.game.clock.AdvanceSeconds(172801);
    g.game.Step();
    EXPECT_EQ(g.purchases().CurrentSpecialOffer(), 2);
    g.game.clock.AdvanceSeconds(172801);
    g.game.Step();
    EXPECT_EQ(g.purchases().CurrentSpecialOffer(), 3);
    // Index 3 stands for the end of the series and not for a fourth offer: it stays there after
    // another two days, and the button is hidden.
    g.game.clock.AdvanceSeconds(172801);
    g.game.Step();
    EXPECT_EQ(g.purchases().CurrentSpecialOffer(), 3);
    EXPECT_FALSE(g.shop().OfferButtonShown());
  }
}

TEST(PurchaseManagerTest, ATriggeredOfferRunsItsLifeThenTenMinutesOnceAndSurvivesARestart) {
  platform::testing::MemoryPreferenceStore store;
  int32_t end = 0;
  {
    ShopGame g(&store);
    g.Start();
    // Raises the profile's own event in place of playing up to level 5; the offer that answers it
    // lasts one day.
    g.game.installer->profile().onLevelUpped.Emit(5);
    monetisation::SpecialOffer* offer = g.purchases().ActiveOffer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->definition.name, "ProfileLevel5");
    EXPECT_EQ(offer->TimeEnd, g.Now() + 86400);
    EXPECT_TRUE(g.shop().TriggeredButtonShown());
    EXPECT_TRUE(g.shop().TriggeredButtonTimer().empty()) << "the button counts only the last quarter hour";
    // Copied out, because the offer belongs to a game that ends with this block. It has to be
    // saved explicitly for the next game to find it.
    end = offer->TimeEnd;
    g.purchases().SaveSpecialOffers();
  }
  {
    ShopGame g(&store, end + 1.0);
    g.Start();
    monetisation::SpecialOffer* offer = g.purchases().ActiveOffer();
    ASSERT_NE(offer, nullptr) << "loaded from special_offers";
    // The offer is loaded already expired by a second, and this frame grants the extension: ten
    // minutes from now rather than from the old end.
    g.game.Step();
    EXPECT_TRUE(offer->AddedTime);
    EXPECT_EQ(offer->TimeEnd, g.Now() + 600);
    g.game.clock.AdvanceSeconds(400);
    g.game.Play(1.0);
    // 400 seconds skipped and one played leave 199 of the 600, which is 3:19. That is within the
    // last quarter hour, so the button now shows a time.
    EXPECT_EQ(g.shop().TriggeredButtonTimer(), "3:19");
    // Brings the total to 701 of 600 seconds. The extension has been used, so this time the offer
    // ends.
    g.game.clock.AdvanceSeconds(300);
    g.game.Step();
    // Read through the pointer taken earlier: the test relies on the manager keeping an offer in
    // place after it has ended.
    EXPECT_FALSE(offer->Active);
    EXPECT_EQ(g.purchases().ActiveOffer(), nullptr);
  }
}

TEST(PurchaseManagerTest, WithoutAPaymentServiceNothingIsSoldAndTheStoreSaysWhy) {
  ShopGame g;
  g.Start(false);
  g.purchaseStore.FailInitialization("PurchasingUnavailable");
  g.shop().ShowShop("test", -1);
  const int32_t banks = g.global("Banks").Count();
  // Goes to the shop directly, since the Buy helper insists on a pending purchase and here there
  // must be none.
  g.shop().Buy("banks_small");
  EXPECT_TRUE(g.purchaseStore.pending.empty());
  EXPECT_EQ(g.global("Banks").Count(), banks);
  EXPECT_EQ(g.shop().PriceText("banks_small"), "") << "no price was ever cached";
  EXPECT_EQ(g.purchases().GetProductNameById("banks_small"), "");
}

TEST(PurchaseManagerTest, PriceLabelsKeepTheLastKnownPrice) {
  platform::testing::MemoryPreferenceStore store;
  {
    ShopGame g(&store);
    g.Start();
    EXPECT_EQ(g.shop().PriceText("banks_small"), "1.99");
  }
  ShopGame g(&store);
  // The payment store never answers in this second game, so the price can only come from what the
  // first one stored.
  g.Start(false);
  EXPECT_EQ(g.shop().PriceText("banks_small"), "1.99");
}

TEST(ShopViewTest, TheBanksGatePaysInWholeOrOpensTheAlertThatLeadsToTheShop) {
  ShopGame g;
  g.Start();
  auto& banks = g.global("Banks");
  banks.SetCount(0);
  // A price of zero passes even with an empty balance, and without opening the alert.
  EXPECT_TRUE(g.shop().RemoveBanks(0)) << "nothing to pay needs no Banks";
  EXPECT_TRUE(g.game.installer->screens().alerts.OpenDialogs().empty());

  banks.SetCount(20);
  const int32_t unique = g.shop().ComponentCount("UniqueComponent");
  // Ten components cost 16 Banks here, leaving 4 of the 20. The next purchase costs more than
  // that, so it takes nothing at all rather than the 4 that are there.
  EXPECT_TRUE(g.shop().BuyComponents("UniqueComponent"));
  EXPECT_EQ(banks.Count(), 4);
  EXPECT_EQ(g.shop().ComponentCount("UniqueComponent"), unique + 10);
  EXPECT_FALSE(g.shop().BuyComponents("ComplexComponent"));
  EXPECT_EQ(banks.Count(), 4);
  auto dialogs = g.game.installer->screens().alerts.OpenDialogs();
  ASSERT_EQ(dialogs.size(), 1U);
  dialogs.back()->PressBtn();
  EXPECT_EQ(g.shop().ShownPage(), monetisation::ShopView::Page::Main);
}

TEST(ShopViewTest, CountdownsShowWholeHoursAndButtonMinutes) {
  // Hours are not turned into days, so two days and an hour read as 49. They are not padded
  // either, as 3661 s shows, and a time already past gives an empty text.
  EXPECT_EQ(monetisation::OfferCountdown(49 * 3600), "49:00:00");
  EXPECT_EQ(monetisation::OfferCountdown(3661), "1:01:01");
  EXPECT_EQ(monetisation::OfferCountdown(-1), "");
  EXPECT_EQ(monetisation::ButtonCountdown(899), "14:59");
}

}  // namespace
}  // namespace quorvale::tests
