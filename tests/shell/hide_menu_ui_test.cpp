/*
 * Drives a HideMenuUi with hand-set buildings, profile, resource panel and vehicle choice, and
 * checks which elements are shown and where they stand. The two are separate states: level and
 * building levels decide visibility, while activating and closing the menu moves anchors. The
 * fixture gives each element its own resting place before the menu starts, and the tests then step
 * the frame runner so that slides advance and compare anchors with those places. Taps travel
 * through the scripted input and the input controller, so they need frames to run and use up game
 * time.
 */
#include "shell/hide_menu_ui.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/build_resources_panel_collaborators.h"
#include "economy/resource.h"
#include "platform/runtime/frame_runner.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/scripted_input.h"
#include "roads/input_controller.h"
#include "shell/window_manager.h"

namespace quorvale::shell {
namespace {

using E = MenuElement;

// An empty level means the building is missing, which is not the same as level 0: a missing lab
// leaves its buttons as they were, a lab at 0 hides them. Setting a field emits nothing, so a test
// that wants the menu to react by itself has to emit Changed.
struct Buildings final : MenuBuildings {
  std::optional<int32_t> GarageLevel() const override { return garage; }
  std::optional<int32_t> ExplorationLabLevel() const override { return lab; }
  std::optional<int32_t> garage;
  std::optional<int32_t> lab;
};

struct Profile final : economy::PanelProfile {
  int32_t Level() const override { return level; }
  int32_t ExplorationLabUnlockLevel(int32_t) const override { return 0; }
  // Stores the level without emitting LevelChanged or LevelUpped, so a test decides when, and
  // through which signal, the menu hears of it.
  void SetLevel(int32_t value) { level = value; }
  int32_t level = 1;
};

struct Panel final : HudResourcePanel {
  // Keeps the name of the last resource shown; an empty string means the panel's text is hidden.
  void ShowText(const economy::Resource& resource) override { shown = resource.Name(); }
  void HideText() override { shown.clear(); }
  std::string shown;
};

struct Choice final : VehicleChoicePanel {
  bool IsActive() const override { return active; }
  void Close() override { active = false; }
  bool active = false;
};

// Resting places as a layout might author them; only their difference from the slid-off places matters.
const std::map<E, float> RESTING = {{E::RoutesButton, 10},    {E::RoadButton, 20},          {E::SettingButton, 30},
                                    {E::SpecOfferButton, 40}, {E::ShopButton, 50},          {E::AdButton, 60},
                                    {E::AllRoutesButton, 70}, {E::GlobalResourcePanel, 80}, {E::ProfilePanel, 90},
                                    {E::QuestsPanel, 100}};

class HideMenuUiTest : public ::testing::Test {
 protected:
  // The anchors go in before Start, so these are the places the menu brings its elements back to.
  // Once it has started, a resting place is moved with SetRestingAnchor instead.
  HideMenuUiTest() {
    for (const auto& [element, x] : RESTING) {
      menu.SetAnchor(element, x);
    }
    menu.Start();
  }

  // Lets every slide finish.
  void Settle() { frames.Step(HideMenuUi::ANIM_TIME + 0.01F); }
  // Press and release each get a frame of their own, so a tap costs two steps of 0.05 s. The test
  // of the half-second delay counts on that 0.1 s.
  void Tap() {
    input.Press({5, 5});
    frames.Step(0.05F);
    input.EndFrame();
    input.Release();
    frames.Step(0.05F);
    input.EndFrame();
  }
  // The elements standing away from their resting place.
  std::map<E, float> Away() const {
    std::map<E, float> away;
    for (const auto& [element, x] : RESTING) {
      // Compared exactly, without a tolerance: an element that stopped a fraction short would be
      // listed, so an empty result means that every slide ended on the resting value itself.
      if (menu.Anchor(element) != x) {
        away[element] = menu.Anchor(element);
      }
    }
    return away;
  }

