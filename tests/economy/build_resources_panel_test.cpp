/*
 * Opens a resources panel on buildings prepared by the fixture and checks what it displays, offers
 * and passes on. A test gives a building its level and resource lists, opens the panel, then
 * changes counts, electricity, profile level or time and reads the panel again without reopening
 * it. Taps leave the panel through three handlers: selections and buy requests are recorded, while
 * level-ups run through the commands object and so also touch the building, toasts, sounds and
 * analytics events. Electricity, profile and recorders are shared by the cases within a test, so
 * loops set or clear them for each case.
 */
#include "economy/build_resources_panel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/random.h"
#include "build_test_support.h"
#include "economy/build_commands.h"
#include "economy/colony_build.h"
#include "economy/garage_build.h"
#include "economy/poi_build.h"
#include "economy/power_station_build.h"
#include "economy/production_build.h"
#include "economy/storage_build.h"
#include "economy/universal_storage_build.h"
#include "platform/runtime/frame_runner.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/table_localization.h"
#include "testing/economy_recorders.h"

namespace quorvale::economy {
namespace {

using testing::BuildFixture;
using Icon = BuildResourcesPanel::LevelUpIcon;
using services::AnalyticsEvent;
using services::CommandResult;
using services::SoundId;
using Params = std::vector<std::pair<std::string, std::string>>;

// Member order matters here: members are built from top to bottom and destroyed in reverse, and
// several of them are constructed from earlier ones.
class PanelTest : public BuildFixture {
 protected:
  // The starting state lets the ordinary actions through: 3 of 10 electricity leaves some spare,
  // and profile level 5 is enough for a buy offer, while level 4 is not. Tests that need a refusal
  // change one of these values.
  PanelTest() {
    globals.electricity.SetCapacity(10);
    globals.electricity.SetCount(3);
    globals.banks.SetCount(500);
    profile.level = 5;
  }

  // The returned reference stays valid when more panels are opened, because the vector holds
  // pointers and the panel itself does not move. The buy handler captures `build` by reference, so
  // the building must still exist whenever the panel asks to buy.
  BuildResourcesPanel& Open(Build& build) {
    panels.push_back(std::make_unique<BuildResourcesPanel>(services()));
    BuildResourcesHandlers handlers;
    handlers.onSelect = [this](Resource& res) { selected.push_back(res.Name()); };
    handlers.onLevelUp = [this](LevelBuild& levelled) { return commands.LevelUp(levelled); };
    // The name is recorded before the purchase is tried, so `bought` also counts refused
    // purchases. Without `buyWithBanks` the handler reports success although nothing is paid or
    // filled.
    handlers.onBuy = [this, &build](Resource& res) {
      bought.push_back(res.Name());
      return buyWithBanks ? commands.BuyResource(build, res) : CommandResult::Done();
    };
    panels.back()->Init(build, std::move(handlers));
    return *panels.back();
  }

  // The tweens come from the same frame runner that Frame steps, so one call to Frame moves the
  // panel's animations forward too.
  BuildPanelServices services() {
    return {terms,         frames,  frames.tweens(),    globals.electricity,
            globals.banks, profile, recorded.tutorials, recorded.analytics};
  }

  // A colony building at `level` of a three-level table, its current requirements as inputs.
  template <typename T = ColonyBuild>
  std::unique_ptr<T> Colony(std::string name, int32_t level = 1) {
    auto build = Make<T>(std::move(name));
    // Rows 0, 1 and 2 hold the cost of leaving that level: 20 Stone, then 20 Stone and 5 Wood,
    // then 5 Wood. Level 3 has no row, which makes it the maximum level in the tests below.
    build->SetLevelsIOS(Table({{0, {{"Stone", 20}}}, {1, {{"Stone", 20}, {"Wood", 5}}}, {2, {{"Wood", 5}}}}));
    build->SetLevel(level);
    build->SetInResources(build->GetLevelResources(level));
    return build;
  }

  // Adds each input's full capacity, which is the exact amount wanted when the input starts empty.
  // It delivers through the building instead of setting counts, so the building itself handles the
  // delivery.
  void Fill(LevelBuild& build) {
    for (const auto& input : build.InResources()) {
      build.AddResource(*input, input->Capacity());
    }
  }

  // The clock moves before the step, so code that runs during the frame and reads the clock sees
  // the time at the end of that frame.
  void Frame(float seconds) {
    clock.AdvanceSeconds(seconds);
    frames.Step(seconds);
  }

