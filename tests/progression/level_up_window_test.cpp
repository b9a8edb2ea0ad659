/*
 * Exercises the LevelUpWindow over a real menu, window queue, input gate and frame runner, with
 * recorders for sounds, toasts, events and resource selection. The building handed to the window
 * picks the page: an asking garage gets the choice of vehicle kind and then tier, others the
 * level-up page. Closing pays experience, gives input back and lets the queue go on, except where
 * a garage or an open profile window changes that. The sliding panels and the turning star advance
 * as a test steps the frames.
 */
#include "progression/level_up_window.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/random.h"
#include "economy/build_controller.h"
#include "economy/build_resources_panel_collaborators.h"
#include "economy/build_test_support.h"
#include "economy/colony_build.h"
#include "economy/garage_build.h"
#include "economy/house_build.h"
#include "economy/power_station_build.h"
#include "economy/production_build.h"
#include "economy/research_center_build.h"
#include "platform/runtime/frame_runner.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/scripted_input.h"
#include "platform/testing/table_localization.h"
#include "progression/profile.h"
#include "roads/input_controller.h"
#include "routes/harvest_choose_item.h"
#include "shell/hide_menu_ui.h"
#include "shell/window_manager.h"
#include "testing/economy_recorders.h"
#include "testing/recording_services.h"

namespace quorvale::progression {
namespace {

using economy::BuildController;
using economy::ResourceType;
using services::SoundId;
using ::testing::ElementsAre;
using Page = LevelUpWindow::Page;
using Params = std::vector<std::pair<std::string, std::string>>;

struct NoBuildings final : shell::MenuBuildings {
  std::optional<int32_t> GarageLevel() const override { return std::nullopt; }
  std::optional<int32_t> ExplorationLabLevel() const override { return std::nullopt; }
};

struct LevelOne final : economy::PanelProfile {
  int32_t Level() const override { return 1; }
  int32_t ExplorationLabUnlockLevel(int32_t) const override { return 0; }
};

// A window that only records that the queue reached it.
struct NextWindow final : shell::Window {
  void Show() override { ++shown; }
  int shown = 0;
};

// The window with everything it talks to: the real menu, window queue and input gate on a frame runner, a small
// resource catalogue, four vehicle kinds of three tiers (the second and third locked) and the player's vehicles.
class LevelUpWindowTest : public economy::testing::BuildFixture {
 protected:
  LevelUpWindowTest() {
    globals.electricity.SetSprite("electricity.svg");
    globals.people.SetSprite("people.svg");
    globals.banks.SetSprite("banks.svg");
    // Order counts: harvests[0] is the liquid kind, which Own() clones, so the kinds come before
    // the vehicles, and Wire() follows once both lists are filled. The player ends up with two
    // liquid vehicles, of tiers 1 and 2, and one solid of tier 1.
    AddKind("Liquid", ResourceType::LIQUID, 1);
    AddKind("Solid", ResourceType::SOLID, 1);
    AddKind("All", ResourceType::ALL, 2);
    AddKind("LiquidAuto", ResourceType::LIQUID, 0);
    AddKind("Loose", ResourceType::LOOSE, 1);
    Own(ResourceType::LIQUID, 1);
    Own(ResourceType::LIQUID, 2);
    Own(ResourceType::SOLID, 1);
    window.Wire({harvests, owned, menu});
  }

  void AddKind(const std::string& name, ResourceType type, int32_t colonists) {
    auto kind = std::make_unique<routes::Harvest>();
    kind->SetName(name);
    kind->SetTitle("Harvest/" + name);
    kind->SetType(type);
    kind->SetColonists(colonists);
    auto tiers = std::make_shared<std::vector<routes::HarvestTier>>();
    for (int32_t tier = 1; tier <= 3; ++tier) {
      routes::HarvestTier record;
      record.Name = name + std::to_string(tier);
      record.Enabled = tier == 1;
      // Tier 1 is open from level 1; the others ask for 5 * (tier - 1), so 5 and 10.
      record.ProfileLevel = tier == 1 ? 1 : 5 * (tier - 1);
      record.Sprite = name + "-" + std::to_string(tier) + ".png";
      record.PriceResources = {catalogue->Get("Stone"), catalogue->Get("Wood")};
      // Counts pair with PriceResources by position: tier 2 costs 20 Stone and 2 Wood.
      record.PriceCounts = {10 * tier, tier};
      tiers->push_back(std::move(record));
    }
    kind->SetTiers(std::move(tiers));
    harvests.push_back(std::move(kind));
  }
  void Own(ResourceType type, int32_t tier) {
    // Every vehicle is cloned from the liquid kind and then given its own type and tier, so the
    // counts the window shows must come from those two fields and not from the kind cloned.
    auto vehicle = harvests[0]->Clone(nullptr);
    vehicle->SetType(type);
    vehicle->SetTier(tier);
    owned.push_back(std::move(vehicle));
  }