  // Members are built from top to bottom and destroyed in reverse. The menu comes last because it
  // is given the others and must be gone before they are.
  Profile profile;
  Buildings buildings;
  Choice choice;
  platform::testing::ScriptedInput input;
  platform::testing::FakeCamera camera;
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  roads::InputController inputController{input, camera, frames};
  HideMenuUi menu{{profile, buildings, inputController, frames, frames.tweens(), &choice}};
};

TEST_F(HideMenuUiTest, ButtonsAppearAsTheProfileAndTheBuildingsGrow) {
  struct Case {
    const char* name;
    int level;
    std::optional<int32_t> garage;
    std::optional<int32_t> lab;
    std::vector<E> hidden;
  };
  // The garage and lab buttons keep what they had when their building is missing, so each case starts from all
  // shown.
  const std::vector<Case> cases = {
      {"level 1, no buildings",
       1,
       std::nullopt,
       std::nullopt,
       {E::ShopButton, E::GlobalResourcePanel, E::ProfilePanel}},
      {"level 2", 2, std::nullopt, std::nullopt, {E::ShopButton}},
      {"level 3", 3, std::nullopt, std::nullopt, {}},
      {"garage at level 1, lab at 0",
       3,
       1,
       0,
       {E::SpecOfferButton, E::AdButton, E::RoadButton, E::SettingButton, E::RoutesButton, E::AllRoutesButton}},
      {"garage at 2, lab at 1", 3, 2, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildings.garage = std::nullopt;
    buildings.lab = std::nullopt;
    profile.SetLevel(3);
    menu.EnableUI();
    buildings.garage = c.garage;
    buildings.lab = c.lab;
    profile.SetLevel(c.level);
    // The new level and building values were set without a signal, so this call is what makes the
    // menu read them.
    menu.EnableUI();
    std::vector<E> hidden;
    for (const auto& [element, x] : RESTING) {
      if (!menu.Visible(element)) {
        hidden.push_back(element);
      }
    }
    std::vector<E> expected = c.hidden;
    // The hidden elements are gathered in the key order of RESTING, which is the order of the
    // enum. Sorting the expectation the same way lets a case list its elements in any order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(hidden, expected);
  }
}

TEST_F(HideMenuUiTest, TheMenuFollowsLevelUpsAndBuildingChangesByItself) {
  profile.SetLevel(1);
  buildings.lab = 0;
  menu.EnableUI();
  EXPECT_FALSE(menu.Visible(E::RoadButton));
  // The lab going from 0 to 1 shows the road button through Changed, without a call to EnableUI.
  // The level is still 1, so the global resource panel has to stay hidden.
  buildings.lab = 1;
  buildings.Changed.Emit();
  EXPECT_TRUE(menu.Visible(E::RoadButton));
  EXPECT_FALSE(menu.Visible(E::GlobalResourcePanel));
  // The new level's buttons wait until the player has closed the window that shows the level-up.
  profile.SetLevel(2);
  // A changed level is not enough to show the panel; the menu waits for LevelUpped.
  profile.LevelChanged.Emit();
  EXPECT_FALSE(menu.Visible(E::GlobalResourcePanel));
  profile.LevelUpped.Emit();
  EXPECT_TRUE(menu.Visible(E::GlobalResourcePanel));
}

TEST_F(HideMenuUiTest, EachActivationSlidesItsOwnSetAway) {
  struct Case {
    const char* name;
    std::function<void(HideMenuUi&, Panel&, economy::Resource&)> activate;
    std::map<E, float> away;
  };
  // These five leave in all three cases. The distances are written out as numbers rather than
  // taken from the menu's constants, so a changed constant shows up as a failure here.
  const std::map<E, float> rightButtons = {{E::SettingButton, 320},
                                           {E::RoutesButton, 320},
                                           {E::SpecOfferButton, 320},
                                           {E::AdButton, 320},
                                           {E::AllRoutesButton, 320}};
  // Takes the base by value, so the shared set stays as it is. A map insert keeps the entry
  // already there when a key repeats, so an addition can't override a place given in the base.
  auto with = [](std::map<E, float> base, std::map<E, float> more) {
    base.insert(more.begin(), more.end());
    return base;
  };
  // Of the ten elements, a selected resource leaves three in place (shop, global resources and
  // profile), a full-screen view leaves none, and road mode leaves the road button alone.
  const std::vector<Case> cases = {
      {"a resource selected", [](HideMenuUi& m, Panel& p, economy::Resource& r) { m.Activate(p, r); },
       with(rightButtons, {{E::RoadButton, -350}, {E::QuestsPanel, -500}})},
      {"a full-screen view", [](HideMenuUi& m, Panel&, economy::Resource&) { m.Activate(false); },
       with(rightButtons, {{E::RoadButton, -350},
                           {E::ShopButton, 320},
                           {E::GlobalResourcePanel, -350},
                           {E::ProfilePanel, -350},
                           {E::QuestsPanel, -500}})},
      {"road mode, which keeps its own button", [](HideMenuUi& m, Panel&, economy::Resource&) { m.SetRoadMode(true); },
       with(rightButtons,
            {{E::ShopButton, 320}, {E::GlobalResourcePanel, -350}, {E::ProfilePanel, -350}, {E::QuestsPanel, -500}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel panel;
    economy::Resource stone;
    stone.SetName("Stone");
    c.activate(menu, panel, stone);
    EXPECT_TRUE(menu.IsActive());
    Settle();
    EXPECT_EQ(Away(), c.away);
    // The same menu serves all cases, so each must end at rest with its slides finished. The panel
    // and the resource live for one pass of the loop, and closing the menu still clears the panel
    // that opened the selection.
    menu.Disactivate();
    EXPECT_FALSE(menu.IsActive());
    Settle();
    EXPECT_TRUE(Away().empty());
  }
}

TEST_F(HideMenuUiTest, ASecondSelectionOnlySwapsTheTextAndTheFirstPanelIsClearedAtRest) {
  Panel first, second;
  economy::Resource stone, sand;
  stone.SetName("Stone");
  sand.SetName("Sand");
  menu.Activate(first, stone);
  frames.Step(0.1F);
  // The road button travels from 20 down to -350, so a smaller anchor means further along the
  // slide.
  const float midway = menu.Anchor(E::RoadButton);
  menu.Activate(second, sand);
  EXPECT_EQ(second.shown, "Sand");
  frames.Step(0.01F);
  EXPECT_LT(menu.Anchor(E::RoadButton), midway) << "the slide under way goes on, nothing restarts";
  Settle();
  EXPECT_EQ(menu.Anchor(E::RoadButton), HideMenuUi::OFF_ROAD_BUTTON);

  menu.Disactivate();
  EXPECT_EQ(first.shown, "") << "the panel that opened the selection state loses its text";
}

TEST_F(HideMenuUiTest, ATapClosesTheMenuOnlyAfterHalfASecondAndNotWhileIgnored) {
  menu.Activate(false);
  // The press and release frames fall at 0.05 and 0.1 s, well inside the half second in which a
  // tap is ignored.
  Tap();
  EXPECT_TRUE(menu.IsActive()) << "0.1 s after activation";
  // This brings the time since activation to 0.5 s, so the frames of the next tap fall at 0.55 and
  // 0.6 s, past the delay.
  frames.Step(0.4F);
  Tap();
  EXPECT_FALSE(menu.IsActive());

  menu.Activate(false);
  menu.SetIgnoreClick(true);
  // A full second rules out the opening delay, so the flag is what keeps the menu open.
  frames.Step(1.0F);
  Tap();
  EXPECT_TRUE(menu.IsActive());
  menu.Disactivate();
  EXPECT_FALSE(menu.IgnoreClick()) << "rest clears the flag";

  // Road mode ignores taps until it ends, and its end brings the menu back.
  menu.SetRoadMode(true);
  frames.Step(1.0F);
  Tap();
  EXPECT_TRUE(menu.IsActive());
  // Ending road mode closes the menu and clears the ignore flag in one call, with no Disactivate
  // needed.
  menu.SetRoadMode(false);
  EXPECT_FALSE(menu.IsActive());
  EXPECT_FALSE(menu.IgnoreClick());

  // A closed input gate is no tap.
  menu.Activate(false);
  frames.Step(1.0F);
  inputController.SetEnabled(false);
  Tap();
  EXPECT_TRUE(menu.IsActive());
}

TEST_F(HideMenuUiTest, TheVehicleChoiceKeepsTheButtonsAwayButNotThePanels) {
  menu.Activate(false);
  Settle();
  choice.active = true;
  // With the vehicle choice open, closing the menu returns just the global resource and profile
  // panels. The other eight elements, quests included, stay at their slid-off places.
  menu.Disactivate();
  Settle();
  EXPECT_EQ(Away(), (std::map<E, float>{{E::RoutesButton, 320},
                                        {E::RoadButton, -350},
                                        {E::SettingButton, 320},
                                        {E::SpecOfferButton, 320},
                                        {E::ShopButton, 320},
                                        {E::AdButton, 320},
                                        {E::AllRoutesButton, 320},
                                        {E::QuestsPanel, -500}}));

  // The quests panel can be brought in and sent off on its own while the vehicle choice still
  // holds the buttons away.
  menu.ShowQuests();
  Settle();
  EXPECT_EQ(menu.Anchor(E::QuestsPanel), 100.0F);
  menu.HideQuests();
  Settle();
  EXPECT_EQ(menu.Anchor(E::QuestsPanel), HideMenuUi::OFF_QUESTS);

  // Once the panel has gone, what it kept away comes back by itself.
  choice.active = false;
  Settle();
  EXPECT_TRUE(Away().empty());
  choice.active = true;

  // A layout given after the start becomes the place the elements come back to.
  choice.active = false;
  // Set while the menu is at rest. One full round of leaving and returning then has to end at 140
  // instead of the 100 given before the start.
  menu.SetRestingAnchor(E::QuestsPanel, 140);
  menu.Activate(false);
  Settle();
  menu.Disactivate();
  Settle();
  EXPECT_EQ(menu.Anchor(E::QuestsPanel), 140.0F);
}

}  // namespace
}  // namespace quorvale::shell
