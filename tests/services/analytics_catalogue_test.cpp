// Every report of the catalogue, called once with sample arguments, against the event name and parameter names the
// catalogue gives it, in order.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "common/epoch.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_preference_store.h"
#include "services/analytics_manager.h"
#include "testing/recording_analytics.h"

namespace quorvale::services {
namespace {

using Names = std::vector<std::string>;
using Params = std::vector<std::pair<std::string, std::string>>;

// One catalogue entry. A report whose parameters depend on its arguments has several rows, one for
// each shape: Offer with a timer of 0 is expected to carry PurchTimer, and with -1 to leave it
// out. Such rows share the event name and differ in `call`.
struct Row {
  // Only a label for failure output, passed to SCOPED_TRACE. It is kept apart from `name` so that
  // rows like the two for OpenShop can be told apart when one of them fails.
  const char* call;
  // Takes the manager as an argument and captures nothing, so the table can outlive a single
  // test's fixture.
  std::function<void(Analytics&)> report;
  const char* name;
  // Names alone, in the order they are sent, with session_id last where a report carries it. An
  // empty list means the event must have no parameters at all. Values are checked in
  // DerivedValuesAreWrittenAsTheCatalogueDescribesThem.
  Names params;
};

// The ShopBuy case further down expects both texts to come through unchanged, "USD" as af_currency
// and "$4.99" as af_revenue, with the currency sign kept and no conversion to a number.
const ProductPrice PRICE{"USD", "$4.99"};

// The table is built on the first call and the same object is returned after that, so the
// reference stays good for the rest of the run. It is filled by hand: a new report is covered once
// it has a row here, and a report with an optional parameter needs one row with it and one
// without.
const std::vector<Row>& Catalogue() {
  static const std::vector<Row> rows = {
      {"StartGame", [](Analytics& a) { a.StartGame(); }, "StartGame", {}},
      {"IntroVideo", [](Analytics& a) { a.IntroVideo(true); }, "IntroVideo", {"status"}},
      {"Tutorial", [](Analytics& a) { a.Tutorial(3); }, "Tutorial", {"Step", "session_id"}},
      {"TutorialFinish", [](Analytics& a) { a.TutorialFinish(); }, "TutorialFinish", {"session_id"}},
      {"Progress", [](Analytics& a) { a.Progress("OilPlatform", 2); }, "Progress", {"Level", "Building", "session_id"}},
      {"Offer with a timer",
       [](Analytics& a) { a.Offer(7, "Offer7", "Store", "purch", 0); },
       "Offer",
       {"OfferId", "Product_id", "SKU", "Placement", "Status", "PurchTimer", "session_id"}},
      {"Offer without a timer",
       [](Analytics& a) { a.Offer(7, "Offer7", "LevelUp", "show", -1); },
       "Offer",
       {"OfferId", "Product_id", "SKU", "Placement", "Status", "session_id"}},
      {"OpenShop needing Banks",
       [](Analytics& a) { a.OpenShop("route", 4, 3, 10); },
       "OpenShop",
       {"Source", "Level", "Value", "Value_total", "Amount", "session_id"}},
      {"OpenShop needing none",
       [](Analytics& a) { a.OpenShop("menu", 4, 3, 0); },
       "OpenShop",
       {"Source", "Level", "Amount", "session_id"}},
      {"OpenShopFull", [](Analytics& a) { a.OpenShopFull(4, 3); }, "OpenShopFull", {"Level", "Amount", "session_id"}},
      {"SpendHard without items",
       [](Analytics& a) { a.SpendHard("colonists", {}, 4, 20, 50); },
       "SpendHard",
       {"Placement", "Level", "Value", "Amount", "session_id"}},
      {"SpendHard with every item",
       [](Analytics& a) {
         // Six items for the six Item_ names expected below. With every one set none may drop out,
         // which fixes the full order that the shorter lists of the neighbouring rows are taken
         // from.
         a.SpendHard("route", {"Storage", "IronOre", "1h", "Oil", "OilPlatform", "x2"}, 4, 20, 50);
       },
       "SpendHard",
       {"Placement", "Item_build", "Item_resource", "Item_period", "Item_ingredient", "Item_build_to", "Item_speed",
        "Level", "Value", "Amount", "session_id"}},
      {"SpendHard with some items",
       [](Analytics& a) {
         // Two items that are not next to each other in the full list, the rest left unset. Unset
         // items must vanish from the event instead of being sent empty, and the two that remain
         // must keep their relative order.
         HardItems items;
         items.resource = "IronOre";
         items.speed = "x2";
         a.SpendHard("route", items, 4, 20, 50);
       },
       "SpendHard",
       {"Placement", "Item_resource", "Item_speed", "Level", "Value", "Amount", "session_id"}},
      {"SpendHardPopup without items",
       [](Analytics& a) { a.SpendHardPopup("panel", {}, 5, 12, 40); },
       "SpendHardPopup",
       {"Placement", "Item_build", "Item_resource", "Level", "Value", "Amount", "session_id"}},
      {"SpendHardPopup with a period",
       [](Analytics& a) {
         // The popup follows another rule than SpendHard: Item_build and Item_resource are
         // expected even when unset, while a period shows up only when it is given. Setting just
         // the period therefore adds one name, between Item_resource and Level.
         HardItems items;
         items.period = "1h";
         a.SpendHardPopup("panel", items, 5, 12, 40);
       },
       "SpendHardPopup",
       {"Placement", "Item_build", "Item_resource", "Item_period", "Level", "Value", "Amount", "session_id"}},
      {"SpendHardComponents",
       [](Analytics& a) { a.SpendHardComponents("components", "SimpleComponent", 4, 8, 30); },
       "SpendHardComponents",
       {"Placement", "Item_component", "Level", "Value", "Amount", "session_id"}},
      {"GetHard with an item",
       [](Analytics& a) { a.GetHard("store", "banks_100", 4, 100, 30); },
       "GetHard",
       {"Placement", "Store_item", "Level", "Value", "Amount", "session_id"}},
      {"GetHard without an item",
       [](Analytics& a) { a.GetHard("levelup", std::nullopt, 4, 10, 30); },
       "GetHard",
       {"Placement", "Level", "Value", "Amount", "session_id"}},
      {"ShopBuy",
       [](Analytics& a) { a.ShopBuy("banks_100", "GPA.1", PRICE); },
       "ShopBuy",
       {"ProductId", "af_currency", "af_revenue", "af_quantity", "TRANSACTION_ID", "SKU"}},
      {"ShopBuy without price data",
       [](Analytics& a) { a.ShopBuy("banks_100", "GPA.1", std::nullopt); },
       "ShopBuy",
       {"ProductId"}},
      {"ShopBuyError",
       [](Analytics& a) { a.ShopBuyError("banks_100", "UserCancelled"); },
       "ShopBuyError",
       {"ProductId", "Reason"}},
      {"AdShow", [](Analytics& a) { a.AdShow("bonus", true); }, "AdShow", {"Placement", "Rewarded", "session_id"}},
      {"RoadCreationStart", [](Analytics& a) { a.RoadCreationStart(); }, "RoadCreationStart", {}},
      {"RoadCreationCancel", [](Analytics& a) { a.RoadCreationCancel(); }, "RoadCreationCancel", {}},
      {"RoadCreationNotEnoughtResources",
       [](Analytics& a) { a.RoadCreationNotEnoughtResources(12); },
       "RoadCreationNotEnoughtResources",
       {"NotEnoughtResources"}},
      {"RoadCreated", [](Analytics& a) { a.RoadCreated(5); }, "RoadCreated", {"RoadLength"}},
      {"RoadUpgradeMode", [](Analytics& a) { a.RoadUpgradeMode(); }, "RoadUpgradeMode", {}},
      {"RoadUpgradeCancel", [](Analytics& a) { a.RoadUpgradeCancel(); }, "RoadUpgradeCancel", {}},
      {"RoadUpgradeComplete", [](Analytics& a) { a.RoadUpgradeComplete(); }, "RoadUpgradeComplete", {}},
      {"RoadUpgradeNotEnoughtResources",
       [](Analytics& a) { a.RoadUpgradeNotEnoughtResources(); },
       "RoadUpgradeNotEnoughtResources",
       {}},
      {"RoadUpgradeImproveResearchCenter",
       [](Analytics& a) { a.RoadUpgradeImproveResearchCenter(); },
       "RoadUpgradeImproveResearchCenter",
       {}},
      {"RoadDelete", [](Analytics& a) { a.RoadDelete(4); }, "RoadDelete", {"RoadLength"}},
      {"SettingsOpen", [](Analytics& a) { a.SettingsOpen(); }, "SettingsOpen", {}},
      {"SettingsClose", [](Analytics& a) { a.SettingsClose(); }, "SettingsClose", {}},
      {"SettingsMusic", [](Analytics& a) { a.SettingsMusic(true); }, "SettingsMusic", {"Enabled"}},
      {"SettingsSound", [](Analytics& a) { a.SettingsSound(false); }, "SettingsSound", {"Enabled"}},
      {"SettingsNotifications",
       [](Analytics& a) { a.SettingsNotifications(true); },
       "SettingsNotifications",
       {"Enabled"}},
      {"SettingsLanguage", [](Analytics& a) { a.SettingsLanguage("Russian"); }, "SettingsLanguage", {"Lang"}},
      {"SettingsVk", [](Analytics& a) { a.SettingsVk(); }, "SettingsVk", {}},
      {"SettingsFacebook", [](Analytics& a) { a.SettingsFacebook(); }, "SettingsFacebook", {}},
      {"SettingsDiscord", [](Analytics& a) { a.SettingsDiscord(); }, "SettingsDiscord", {}},
      {"SettingsSupport", [](Analytics& a) { a.SettingsSupport(); }, "SettingsSupport", {}},
      {"SettingsNewGame", [](Analytics& a) { a.SettingsNewGame(); }, "SettingsNewGame", {}},
      {"GarageOpen", [](Analytics& a) { a.GarageOpen(); }, "GarageOpen", {}},
      {"GarageClose", [](Analytics& a) { a.GarageClose(); }, "GarageClose", {}},
      {"GarageTabClick", [](Analytics& a) { a.GarageTabClick("Liquid"); }, "GarageTabClick", {"Tab"}},
      {"GarageHarvestUpgrade",
       [](Analytics& a) { a.GarageHarvestUpgrade("Liquid", 7); },
       "GarageHarvestUpgrade",
       {"Name", "Level"}},
      {"GarageHarvestUpgradeError",
       [](Analytics& a) { a.GarageHarvestUpgradeError(); },
       "GarageHarvestUpgradeError",
       {}},
      {"GlobalResourcesElectricityClick",
       [](Analytics& a) { a.GlobalResourcesElectricityClick(); },
       "GlobalResourcesElectricityClick",
       {}},
      {"GlobalResourcesPeopleClick",
       [](Analytics& a) { a.GlobalResourcesPeopleClick(); },
       "GlobalResourcesPeopleClick",
       {}},
      {"BuildResourceClick",
       [](Analytics& a) { a.BuildResourceClick("IronOre", "MiningIron"); },
       "BuildResourceClick",
       {"Resource", "Build"}},
      {"RoutesOpen",
       [](Analytics& a) { a.RoutesOpen("IronOre", "MiningIron", "OilPlatform"); },
       "RoutesOpen",
       {"Resource", "BuildFrom", "BuildTo"}},
      {"RoutesScroll",
       [](Analytics& a) { a.RoutesScroll("IronOre", "MiningIron", "OilPlatform"); },
       "RoutesScroll",
       {"Resource", "BuildFrom", "BuildTo"}},
      {"RouteNotFound",
       [](Analytics& a) { a.RouteNotFound("IronOre", "MiningIron", "OilPlatform"); },
       "RouteNotFound",
       {"Resource", "BuildFrom", "BuildTo"}},
      {"RoutesHarvestClick",
       [](Analytics& a) { a.RoutesHarvestClick("IronOre", "MiningIron", "OilPlatform", 3); },
       "RoutesHarvestClick",
       {"Resource", "BuildFrom", "BuildTo", "HarvestLevel"}},
      {"RouteStart",
       [](Analytics& a) { a.RouteStart("IronOre", "MiningIron", "OilPlatform", 3); },
       "RouteStart",
       {"Resource", "BuildFrom", "BuildTo", "HarvestLevel"}},
      {"RouteDelete",
       [](Analytics& a) { a.RouteDelete("IronOre", "MiningIron", "OilPlatform", 3); },
       "RouteDelete",
       {"Resource", "BuildFrom", "BuildTo", "HarvestLevel"}},
      {"HarvestClick",
       [](Analytics& a) { a.HarvestClick("IronOre", "MiningIron", "OilPlatform", 3); },
       "HarvestClick",
       {"Resource", "BuildFrom", "BuildTo", "HarvestLevel"}},
      {"RouteNotEnoughtPeople", [](Analytics& a) { a.RouteNotEnoughtPeople(6); }, "RouteNotEnoughtPeople", {"People"}},
      {"BuildClick", [](Analytics& a) { a.BuildClick("Storage"); }, "BuildClick", {"Build"}},
      {"BuildInfoOpen", [](Analytics& a) { a.BuildInfoOpen("Storage"); }, "BuildInfoOpen", {"Build"}},
      {"BorderResourceClick",
       [](Analytics& a) { a.BorderResourceClick("Stone", "Storage"); },
       "BorderResourceClick",
       {"Resource", "Build"}},
      {"BuildLevelUp", [](Analytics& a) { a.BuildLevelUp("OilPlatform", 1); }, "BuildLevelUp", {"Build", "Level"}},
      {"BuildLevelUpNotEnoughtElectricity",
       [](Analytics& a) { a.BuildLevelUpNotEnoughtElectricity(3); },
       "BuildLevelUpNotEnoughtElectricity",
       {"Electricity"}},
      {"HarvestSelectOpen", [](Analytics& a) { a.HarvestSelectOpen(); }, "HarvestSelectOpen", {}},
      {"HarvestReselectOpen", [](Analytics& a) { a.HarvestReselectOpen(); }, "HarvestReselectOpen", {}},
      {"HarvestChoose", [](Analytics& a) { a.HarvestChoose("Solid", 2); }, "HarvestChoose", {"Harvest", "Tier"}},
      {"HarvestAdded", [](Analytics& a) { a.HarvestAdded("Liquid", 1); }, "HarvestAdded", {"Harvest", "Tier"}},
      {"ProfileLevel", [](Analytics& a) { a.ProfileLevel(4); }, "ProfileLevel", {"level"}},
  };
  return rows;
}

// Gives each test a manager that has already been started as session 4, with a sink that holds
// nothing yet. Tests either go through ReportOf, which isolates the event of one call, or call
// `analytics` directly and look at everything in `sink`.
class AnalyticsCatalogueTest : public ::testing::Test {
 protected:
  AnalyticsCatalogueTest() {
    // `analytics` already exists here but has not started, so the session number written next is
    // still in time: Start is what reads it.
    analytics.AddSink(sink);
    // Three earlier starts: a session number that cannot be mistaken for a count of one.
    store.SetInt("session", 3);
    // Start counts this start on top of the stored three, 3 + 1 = 4, and that is the session_id
    // the tests look for. No frame loop is passed, so no frame can add a report of its own to the
    // one being tested.
    analytics.Start(nullptr);
    // Drops whatever the start itself may have sent. ReportsThatAlsoLogSayWhatHappened depends on
    // this, as it compares the whole list of names without clearing first.
    sink.events.clear();
  }