  // Keys such as "NotEnoughElectricity" and "BuildMaxLevel" have no entry here, and the tests
  // expect the key itself as the toast text.
  platform::testing::TableLocalization terms{{{"FromDeliverResource", "Bring \"{resource}\" here"},
                                              {"ToDeliverResource", "Take {resource} away"},
                                              {"Resource/Stone", "stone"},
                                              {"UpgradeProfileLevel", "Reach level {level}"}}};
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  quorvale::testing::FixedPanelProfile profile;
  quorvale::testing::RecordedServices recorded;
  // These references point into `recorded`, so it must be declared above them to exist when they
  // are bound.
  quorvale::testing::RecordingTutorials& tutorial = recorded.tutorials;
  quorvale::testing::RecordingToasts& toasts = recorded.toasts;
  std::vector<SoundId>& sounds = recorded.sounds.played;
  std::vector<AnalyticsEvent>& events = recorded.sink.events;
  BuildCommands commands{terms, recorded.Get(), profile, globals.electricity};
  std::vector<std::string> selected;
  std::vector<std::string> bought;
  // The buy handler runs the real purchase; otherwise it only records the tap.
  bool buyWithBanks = false;
  // Declared last so that the panels are destroyed first, while the services and recorders they
  // were given still exist.
  std::vector<std::unique_ptr<BuildResourcesPanel>> panels;
};

// An unfinished requirement shows capacity minus count: with 12 of 20 delivered the text is "8".
// At 20 of 20 the done picture replaces the text and a tap no longer reaches the select handler.
TEST_F(PanelTest, RequirementsShowWhatIsMissingAndACompleteOneIgnoresTaps) {
  struct Case {
    int32_t count;
    std::string text;
    bool done;
  };
  for (const Case& c : {Case{0, "20", false}, Case{12, "8", false}, Case{19, "1", false}, Case{20, "", true}}) {
    SCOPED_TRACE(c.count);
    auto house = Colony("House", 0);
    house->InResources()[0]->SetCount(c.count);
    auto& panel = Open(*house);
    panel.SelectDefault();
    BuildResourcesItem& item = *panel.InItems()[0];
    EXPECT_TRUE(item.Visible());
    EXPECT_EQ(item.ShowsDonePicture(), c.done);
    EXPECT_EQ(item.TextVisible(), !c.done);
    if (!c.done) {
      EXPECT_EQ(item.Text(), c.text);
    }
    // Emptied here so that the size checked below counts this tap alone.
    selected.clear();
    item.OnClick();
    EXPECT_EQ(selected.size(), c.done ? 0U : 1U);
    // Drops the panel while `house` is still alive, since the building is destroyed at the end of
    // each pass.
    panels.clear();
  }
}

// The done picture appears at once, but its fill starts at 0 and grows with frame time to 1 over
// one second.
TEST_F(PanelTest, DeliveringTheLastUnitFillsTheTickOverASecond) {
  auto house = Colony("House", 0);
  auto& panel = Open(*house);
  panel.SelectDefault();
  const BuildResourcesItem& item = *panel.InItems()[0];
  house->AddResource(*house->InResources()[0], 20);
  // The list is the same, so the item is too; the delivery made the building ready.
  ASSERT_EQ(panel.InItems()[0].get(), &item);
  EXPECT_TRUE(item.ShowsDonePicture());
  EXPECT_FLOAT_EQ(item.DoneFill(), 0);
  Frame(0.5F);
  EXPECT_NEAR(item.DoneFill(), 0.5F, 0.01F);
  // The two frames add up to 1.1 seconds, a little more than the animation lasts, so this also
  // checks that the fill stops at 1.
  Frame(0.6F);
  EXPECT_FLOAT_EQ(item.DoneFill(), 1);
}

// Needs from repeated selections of one ingredient add up: 2 and then 3 with 7 in stock gives
// "7/5". Selecting with a need of 0 drops the sum and leaves the plain count, which then follows
// the stock.
TEST_F(PanelTest, AnIngredientAskedByTwoProductsShowsTheSummedNeed) {
  auto factory = Make<ProductionBuild>("Factory");
  factory->SetLevelsIOS(Table({{0, {{"Stone", 1}}}}));
  // The table only has a row for level 0, so at level 1 the factory is built and Oil is an
  // ingredient, not a construction requirement.
  factory->SetLevel(1);
  factory->SetOutResources(One(Slot("Fuel", 0, 50, false)));
  factory->SetInResources(List([&] {
    std::vector<std::unique_ptr<Resource>> slots;
    slots.push_back(Slot("Oil", 7, 50, true));
    return slots;
  }()));
  auto& panel = Open(*factory);
  // Clears the selection first, so that the expected 5 comes only from the two calls below.
  panel.DeselectAll();
  BuildResourcesItem* oil = panel.Select(R("Oil"), true, 2, false);
  ASSERT_NE(oil, nullptr);
  panel.Select(R("Oil"), true, 3, false);
  EXPECT_EQ(oil->Text(), "7/5");
  panel.Select(R("Oil"), true, 0, false);
  EXPECT_EQ(oil->Text(), "7");
  factory->InResources()[0]->SetCount(9);
  EXPECT_EQ(oil->Text(), "9");
}

// The width is 20 for the first input plus 15 for each further one: 2 inputs give 35 and 12 give
// 20 + 11 * 15 = 185. With 13 the width is 0 although the frame stays visible, while with no
// inputs the frame is hidden. The height is 23 in every case.
TEST_F(PanelTest, InputFrameWidthFollowsTheVisibleInputs) {
  struct Case {
    int inputs;
    float width;
    bool visible;
  };
  for (const Case& c :
       {Case{0, 0, false}, Case{1, 20, true}, Case{2, 35, true}, Case{12, 185, true}, Case{13, 0, true}}) {
    SCOPED_TRACE(c.inputs);
    auto build = Make<Build>("Warehouse");
    ResourceList inputs;
    for (int i = 0; i < c.inputs; ++i) {
      auto input = std::make_unique<Resource>();
      input->SetName("R" + std::to_string(i));
      input->SetInResource(true);
      inputs.push_back(std::move(input));
    }
    build->SetInResources(std::move(inputs));
    auto& panel = Open(*build);
    for (const auto& item : panel.InItems()) {
      // A plain building keeps its inputs hidden at rest, so each one is selected here to make it
      // count towards the width.
      panel.Select(*item->GetResource(), true, 1, false);
    }
    EXPECT_FLOAT_EQ(panel.InputFrame().width, c.width);
    EXPECT_EQ(panel.InputFrame().visible, c.visible);
    EXPECT_FLOAT_EQ(panel.InputFrame().height, 23);
    panels.clear();
  }
}

// The storage splits its two inputs over two rows, so the frame is 44 high but only 20 wide, the
// width of a single input.
TEST_F(PanelTest, CentralStorageFrameHasTwoRowsAndOutputRowsWrapAtFive) {
  auto storage = Make<StorageBuild>("Storage");
  ResourceList stock;
  stock.push_back(Slot("Stone", 3, 10, true));
  auto component = Slot("SimpleComponent", 1, 10, true);
  component->SetVisible(true);
  stock.push_back(std::move(component));
  storage->SetInResources(std::move(stock));
  auto& panel = Open(*storage);
  panel.SelectDefault();
  EXPECT_TRUE(panel.InputContainerVisible());
  EXPECT_TRUE(panel.StorageContainerVisible());
  EXPECT_FLOAT_EQ(panel.InputFrame().height, 44);
  EXPECT_FLOAT_EQ(panel.InputFrame().width, 20);
  EXPECT_TRUE(panel.InputFrame().storageBackground);
  EXPECT_FALSE(panel.Outputs().visible);
  EXPECT_EQ(panel.ContainerOf(*panel.InItems()[0]), BuildResourcesPanel::InContainer::Storage);

  // Four outputs fit in one row of height 20. The fifth starts a second row, which adds 22 and
  // gives 42.
  for (auto [outputs, height] : {std::pair{4, 20.0F}, std::pair{5, 42.0F}}) {
    auto deposit = Make<Build>("Deposit");
    ResourceList list;
    for (const char* name : {"Stone", "Wood", "Sand", "Oil", "Water"}) {
      // Takes names from the front of the list until the case's number of outputs is reached; the
      // cast avoids comparing a signed number with an unsigned one.
      if (static_cast<int>(list.size()) < outputs) {
        list.push_back(Slot(name, 1, 10, false));
      }
    }
    deposit->SetOutResources(std::move(list));
    EXPECT_FLOAT_EQ(Open(*deposit).Outputs().height, height) << outputs;
    // Removes only the deposit's panel, because the storage panel opened above is still in the
    // vector.
    panels.pop_back();
  }
}

// At rest a plain building shows its outputs and hides its inputs, while a colony building with
// requirements does the reverse. DeselectAll goes further than the resting display and hides the
// outputs as well.
TEST_F(PanelTest, RestingDisplayPerKind) {
  auto deposit = Make<Build>("Deposit");
  deposit->SetInResources(One(Slot("Wood", 0, 10, true)));
  deposit->SetOutResources(One(Slot("Stone", 5, 10, false)));
  auto house = Colony("House");
  auto& depositPanel = Open(*deposit);
  auto& housePanel = Open(*house);
  depositPanel.SelectDefault();
  housePanel.SelectDefault();
  EXPECT_FALSE(depositPanel.InItems()[0]->Visible());
  EXPECT_TRUE(depositPanel.OutItems()[0]->Visible());
  EXPECT_TRUE(housePanel.InItems()[0]->Visible());
  EXPECT_FALSE(housePanel.Outputs().visible);
  depositPanel.DeselectAll();
  EXPECT_FALSE(depositPanel.OutItems()[0]->Visible());
}

TEST_F(PanelTest, LevelUpIconPerKindAndState) {
  struct Case {
    std::string what;
    // A function rather than a finished building, so that each building is made after its case's
    // electricity has been set.
    std::function<std::unique_ptr<LevelBuild>()> make;
    int32_t electricity;
    Icon icon;
    bool visible;
  };
  // The harvest quest flag is set before the panel opens, and the garage icon then wins even with
  // all 10 electricity in use, where a house would show the lightning.
  auto garage = [this] {
    auto built = Colony<GarageBuild>("Garage");
    built->SetIsHarvestQuest(true);
    return std::unique_ptr<LevelBuild>(std::move(built));
  };
  // The inner lambda copies `status` and `need`, because it runs later in the loop, when this
  // call's parameters are gone.
  auto poi = [this](PoiBuild::Status status, bool need) {
    return [this, status, need] {
      auto built = Colony<PoiBuild>("POI", 0);
      built->SetStatus(status);
      built->SetNeedLevelUp(need);
      return std::unique_ptr<LevelBuild>(std::move(built));
    };
  };
  const std::vector<Case> cases = {
      {"spare electricity", [this] { return Colony("House"); }, 3, Icon::LevelUp, false},
      {"no spare electricity", [this] { return Colony("House"); }, 10, Icon::Lightning, false},
      {"power station", [this] { return Colony<PowerStationBuild>("PowerStation"); }, 10, Icon::LevelUp, false},
      {"garage choosing a vehicle", garage, 10, Icon::Garage, false},
      {"maximum level", [this] { return Colony("House", 3); }, 3, Icon::MaxLevel, true},
      {"poi before start", poi(PoiBuild::Status::BeforeStart, false), 3, Icon::PoiQuestion, true},
      {"poi ready", poi(PoiBuild::Status::Started, true), 3, Icon::PoiStar, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    globals.electricity.SetCount(c.electricity);
    auto build = c.make();
    auto& panel = Open(*build);
    // Placing a building always ends in the resting display.
    panel.SelectDefault();
    EXPECT_EQ(panel.Button().icon, c.icon);
    EXPECT_EQ(panel.Button().visible, c.visible);
    // Among these cases only the maximum level icon uses its own button size and stands still.
    const bool max = c.icon == Icon::MaxLevel;
    EXPECT_EQ(panel.Button().size, max ? BuildResourcesPanel::BUTTON_SIZE_MAX_LEVEL : BuildResourcesPanel::BUTTON_SIZE);
    EXPECT_EQ(panel.Button().animated, !max);
    panels.clear();
  }
}

// Once all inputs are filled the level-up button takes the place of the input frame. The open
// panel then follows both the electricity count and its capacity.
TEST_F(PanelTest, ReadyBuildingShowsTheButtonAndTheLightningFollowsElectricity) {
  auto house = Colony("House");
  auto& panel = Open(*house);
  panel.SelectDefault();
  EXPECT_TRUE(panel.InputFrame().visible);
  Fill(*house);
  EXPECT_TRUE(panel.Button().visible);
  EXPECT_FALSE(panel.InputFrame().visible);
  EXPECT_EQ(panel.Button().icon, Icon::LevelUp);
  // A count equal to the capacity already means nothing is spare. Raising the capacity to 12 below
  // leaves 2 spare and brings the level-up icon back.
  globals.electricity.SetCount(10);
  EXPECT_EQ(panel.Button().icon, Icon::Lightning);
  // A power station's level-up raises the capacity.
  globals.electricity.SetCapacity(12);
  EXPECT_EQ(panel.Button().icon, Icon::LevelUp);
}

TEST_F(PanelTest, ExplorationLabIsLockedUntilTheProfileLevelArrives) {
  // Each pair is a profile level and the lab level it allows. A lab at level 1 needs an entry for
  // 2, and both 6 and 8 have one; the lock shows "6", so the lowest matching profile level counts.
  profile.explorationLabLevels = {{4, 1}, {6, 2}, {8, 2}};
  auto lab = Colony("ExplorationLab", 1);
  auto& panel = Open(*lab);
  EXPECT_EQ(panel.Button().icon, Icon::Lock);
  EXPECT_TRUE(panel.Button().lockTextVisible);
  EXPECT_EQ(panel.Button().lockText, "6");
  EXPECT_FALSE(panel.Button().animated);

  // All resources are delivered before the tap, so the lock is the only thing left that can refuse
  // the level-up.
  Fill(*lab);
  panel.LevelUpClick();
  EXPECT_EQ(lab->Level(), 1);
  ASSERT_EQ(toasts.shown.size(), 1U);
  EXPECT_EQ(toasts.shown[0].text, "Reach level 6");
  EXPECT_EQ(sounds, std::vector<SoundId>{SoundId::Notification});

  // The profile level changes while the panel is open, and the lock gives way without opening the
  // panel again.
  profile.SetLevel(6);
  EXPECT_EQ(panel.Button().icon, Icon::Exploration);
  EXPECT_FALSE(panel.Button().lockTextVisible);
  panel.LevelUpClick();
  EXPECT_EQ(lab->Level(), 2);
  EXPECT_EQ(sounds.back(), SoundId::OpenTerritory);
}

// Goes through the refusals one at a time on a filled house: an active tutorial, then no spare
// electricity, and at the end the maximum level. The house gains a level only in between, when
// nothing stands in the way.
TEST_F(PanelTest, LevelUpRequestsAreCheckedBeforeTheBuildingLevels) {
  auto house = Colony("House");
  auto& panel = Open(*house);
  Fill(*house);

  tutorial.active = true;
  panel.LevelUpClick();
  EXPECT_EQ(house->Level(), 1);
  tutorial.active = false;

  globals.electricity.SetCount(10);
  panel.LevelUpClick();
  EXPECT_EQ(house->Level(), 1);
  // Compares the whole event list, so it also shows that the press during the tutorial sent no
  // event.
  EXPECT_EQ(events, (std::vector<AnalyticsEvent>{{"BuildLevelUpNotEnoughtElectricity", {{"Electricity", "10"}}}}));
  EXPECT_EQ(toasts.shown.back().text, "NotEnoughElectricity");

  globals.electricity.SetCount(3);
  panel.LevelUpClick();
  EXPECT_EQ(house->Level(), 2);
  // The button is hidden again because the house now collects the 5 Wood of row 2, and none has
  // been delivered yet.
  EXPECT_FALSE(panel.Button().visible);
  EXPECT_EQ(sounds.back(), SoundId::BuildUpgrade);

  // The inputs now belong to level 2, so they must be filled again before the next press can
  // succeed.
  Fill(*house);
  panel.LevelUpClick();
  EXPECT_EQ(house->Level(), 3);
  panel.LevelUpClick();
  EXPECT_EQ(toasts.shown.back().text, "BuildMaxLevel");
  EXPECT_FLOAT_EQ(toasts.shown.back().seconds, 2);
}

// The first press on a filled garage starts the choice of a vehicle and leaves the level at 1.
// Only after a vehicle is chosen and its ingredients are delivered does a press hand it over and
// raise the level.
TEST_F(PanelTest, GarageHandsOverOnlyAChosenVehicleAndNeedsNoSpareElectricityForIt) {
  auto garage = Colony<GarageBuild>("Garage", 1);
  auto& panel = Open(*garage);
  std::vector<std::pair<ResourceType, int>> handed;
  auto handedOver = garage->HarvestAdded.Connect([&](ResourceType type, int tier) { handed.emplace_back(type, tier); });
  std::vector<int> levelUps;
  auto levelled = garage->OnLevelUp.Connect([&](int level) { levelUps.push_back(level); });

  Fill(*garage);
  panel.LevelUpClick();
  ASSERT_TRUE(garage->IsHarvestQuest());
  // Nobody picked a vehicle: another tap asks again and gives nothing.
  panel.LevelUpClick();
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(garage->Level(), 1);
  // OnLevelUp fires for both presses although the level stays at 1, so a listener can't take the
  // signal as proof that the level rose.
  EXPECT_EQ(levelUps, (std::vector<int>{1, 1}));
  EXPECT_TRUE(garage->IsHarvestQuest());
  EXPECT_NE(sounds.back(), SoundId::HarvestAdded);

  Random random{3};
  garage->SetHarvestQuest(HarvestChoice{ResourceType::LOOSE, {{&R("Sand"), 4}}}, 2, random);
  Fill(*garage);
  // Uses up all electricity just before the last press, to show that handing over a chosen vehicle
  // doesn't need any spare.
  globals.electricity.SetCount(10);
  panel.LevelUpClick();
  EXPECT_EQ(handed, (std::vector<std::pair<ResourceType, int>>{{ResourceType::LOOSE, 2}}));
  EXPECT_EQ(garage->Level(), 2);
  EXPECT_EQ(sounds.back(), SoundId::HarvestAdded);
}

// During construction the outputs stay hidden. The level-up turns the panel over to the product
// and hides any inputs.
TEST_F(PanelTest, FinishedConstructionShowsTheProducts) {
  auto factory = Make<ProductionBuild>("Factory");
  factory->SetLevelsIOS(Table({{0, {{"Stone", 2}}}}));
  factory->SetOutResources(One(Slot("Fuel", 0, 50, false)));
  factory->SetInResources(factory->GetLevelResources(0));
  auto& panel = Open(*factory);
  EXPECT_FALSE(panel.Outputs().visible);
  Fill(*factory);
  panel.LevelUpClick();
  EXPECT_TRUE(panel.Outputs().visible);
  ASSERT_EQ(panel.OutItems().size(), 1U);
  EXPECT_TRUE(panel.OutItems()[0]->Visible());
  // Checks whatever inputs the panel still lists after the level-up; an empty list passes as well.
  for (const auto& item : panel.InItems()) {
    EXPECT_FALSE(item->Visible()) << item->GetResource()->Name();
  }
}

// The price is the missing amount times the unit price: 8 * 2.5 = 20 with 12 of 20 delivered, and
// 4 * 2.5 = 10 once the count is 16.
TEST_F(PanelTest, BuyOfferCompletesARequirementAfterAConfirmingTap) {
  auto house = Colony("House", 0);
  Resource& stone = *house->InResources()[0];
  stone.SetBuyPrice(2.5F);
  stone.SetCount(12);
  auto& panel = Open(*house);
  panel.Select(stone, true, 0, true);
  ASSERT_TRUE(panel.Offer().visible);
  EXPECT_EQ(panel.Offer().price, 20);
  EXPECT_FLOAT_EQ(panel.Offer().height, BuildResourcesPanel::BUY_HEIGHT_REQUIREMENT);
  EXPECT_EQ(panel.Offer().confirmText, "TouchToBuyResourceConfirm");
  stone.SetCount(16);
  EXPECT_EQ(panel.Offer().price, 10);

  // The first press only asks for confirmation and reports the popup, with the price after the
  // latest count change. The buy handler runs on the second press.
  panel.BuyResource();
  EXPECT_TRUE(panel.Offer().confirm);
  EXPECT_TRUE(bought.empty());
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].name, "SpendHardPopup");
  EXPECT_EQ(events[0].params, (Params{{"Placement", "buy"},
                                      {"Item_build", "House"},
                                      {"Item_resource", "Stone"},
                                      {"Item_period", "1h"},
                                      {"Item_ingredient", "1"},
                                      {"Level", "5"},
                                      {"Value", "10"},
                                      {"Amount", "500"},
                                      {"session_id", "0"}}));
  panel.BuyResource();
  EXPECT_EQ(bought, std::vector<std::string>{"Stone"});