  template <typename T>
  std::unique_ptr<T> Placed(std::string name, int32_t level) {
    auto build = Make<T>(std::move(name));
    build->SetTitle("Build/" + build->Name());
    build->SetPosition({4, 6, 0}, {4.0F, 4.5F, 0.0F});
    build->SetLevel(level);
    return build;
  }

  void Show(economy::Build& build) {
    // SetBuild() comes first, since the building decides which page Open() shows.
    window.SetBuild(&build);
    window.Open();
  }
  // These flags bring up the choice page; a garage made by Placed() alone gets the level-up page.
  std::unique_ptr<economy::GarageBuild> AskingGarage(int32_t level) {
    auto garage = Placed<economy::GarageBuild>("Garage", level);
    garage->SetNeedLevelUp(true);
    garage->SetIsHarvestQuest(true);
    return garage;
  }
  std::vector<std::string> Events() const { return services.sink.Names(); }

  // Keys missing from the table come back unchanged, which is why expected texts read
  // Build/Refinery or ChooseHarvestType.
  platform::testing::TableLocalization terms{{{"level", "level"}, {"LvlRequires", "for level {level}"}}};
  platform::testing::FakeCamera camera;
  platform::testing::ScriptedInput input;
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  roads::InputController inputController{input, camera, frames};
  LevelOne menuProfile;
  NoBuildings menuBuildings;
  shell::HideMenuUi menu{{menuProfile, menuBuildings, inputController, frames, frames.tweens(), nullptr}};
  shell::WindowManager windows;
  quorvale::testing::RecordingResourceSelection selection;
  Profile profile;
  quorvale::testing::RecordedServices services;
  Random random{7};
  routes::HarvestList harvests;
  routes::HarvestList owned;
  // Read through the lambda whenever the window asks, so a test can change it after construction.
  bool profileWindowOpen = false;
  // Declared last so that it is destroyed first, before the camera, queue, menu and services it
  // was given.
  LevelUpWindow window{{terms, camera, frames.tweens()},
                       {windows, inputController, selection, profile, services.Get(), *catalogue, globals.banks, random,
                        [this] { return profileWindowOpen; }}};
};

TEST_F(LevelUpWindowTest, DescribesWhatEachKindOfLevelUpBrought) {
  struct Case {
    const char* what;
    std::unique_ptr<economy::LevelBuild> build;
    bool visible;
    std::string text;
    std::string sprite;
  };
  auto station = Placed<economy::PowerStationBuild>("PowerStation", 2);
  station->SetLevelUpResourceIncrease(3);
  auto house = Placed<economy::HouseBuild>("House", 3);
  house->SetLevelUpResourceIncrease(2);
  // A rule by name comes after the rule by kind and overwrites its text.
  auto centralHouse = Placed<economy::HouseBuild>(std::string(BuildController::NAME_CENTRAL_CONTROL), 2);
  centralHouse->SetLevelUpResourceIncrease(4);
  // A set vehicle type and tier is what separates this garage from the one just built: its sprite
  // is that of Solid tier 2, while the plain one has neither text nor sprite.
  auto handedOver = Placed<economy::GarageBuild>("Garage", 3);
  handedOver->SetHarvestType(ResourceType::SOLID);
  handedOver->SetHarvestTier(2);
  auto research = Placed<economy::ResearchCenterBuild>(std::string(BuildController::NAME_RESEARCH_CENTER), 3);
  // At level 3 the level just left is 2, so entry {2, 40} gives +40, not the 90 of the level
  // reached.
  research->SetLevelBanks({{1, 5}, {2, 40}, {3, 90}});

  std::vector<Case> cases;
  cases.push_back({"power station", std::move(station), true, "+3", "electricity.svg"});
  cases.push_back({"house", std::move(house), true, "+2", "people.svg"});
  cases.push_back({"house named as the central control", std::move(centralHouse), true, "NewBuildAdded", "people.svg"});
  cases.push_back({"garage that handed a vehicle over", std::move(handedOver), true, "HarvestTaken", "Solid-2.png"});
  cases.push_back({"garage built", Placed<economy::GarageBuild>("Garage", 1), true, "", ""});
  cases.push_back({"research centre: the Banks of the level it left", std::move(research), true, "+40", "banks.svg"});
  cases.push_back({"exploration lab",
                   Placed<economy::ColonyBuild>(std::string(BuildController::NAME_EXPLORATION_LAB), 2), true,
                   "YouOpenNewTerritory", ""});
  // The only case where the description is hidden; elsewhere in the list it is visible even with
  // an empty text.
  cases.push_back({"storage level", Placed<economy::LevelBuild>(std::string(BuildController::NAME_STORAGE_LEVEL), 2),
                   false, "", ""});
  cases.push_back({"plain levelled building", Placed<economy::LevelBuild>("OilPlatform", 1), true, "", ""});

  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(*c.build);
    ASSERT_TRUE(window.Active());
    EXPECT_EQ(window.CurrentPage(), Page::LevelUp);
    EXPECT_EQ(window.TitleText(), "Build/" + c.build->Name());
    // A building at level 1 therefore reads "0 level" before and "1 level" after.
    EXPECT_EQ(window.PreviousLevelText(), std::to_string(c.build->Level() - 1) + " level");
    EXPECT_EQ(window.NewLevelText(), std::to_string(c.build->Level()) + " level");
    EXPECT_EQ(window.DescriptionVisible(), c.visible);
    EXPECT_EQ(window.DescriptionText(), c.text);
    EXPECT_EQ(window.DescriptionSprite(), c.sprite);
    window.Close();
  }
}

TEST_F(LevelUpWindowTest, ListsTheNextLevelsRequirementsOrWhatAProductionBuildingNowMakes) {
  auto lab = Placed<economy::ColonyBuild>("Lab", 1);
  lab->SetLevelsIOS(Table({{1, {{"Stone", 5}, {"Wood", 3}}}, {2, {{"Sand", 9}}}}));
  // Inputs are the row of the present level: the window asks for 5 Stone and 3 Wood to reach level
  // 2, while the Sand of row 2 stays out.
  lab->SetInResources(lab->GetLevelResources(1));
  Show(*lab);
  EXPECT_TRUE(window.RequirementVisible());
  EXPECT_EQ(window.RequirementText(), "for level 2");
  EXPECT_EQ(window.Requirements(), (std::vector<LevelUpResourceItem>{{"Stone", "", 5}, {"Wood", "", 3}}));
  EXPECT_TRUE(window.LevelArrowVisible());
  EXPECT_TRUE(window.NewResources().empty());
  window.Close();

  // No inputs: nothing is asked of the next level, whatever the table says.
  lab->SetInResources({});
  Show(*lab);
  EXPECT_FALSE(window.RequirementVisible());
  EXPECT_TRUE(window.Requirements().empty());
  window.Close();

  auto refinery = Placed<economy::ProductionBuild>("Refinery", 1);
  // The table has a row here too, so the hidden requirement follows from the building's kind and
  // not from missing data.
  refinery->SetLevelsIOS(Table({{1, {{"Stone", 5}}}}));
  refinery->SetInResources(One(Slot("Oil", 0, 10, true)));
  // A function called on the spot builds the list, because the move-only pointers cannot be copied
  // out of a braced initialiser list.
  refinery->SetOutResources(List([&] {
    std::vector<std::unique_ptr<economy::Resource>> outputs;
    outputs.push_back(Slot("Fuel", 0, 10, false));
    outputs.push_back(Slot("Glass", 0, 10, false));
    return outputs;
  }()));
  Show(*refinery);
  EXPECT_EQ(window.TitleText(), "Build/Refinery");
  EXPECT_FALSE(window.LevelArrowVisible());
  EXPECT_FALSE(window.DescriptionVisible());
  EXPECT_FALSE(window.RequirementVisible()) << "its inputs are ingredients, not requirements";
  EXPECT_EQ(window.NewResourceText(), "AvailibleNewResource");
  EXPECT_EQ(window.NewResources(), (std::vector<LevelUpResourceItem>{{"Fuel", "", 0}, {"Glass", "", 0}}));
}

TEST_F(LevelUpWindowTest, ShowingTakesTheMapAwayAndPutsTheCameraOnTheBuilding) {
  camera.SetOrthographicSize(9.0F);
  auto refinery = Placed<economy::ProductionBuild>(std::string(BuildController::NAME_OIL_REFINING), 1);
  Show(*refinery);
  EXPECT_FALSE(inputController.Enabled());
  EXPECT_TRUE(menu.IsActive());
  EXPECT_EQ(selection.hideAllCalls, 1);
  EXPECT_EQ(camera.OrthographicSize(), LevelUpWindow::DEFAULT_ORTHO_SIZE) << "the refinery is shown whole";
  EXPECT_EQ(window.CurOrthoSize(), LevelUpWindow::DEFAULT_ORTHO_SIZE);
  ASSERT_FALSE(camera.panTargets.empty());
  // Indices 0 and 1 are x and y of the second position given in Placed(), 4.0 and 4.5, not the 6
  // of the first.
  EXPECT_EQ(camera.panTargets.back()[0], 4.0F);
  EXPECT_EQ(camera.panTargets.back()[1], 4.5F);
  ASSERT_TRUE(window.Effect().has_value());
  EXPECT_EQ(window.Effect()->build, refinery.get());
  EXPECT_TRUE(window.Effect()->loop);
  EXPECT_EQ(Events(), (std::vector<std::string>{"BuildLevelUp"}));
  EXPECT_EQ(services.sink.events.back().params, (Params{{"Build", "OilRefining"}, {"Level", "1"}}));

  // The panels come in from beyond the edges and settle; the star keeps turning while the window shows.
  EXPECT_EQ(window.TopOffset(), LevelUpWindow::PANEL_SLIDE);
  EXPECT_EQ(window.BottomOffset(), -LevelUpWindow::PANEL_SLIDE);
  // Half the slide: the offset must be strictly between start and rest, whatever easing is used.
  frames.Step(LevelUpWindow::PANEL_SLIDE_SECONDS * 0.5F);
  EXPECT_GT(window.TopOffset(), 0.0F);
  EXPECT_LT(window.TopOffset(), LevelUpWindow::PANEL_SLIDE);
  // Three effect lengths are enough for the panels to settle, and a looping star has to outlast
  // them.
  frames.Step(LevelUpWindow::EFFECT_SECONDS * 3.0F);
  EXPECT_EQ(window.TopOffset(), 0.0F);
  EXPECT_EQ(window.BottomOffset(), 0.0F);
  EXPECT_TRUE(window.Effect().has_value());
  window.Close();

  // The lab's level-up opens a territory far away: the camera stays where the player left it.
  camera.SetOrthographicSize(7.0F);
  // The earlier showing already panned, so the lab is judged by the count staying the same and not
  // by an empty list.
  const std::size_t pans = camera.panTargets.size();
  auto lab = Placed<economy::ColonyBuild>(std::string(BuildController::NAME_EXPLORATION_LAB), 2);
  Show(*lab);
  EXPECT_EQ(camera.panTargets.size(), pans);
  EXPECT_EQ(camera.OrthographicSize(), 7.0F);
  EXPECT_EQ(window.CurOrthoSize(), 7.0F);
}

TEST_F(LevelUpWindowTest, ClosingPaysTheExperienceOnceAndGivesTheMapBack) {
  auto lab = Placed<economy::ColonyBuild>("Lab", 2);
  NextWindow next;
  Show(*lab);
  // Opened while the first window shows, so it waits in the queue; its count becomes 1 when
  // Close() lets the queue go on.
  windows.Open(next);
  std::vector<std::string> closed;
  Connection onLevelUp = window.OnLevelUp.Connect([&closed](economy::Build& build) { closed.push_back(build.Name()); });
  frames.Step(1.0F);

  window.Close();
  EXPECT_FALSE(window.Active());
  EXPECT_EQ(window.CurrentPage(), Page::None);
  EXPECT_EQ(profile.Experience(), LevelUpWindow::LEVEL_UP_EXPERIENCE);
  EXPECT_THAT(closed, ElementsAre("Lab"));
  EXPECT_FALSE(window.Effect().has_value());
  EXPECT_TRUE(inputController.Enabled());
  EXPECT_FALSE(menu.IsActive());
  EXPECT_EQ(selection.selectDefaultCalls, 1);
  EXPECT_EQ(services.sounds.Count(SoundId::Cancel), 1);
  EXPECT_EQ(next.shown, 1) << "the queue moved on";

  // A second close, by a tap or the button, changes nothing.
  window.Close();
  // Both ways out must do nothing on a closed window: a repeat would pay the experience, fire
  // OnLevelUp and sound again.
  window.Hide();
  EXPECT_EQ(profile.Experience(), LevelUpWindow::LEVEL_UP_EXPERIENCE);
  EXPECT_EQ(closed.size(), 1U);
  EXPECT_EQ(services.sounds.Count(SoundId::Cancel), 1);
}

TEST_F(LevelUpWindowTest, AProfileLevelUpWindowKeepsTheMenuAwayAndStillGetsItsTurn) {
  auto lab = Placed<economy::ColonyBuild>("Lab", 2);
  NextWindow profileWindow;
  Show(*lab);
  windows.Open(profileWindow);
  // Set before Hide(), because the window asks at closing time whether the profile's window is
  // open. When it is, input, menu and selection stay as they were, but the experience is paid and
  // the queue moves on.
  profileWindowOpen = true;
  // A tap closes the window: no cancel sound.
  window.Hide();
  EXPECT_EQ(profile.Experience(), LevelUpWindow::LEVEL_UP_EXPERIENCE);
  EXPECT_TRUE(menu.IsActive());
  EXPECT_TRUE(menu.IgnoreClick());
  EXPECT_FALSE(inputController.Enabled()) << "the profile's window gives input back when it closes";
  EXPECT_EQ(selection.selectDefaultCalls, 0);
  EXPECT_EQ(services.sounds.Count(SoundId::Cancel), 0);
  EXPECT_EQ(profileWindow.shown, 1);
}

TEST_F(LevelUpWindowTest, AGarageAskingForATypeListsTheKindsItMayBuild) {
  // At level 1 a garage may take only the liquid kind; at level 2 the other two open up as well.
  for (const int32_t level : {1, 2}) {
    SCOPED_TRACE(level);
    // Events pile up across the two rounds, so the comparison needs an empty list.
    services.sink.events.clear();
    auto garage = AskingGarage(level);
    Show(*garage);
    EXPECT_EQ(window.CurrentPage(), Page::HarvestChoose);
    EXPECT_EQ(window.TitleText(), "ChooseHarvestType");
    EXPECT_FALSE(window.DescriptionVisible());
    EXPECT_EQ(Events(), (std::vector<std::string>{"HarvestSelectOpen"})) << "no level-up is told";

    // Neither the universal vehicle nor the driverless tanker; the tanker's count takes in every liquid vehicle.
    std::vector<std::string> titles;
    std::vector<std::string> counts;
    std::vector<bool> inactive;
    for (const auto& item : window.VehicleItems()) {
      titles.push_back(item->TitleText());
      counts.push_back(item->CountText());
      inactive.push_back(item->Inactive());
    }
    EXPECT_THAT(titles, ElementsAre("Harvest/Liquid", "Harvest/Solid", "Harvest/Loose"));
    EXPECT_THAT(counts, ElementsAre("2", "1", "0"));
    EXPECT_THAT(inactive, ElementsAre(false, level == 1, level == 1));

    // Solid is inactive at level 1, so the click leaves the page as it is; at level 2 it leads to
    // the tiers. Back() then returns from the tiers, and on the first page it changes nothing.
    window.ClickVehicle(1);
    EXPECT_EQ(window.CurrentPage(), level == 1 ? Page::HarvestChoose : Page::HarvestTierChoose);
    window.Back();
    EXPECT_EQ(window.CurrentPage(), Page::HarvestChoose);
    window.Close();
  }
}

TEST_F(LevelUpWindowTest, ChoosingATierSetsTheGaragesVehicleAndClosesWithoutExperience) {
  auto garage = AskingGarage(2);
  Show(*garage);
  services.sink.events.clear();
  std::vector<std::string> closed;
  Connection onLevelUp = window.OnLevelUp.Connect([&closed](economy::Build& build) { closed.push_back(build.Name()); });

  window.ClickVehicle(0);
  ASSERT_EQ(window.CurrentPage(), Page::HarvestTierChoose);
  EXPECT_EQ(window.TierHarvest(), harvests[0].get());
  EXPECT_EQ(services.sounds.Count(SoundId::Click), 1);
  std::vector<std::string> counts;
  for (const auto& item : window.TierItems()) {
    counts.push_back(item->CountText());
  }
  EXPECT_THAT(counts, ElementsAre("1", "1", "0")) << "liquid vehicles by tier";

  // A locked tier says which profile level unlocks it and leaves the choice open.
  window.ClickTier(1);
  // Index 1 is tier 2, disabled and due at profile level 5: a toast appears and neither window nor
  // garage moves on.
  EXPECT_TRUE(window.Active());
  EXPECT_EQ(services.toasts.shown.size(), 1U);
  EXPECT_TRUE(garage->AwaitsHarvestChoice());

  window.ClickTier(0);
  EXPECT_FALSE(window.Active());
  // The quest flag survives the choice, while NeedLevelUp() is cleared; AwaitsHarvestChoice() is
  // what tells an answered garage from an asking one.
  EXPECT_TRUE(garage->IsHarvestQuest());
  EXPECT_FALSE(garage->AwaitsHarvestChoice());
  EXPECT_FALSE(garage->NeedLevelUp());
  EXPECT_EQ(garage->HarvestType(), ResourceType::LIQUID);
  EXPECT_EQ(garage->HarvestTier(), 1);
  EXPECT_EQ(economy::testing::Names(garage->InResources()), (std::vector<std::string>{"Stone", "Wood"}));
  // The chosen tier's price becomes the garage's inputs: 10 * 1 Stone, with that count as
  // capacity.
  EXPECT_EQ(garage->InResources()[0]->Capacity(), 10);
  EXPECT_EQ(profile.Experience(), 0) << "the garage gained no level";
  EXPECT_THAT(closed, ElementsAre("Garage"));
  EXPECT_EQ(services.sounds.Count(SoundId::Click), 2);
  EXPECT_EQ(services.sounds.Count(SoundId::Cancel), 0);
  ASSERT_EQ(Events(), (std::vector<std::string>{"HarvestChoose"}));
  EXPECT_EQ(services.sink.events.back().params, (Params{{"Harvest", "Liquid"}, {"Tier", "1"}}));
  EXPECT_TRUE(inputController.Enabled());
}

TEST_F(LevelUpWindowTest, AGarageClosedBeforeAChoiceAsksAgainAndGivesNoExperience) {
  auto garage = AskingGarage(1);
  int asked = 0;
  // Connected after AskingGarage() has raised the flag, so the count takes in only what happens
  // from here on.
  Connection onNeed = garage->OnNeedLevelUp.Connect([&asked] { ++asked; });
  Show(*garage);
  window.Close();
  EXPECT_EQ(profile.Experience(), 0);
  // Closing without a choice takes the quest flag back but keeps NeedLevelUp(), the pair of states
  // from which the garage can ask again.
  EXPECT_FALSE(garage->IsHarvestQuest());
  EXPECT_TRUE(garage->NeedLevelUp());
  EXPECT_EQ(asked, 1) << "its panel offers the level-up again";
}

TEST_F(LevelUpWindowTest, ARewardsStarPlaysOnceWithoutTheWindow) {
  auto poi = Placed<economy::LevelBuild>("POI", 1);
  // Passing false means play once. The star needs only a building, so it runs with the window
  // closed.
  window.ShowEffect(*poi, false);
  ASSERT_TRUE(window.Effect().has_value());
  EXPECT_FALSE(window.Effect()->loop);
  EXPECT_FALSE(window.Active());
  frames.Step(LevelUpWindow::EFFECT_SECONDS * 0.5F);
  ASSERT_TRUE(window.Effect().has_value());
  EXPECT_GT(window.Effect()->phase, 0.0F);
  // One and a half lengths have now passed and the star is gone, where a looping one is still
  // there after three.
  frames.Step(LevelUpWindow::EFFECT_SECONDS);
  EXPECT_FALSE(window.Effect().has_value());
}

}  // namespace
}  // namespace quorvale::progression