  // The one report a call makes.
  AnalyticsEvent ReportOf(const std::function<void(Analytics&)>& report) {
    // The loops below use one fixture for all their entries, so without this the second entry
    // would already find two events.
    sink.events.clear();
    report(analytics);
    // EXPECT and not ASSERT, because the fatal macros work only in functions returning void.
    EXPECT_EQ(sink.events.size(), 1U);
    // Calling front() on an empty list is undefined, so a call that reported nothing gives a blank
    // event. The failure is already recorded above, and the caller's loop can go on to its next
    // entry.
    return sink.events.empty() ? AnalyticsEvent{} : sink.events.front();
  }

  // The order of these members matters, as they are built from top to bottom and destroyed in
  // reverse. The scoped clock needs `clock`, and `analytics` works on `store`, so each comes after
  // what it uses and goes before it. The time is fixed and in milliseconds: 1'800'000'000'000 ms
  // are 1'800'000'000 s.
  platform::testing::ManualClock clock{1'800'000'000'000.0};
  common::Epoch::ScopedClock epochClock{clock};
  platform::testing::MemoryPreferenceStore store;
  quorvale::testing::RecordingAnalyticsSink sink;
  AnalyticsManager analytics{store};
};

// Runs each row through ReportOf and reduces the event to its parameter names. The checks in the
// loop do not stop it, so one run shows every row that differs.
TEST_F(AnalyticsCatalogueTest, EveryReportCarriesTheCataloguesNameAndParametersInOrder) {
  for (const Row& row : Catalogue()) {
    // The checks are the same lines for all rows. The trace adds the row's label to a failure and
    // lasts until the end of the iteration.
    SCOPED_TRACE(row.call);
    const AnalyticsEvent event = ReportOf(row.report);
    EXPECT_EQ(event.name, row.name);
    Names names;
    for (const auto& [name, value] : event.params) {
      names.push_back(name);
      // This checks the value only where the parameter is present. That it is present, or rightly
      // absent, follows from comparing the whole list after the loop.
      if (name == "session_id") {
        EXPECT_EQ(value, "4") << "the number of this start";
      }
    }
    // Vectors are equal only with the same length and the same order, so a missing, extra or
    // swapped parameter fails here.
    EXPECT_EQ(names, row.params);
  }
}

// The companion to the test above: a few reports whose values are computed or converted from the
// arguments, compared as full name and value pairs.
TEST_F(AnalyticsCatalogueTest, DerivedValuesAreWrittenAsTheCatalogueDescribesThem) {
  struct Case {
    const char* call;
    std::function<void(Analytics&)> report;
    // Every value is text, numbers and flags included, because that is the form in which the sink
    // receives them.
    Params expected;
  };
  // The shop case holds 3 Banks and needs 10, so Value is the shortfall 10 - 3 = 7, beside
  // Value_total 10 and Amount 3. The timer of 5'000'000'000 is above the 32-bit limit of
  // 2'147'483'647 and would come out as 705'032'704 if it were cut to 32 bits on the way. The
  // offer's id 7 is sent twice, as OfferId and Product_id, and a purchase repeats its product id
  // as SKU.
  const std::vector<Case> cases = {
      {"a shop opened 7 Banks short",
       [](Analytics& a) { a.OpenShop("route", 4, 3, 10); },
       {{"Source", "route"},
        {"Level", "4"},
        {"Value", "7"},
        {"Value_total", "10"},
        {"Amount", "3"},
        {"session_id", "4"}}},
      {"an offer's timer in 64 bits",
       [](Analytics& a) { a.Offer(7, "Offer7", "Store", "purch", 5'000'000'000); },
       {{"OfferId", "7"},
        {"Product_id", "7"},
        {"SKU", "Offer7"},
        {"Placement", "Store"},
        {"Status", "purch"},
        {"PurchTimer", "5000000000"},
        {"session_id", "4"}}},
      {"a popup spend without a building or resource",
       [](Analytics& a) { a.SpendHardPopup("panel", {}, 5, 12, 40); },
       {{"Placement", "panel"},
        {"Item_build", ""},
        {"Item_resource", ""},
        {"Level", "5"},
        {"Value", "12"},
        {"Amount", "40"},
        {"session_id", "4"}}},
      {"a purchase's revenue",
       [](Analytics& a) { a.ShopBuy("banks_100", "GPA.1", PRICE); },
       {{"ProductId", "banks_100"},
        {"af_currency", "USD"},
        {"af_revenue", "$4.99"},
        {"af_quantity", "1"},
        {"TRANSACTION_ID", "GPA.1"},
        {"SKU", "banks_100"}}},
      {"flags as 0 and 1",
       [](Analytics& a) { a.AdShow("bonus", false); },
       {{"Placement", "bonus"}, {"Rewarded", "0"}, {"session_id", "4"}}},
      {"the intro's finish", [](Analytics& a) { a.IntroVideo(false); }, {{"status", "finish"}}},
      {"a vehicle's level on its route",
       [](Analytics& a) { a.RouteStart("IronOre", "MiningIron", "OilPlatform", 12); },
       {{"Resource", "IronOre"}, {"BuildFrom", "MiningIron"}, {"BuildTo", "OilPlatform"}, {"HarvestLevel", "12"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Compares names, values and order at once. The event's own name is left to the first test.
    EXPECT_EQ(ReportOf(c.report).params, c.expected);
  }
}

TEST_F(AnalyticsCatalogueTest, ReportsThatAlsoLogSayWhatHappened) {
  // Has to exist before the two calls, since it is their log lines that are searched afterwards.
  log::Capture capture;
  analytics.BuildLevelUp("OilPlatform", 2);
  // Without a price the event shrinks to ProductId, as its row in the table shows, but it is still
  // sent. The log has to name the product as well.
  analytics.ShopBuy("banks_100", "GPA.1", std::nullopt);
  EXPECT_TRUE(capture.Contains("BuildLevelUp OilPlatform 2"));
  EXPECT_TRUE(capture.Contains("banks_100")) << "a purchase without price data is logged";
  // The two calls go straight to `analytics`, because ReportOf would have cleared the first event
  // before the second. The comparison also shows that logging neither replaces an event nor adds
  // one.
  EXPECT_EQ(sink.Names(), (Names{"BuildLevelUp", "ShopBuy"}));
}

}  // namespace
}  // namespace quorvale::services