  panel.HideBuyPanel();
  // With the offer hidden there is nothing to buy, so this press must not reach the handler.
  panel.BuyResource();
  EXPECT_EQ(bought.size(), 1U);
}

// Here 12 of 20 Stone are present, so the price is 8 * 2.5 = 20. With 19 banks the purchase is
// refused as 1 short and changes nothing. When nothing is missing it succeeds at price 0, even
// without banks.
TEST_F(PanelTest, BuyingARequirementPaysItsPriceFillsItAndReportsTheSpending) {
  struct Case {
    std::string what;
    int32_t banks;
    int32_t count;
    int32_t banksAfter;
    int32_t countAfter;
    CommandResult result;
  };
  const std::vector<Case> cases = {
      {"enough", 100, 12, 80, 20, CommandResult::Done()},
      {"one short", 19, 12, 19, 12, CommandResult::Refused("NotEnoughBanks", {{"Banks", 1}})},
      {"nothing missing", 0, 20, 0, 20, CommandResult::Done()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto house = Colony("House", 0);
    Resource& stone = *house->InResources()[0];
    stone.SetBuyPrice(2.5F);
    stone.SetCount(c.count);
    // Purchases are paid from this recorder's balance, not from `globals.banks`, which supplies
    // the amount in the popup event.
    recorded.hardCurrency.banks = c.banks;
    events.clear();
    const CommandResult result = commands.BuyResource(*house, stone);
    EXPECT_EQ(result.done, c.result.done);
    EXPECT_EQ(result.reason, c.result.reason);
    EXPECT_EQ(result.missing, c.result.missing);
    EXPECT_EQ(recorded.hardCurrency.banks, c.banksAfter);
    EXPECT_EQ(stone.Count(), c.countAfter);
    if (!c.result.done) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    // Worked out from the two balances, 100 - 80 = 20. For the case with nothing missing it is
    // "0", as a purchase at no cost is still reported.
    const std::string price = std::to_string(c.banks - c.banksAfter);
    EXPECT_EQ(events, (std::vector<AnalyticsEvent>{{"SpendHard",
                                                    {{"Placement", "buy"},
                                                     {"Item_build", "House"},
                                                     {"Item_resource", "Stone"},
                                                     {"Level", "5"},
                                                     {"Value", price},
                                                     {"Amount", std::to_string(c.banksAfter)},
                                                     {"session_id", "0"}}}}));
  }

  // Through the panel: a refused purchase keeps the offer, a paid one closes it.
  buyWithBanks = true;
  auto house = Colony("House", 0);
  Resource& stone = *house->InResources()[0];
  stone.SetBuyPrice(2.5F);
  auto& panel = Open(*house);
  panel.Select(stone, true, 0, true);
  // Resets the whole recorder, so the payment and refusal checks below don't include those made in
  // the loop above.
  recorded.hardCurrency = {};
  recorded.hardCurrency.banks = 10;
  // The stone is empty, so the price is 20 * 2.5 = 50. The first press confirms, and the second is
  // refused because only 10 banks are there.
  panel.BuyResource();
  panel.BuyResource();
  EXPECT_TRUE(panel.Offer().visible);
  EXPECT_EQ(recorded.hardCurrency.refusals, 1);
  recorded.hardCurrency.banks = 50;
  // A single press is enough now, because the refusal kept the offer in its confirmed state.
  panel.BuyResource();
  EXPECT_FALSE(panel.Offer().visible);
  EXPECT_EQ(recorded.hardCurrency.payments, std::vector<int32_t>{50});
  // Stone is the only requirement at level 0, so buying it makes the house ready to level up.
  EXPECT_TRUE(house->NeedLevelUp());
}

// The refusal lists the remaining amount for each unfinished input: 20 - 15 = 5 Stone and all 5
// Wood. The same press through the panel leaves the level alone and causes no sound or event.
TEST_F(PanelTest, ALevelUpPressOnABuildingStillCollectingIsRefusedWithWhatIsMissing) {
  auto house = Colony("House");
  house->AddResource(*house->InResources()[0], 15);
  auto& panel = Open(*house);
  const CommandResult result = commands.LevelUp(*house);
  EXPECT_FALSE(result.done);
  EXPECT_EQ(result.reason, "NotReady");
  EXPECT_EQ(result.missing, (std::vector<services::Shortfall>{{"Stone", 5}, {"Wood", 5}}));
  panel.LevelUpClick();
  EXPECT_EQ(house->Level(), 1);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(sounds.empty());
}

TEST_F(PanelTest, NoBuyOfferBelowLevelFiveDuringTheTutorialOrForOutputs) {
  struct Case {
    std::string what;
    int32_t level;
    bool tutorialActive;
  };
  for (const Case& c : {Case{"level 4", 4, false}, Case{"tutorial", 5, true}}) {
    SCOPED_TRACE(c.what);
    profile.level = c.level;
    tutorial.active = c.tutorialActive;
    auto house = Colony("House", 0);
    auto& panel = Open(*house);
    panel.Select(*house->InResources()[0], true, 0, true);
    EXPECT_FALSE(panel.Offer().visible);
    panels.clear();
  }
  // Level and tutorial go back to values that permit an offer, so the only reason left for not
  // getting one is that Stone is an output here.
  profile.level = 5;
  tutorial.active = false;
  auto deposit = Make<Build>("Deposit");
  deposit->SetOutResources(One(Slot("Stone", 5, 10, false)));
  auto& panel = Open(*deposit);
  panel.Select(R("Stone"), false, 0, true);
  EXPECT_FALSE(panel.Offer().visible);
}

// An input uses the "bring" phrase and an output the "take" phrase. Showing the title raises the
// draw order from 19 to 29, and hiding it lowers it again.
TEST_F(PanelTest, TitleLineTexts) {
  auto deposit = Make<Build>("Deposit");
  deposit->SetOutResources(One(Slot("Stone", 5, 10, false)));
  auto& panel = Open(*deposit);
  panel.ShowText(*deposit->OutResources()[0]);
  EXPECT_TRUE(panel.TitleVisible());
  EXPECT_EQ(panel.TitleText(), "Take stone away");
  EXPECT_EQ(panel.DrawOrder(), 29);
  auto input = Slot("Stone", 0, 10, true);
  panel.ShowText(*input);
  EXPECT_EQ(panel.TitleText(), "Bring \"stone\" here");
  // This slot is an output, yet "AnyResource" gets the "bring" phrase with the quoted name left
  // out. The slot is a temporary that is gone after this statement, so the title must not depend
  // on it later.
  panel.ShowText(*Slot("AnyResource", 0, 10, false));
  EXPECT_EQ(panel.TitleText(), "Bring here");
  panel.HideText();
  EXPECT_FALSE(panel.TitleVisible());
  EXPECT_EQ(panel.DrawOrder(), 19);
}

// The panel shows one "AnyResource" entry while at least one slot is free, however many are. With
// two slots it stands alone at first, then after Wood, and disappears once Sand takes the last
// slot.
TEST_F(PanelTest, UniversalStorageOffersItsFreeSlotAndRebuildsWithItsSlots) {
  auto universal = Make<UniversalStorageBuild>("UniversalStorage");
  universal->SetLevelsIOS(Table({{0, {{"Stone", 1}}}}));
  universal->SetLevel(1);
  universal->SetCurrentSlots(2);
  universal->SetSlotCapacity(std::vector<int32_t>(8, 50));
  universal->anyResource = &R("AnyResource");
  universal->InitStorageResources();
  auto& panel = Open(*universal);
  // Reads the items afresh on each call, because the panel rebuilds its list when the storage
  // gains a resource.
  auto names = [&panel] {
    std::vector<std::string> out;
    for (const auto& item : panel.OutItems()) {
      out.push_back(item->GetResource()->Name());
    }
    return out;
  };
  EXPECT_TRUE(panel.InItems().empty());
  EXPECT_EQ(names(), std::vector<std::string>{"AnyResource"});
  panel.OutItems()[0]->OnClick();
  EXPECT_EQ(selected, std::vector<std::string>{"AnyResource"});

  universal->AddResourceToStorage(R("Wood"));
  EXPECT_EQ(names(), (std::vector<std::string>{"Wood", "AnyResource"}));
  universal->AddResourceToStorage(R("Sand"));
  EXPECT_EQ(names(), (std::vector<std::string>{"Wood", "Sand"}));
  EXPECT_EQ(panel.InItems().size(), 2U);
}

// Only the output on the route changes colour, and hiding the routes removes the mark. An
// unlimited supply shows its own picture in place of the count until its end time has passed.
TEST_F(PanelTest, RouteMarksAndTheUnlimitedSupplyMark) {
  auto deposit = Make<Build>("Deposit");
  ResourceList outputs;
  outputs.push_back(Slot("Stone", 5, 10, false));
  outputs.push_back(Slot("Wood", 5, 10, false));
  deposit->SetOutResources(std::move(outputs));
  auto& panel = Open(*deposit);
  panel.SelectDefault();
  panel.ShowRoutes(R("Stone"));
  EXPECT_EQ(panel.OutItems()[0]->TextColor(), BuildResourcesItem::ROUTE_COLOR);
  EXPECT_EQ(panel.OutItems()[1]->TextColor(), BuildResourcesItem::WHITE);
  panel.HideRoutes();
  EXPECT_FALSE(panel.OutItems()[0]->HasRoute());

  Resource& stone = *deposit->OutResources()[0];
  // The supply ends 2 seconds from now: after the first frame 1 second has passed and the mark
  // stays, after the second 2.5 have passed and the count "5" returns.
  stone.SetInfinityDate(kNow + 2);
  const BuildResourcesItem& item = *panel.OutItems()[0];
  EXPECT_TRUE(item.IsImageInf());
  EXPECT_FALSE(item.TextVisible());
  Frame(1);
  EXPECT_TRUE(item.IsImageInf());
  Frame(1.5F);
  EXPECT_FALSE(item.IsImageInf());
  EXPECT_EQ(item.Text(), "5");
}

TEST_F(PanelTest, PulseScalesThePictureUntilTheItemIsReselected) {
  auto deposit = Make<Build>("Deposit");
  deposit->SetOutResources(One(Slot("Stone", 5, 10, false)));
  auto& panel = Open(*deposit);
  BuildResourcesItem* item = panel.Select(R("Stone"), false, 0, true);
  ASSERT_NE(item, nullptr);
  Frame(0.25F);
  EXPECT_NEAR(item->Scale(), 1.2F, 0.01F);
  // One second further on the picture has the same scale as before, so the pulse is still active
  // after its first second.
  Frame(1.0F);
  EXPECT_NEAR(item->Scale(), 1.2F, 0.01F);
  // Selecting the same output with the last argument false ends the pulse and puts the scale back
  // to exactly 1, wherever in the pulse the picture was.
  panel.Select(R("Stone"), false, 0, false);
  EXPECT_FLOAT_EQ(item->Scale(), 1);
  EXPECT_FALSE(item->Pulse());
}

}  // namespace
}  // namespace quorvale::economy
