/*
 * Checks the tutorials from the letter to the whole walk-through: text typed into a bubble, the
 * reading of tutorial content, spoken dialogs, and step tutorials that lead the player from hint
 * to hint. The dialog and step tests share a fixture with a preference store, frames, an input
 * gate and a window queue. Showing a tutorial leaves a marker in the store and closes the gate;
 * its end puts the gate back, and the marker stops a second showing. Step tests press hints
 * against a recording world and compare its ordered log, the reported step numbers and the
 * markers.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/frame_runner.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/scripted_input.h"
#include "platform/testing/table_localization.h"
#include "progression/tutorial_content.h"
#include "progression/tutorial_steps_view.h"
#include "progression/tutorial_view.h"
#include "progression/type_writer_effect.h"
#include "roads/input_controller.h"
#include "shell/window_manager.h"
#include "testing/recording_services.h"

namespace quorvale::progression {
namespace {

using services::TutorialType;

TEST(TypeWriterEffectTest, LabelTurnsBackslashNIntoLineBreaksAndDropsOtherBackslashes) {
  // These are C++ literals, so "\\n" is a backslash followed by n. In "\\\\n" the first backslash
  // is dropped and the second joins the n, which leaves one line break. A lone backslash at the
  // end disappears.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"one\\ntwo", "one\ntwo"}, {"a\\b\\\\c", "abc"}, {"end\\", "end"}, {"\\\\n", "\n"}, {"plain", "plain"},
  };
  for (const auto& [text, label] : cases) {
    EXPECT_EQ(TypeWriterEffect::LabelText(text), label) << text;
  }
}

TEST(TypeWriterEffectTest, TypesWholeCharactersAtItsPaceAndStopsWhenShownWhole) {
  TypeWriterEffect bubble(nullptr, 0.1F);
  bubble.ShowTyping("Да!");
  EXPECT_TRUE(bubble.IsTyping());
  // At 0.1 seconds a character, 0.05 shows nothing and the total of 0.11 shows the first letter.
  // The extra 0.01 keeps the later steps clear of the exact boundary, where float rounding could
  // decide.
  bubble.Advance(0.05F);
  EXPECT_EQ(bubble.Label(), "");
  EXPECT_EQ(bubble.FullLabel(), "Да!");
  bubble.Advance(0.06F);
  // Two-byte letters come whole, one at a time.
  EXPECT_EQ(bubble.Label(), "Д");
  bubble.Advance(0.1F);
  EXPECT_EQ(bubble.Label(), "Да");
  bubble.Advance(0.1F);
  EXPECT_EQ(bubble.Label(), "Да!");
  // The last character does not end the typing; that takes one more interval, here the step that
  // brings the total to 0.41 seconds.
  EXPECT_TRUE(bubble.IsTyping());
  bubble.Advance(0.1F);
  EXPECT_FALSE(bubble.IsTyping());

  bubble.ShowTyping("next");
  bubble.Advance(0.15F);
  // Show in the middle of typing completes the label and stops the clock, so the long Advance
  // below must add nothing.
  bubble.Show("next");
  EXPECT_FALSE(bubble.IsTyping());
  EXPECT_EQ(bubble.Label(), "next");
  bubble.Advance(1.0F);
  EXPECT_EQ(bubble.Label(), "next");
}

TEST(TypeWriterEffectTest, LineBreakerRewritesEveryLabel) {
  // The callback receives the label after the backslashes have been handled, so the brackets end
  // up around a real line break.
  TypeWriterEffect bubble([](std::string& label) { label = "[" + label + "]"; });
  bubble.Show("a\\nb");
  EXPECT_EQ(bubble.Label(), "[a\nb]");
}

TEST(TutorialContentTest, ShippedShapeReadsAndFaultsNameTheirPlace) {
  // The good text names twelve hint lists and three dialog lists. Only ROUTE_CREATE_REPEAT sets
  // the optional camera and button members, so the checks below show that they are read and not
  // left at defaults.
  const auto fine = TutorialContentFromText(R"({"dialogs": {"start": [{"Person": "Boss", "Text": "T/1"}],
      "road": [{"Person": "Robot", "Text": "T/2"}], "exploration": [{"Person": "Robot", "Text": "T/3"}]},
      "hints": {"ROUTE_CREATE": [{"Target": "row:0", "Text": "H"}], "ROAD_CREATE": [{"Target": "row:0", "Text": "H"}],
      "ROUTE_SCROLL": [{"Target": "row:0", "Text": "H"}], "ROUTE_CREATE_REPEAT": [{"Target": "row:0", "Text": "H",
      "MoveCamera": true, "CameraCell": [3, -4], "Button": false}], "STORAGE_UPGRADE": [{"Target": "row:0", "Text": "H"}],
      "CREATE_DIESEL": [{"Target": "row:0", "Text": "H"}], "EXPLORATION_UPGRADE": [{"Target": "row:0", "Text": "H"}],
      "QUEST_TARGET": [{"Target": "row:0", "Text": "H"}], "CANCEL_ROUTE": [{"Target": "row:0", "Text": "H"}],
      "ROUTE_SPEEDUP": [{"Target": "row:0", "Text": "H"}], "COLONISTS_FULL": [{"Target": "row:0", "Text": "H"}],
      "PLATFORM_OIL_UPGRADE": [{"Target": "row:0", "Text": "H"}]}})");
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->roadDialogs.at(0), (TutorialDialog{Person::ROBOT, "T/2"}));
  const TutorialHint& hint = fine->Hints(TutorialType::ROUTE_CREATE_REPEAT).at(0);
  EXPECT_TRUE(hint.moveCamera);
  EXPECT_FALSE(hint.button);
  EXPECT_EQ(hint.cameraCell, (std::array<int32_t, 2>{3, -4}));

  // An empty start dialog is an error, not a silent opening. The last row has complete dialogs so
  // that the reader gets as far as the hint, which asks for a camera move without saying where to.
  const std::vector<std::pair<std::string, std::string>> faults = {
      {"[]", "not a JSON object"},
      {R"({"dialogs": {"start": [], "road": [], "exploration": []}, "hints": {}})", "\"start\""},
      {R"({"dialogs": {"start": [{"Person": "Cat", "Text": "x"}]}, "hints": {}})", "line 1"},
      {R"({"dialogs": {"start": [{"Person": "Boss", "Text": "x"}], "road": [{"Person": "Boss", "Text": "x"}],
          "exploration": [{"Person": "Boss", "Text": "x"}]}, "hints": {"ROUTE_CREATE": [{"Target": "k", "Text": "t",
          "MoveCamera": true}]}})",
       "\"ROUTE_CREATE\" hint 1: \"MoveCamera\" needs"},
  };
  for (const auto& [text, expected] : faults) {
    std::string error;
    EXPECT_FALSE(TutorialContentFromText(text, &error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

// A frame loop, an input gate and a pointer to tap with.
class TutorialFixture : public ::testing::Test {
 protected:
  void Frame(float seconds = 0.02F) {
    // The step runs before the input's frame is ended, so a press made just before this call is
    // still there for whatever runs in the step.
    frames.Step(seconds);
    input.EndFrame();
  }
  // A tap takes two frames, one with the pointer down and one after its release.
  void Tap() {
    input.Press({10.0F, 10.0F});
    Frame();
    input.Release();
    Frame();
  }

  platform::testing::MemoryPreferenceStore store;
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  platform::testing::FakeCamera camera;
  platform::testing::ScriptedInput input;
  // Built from the input, camera and frames above it. Members are initialised in the order they
  // are declared, so this one has to stay below them.
  roads::InputController gate{input, camera, frames};
  shell::WindowManager windows;
  testing::RecordedServices services;
};

TutorialContent Lines() {
  TutorialContent content;
  // Two lines by different speakers let a test see both the change of line and the change of
  // bubble. The road dialog has a single line, so two taps finish it.
  content.startDialogs = {{Person::BOSS, "Start/1"}, {Person::ROBOT, "Start/2"}};
  content.roadDialogs = {{Person::ROBOT, "Road/1"}};
  content.explorationDialogs = {{Person::BOSS, "Lab/1"}};
  return content;
}

class TutorialViewTest : public TutorialFixture {
 protected:
  platform::testing::TableLocalization localization{{{"Start/1", "Hello there"}, {"Start/2", "Beep"}}};
  // The store, frames, windows and gate belong to the base class, so they exist before the view is
  // built and outlive it.
  TutorialView view{{store, frames, frames.tweens(), localization}, {windows, gate}, Lines()};
};

TEST_F(TutorialViewTest, OpeningPlaysOnceATapCompletesTheLineTheNextAdvancesAndTheEndRunsOnce) {
  int ended = 0;
  view.OnShowEnd = [&ended] { ++ended; };
  ASSERT_TRUE(view.ShowTutorial());
  // The marker is written when the opening starts, not when it ends.
  EXPECT_EQ(store.GetInt("Tutorial"), 1);
  EXPECT_FALSE(gate.Enabled());
  // Long enough for typing to begin but not to finish the eleven characters, so the first tap
  // finds a line it can complete. Each line costs two taps: one completes it, the next moves on.
  Frame(0.15F);
  EXPECT_TRUE(view.Bubble(Person::BOSS).IsTyping());
  Tap();
  EXPECT_EQ(view.Bubble(Person::BOSS).Label(), "Hello there");
  EXPECT_EQ(view.Index(), 0);
  Tap();
  EXPECT_EQ(view.Index(), 1);
  EXPECT_EQ(view.Speaker(), Person::ROBOT);
  Tap();  // completes "Beep"
  Tap();  // past the last line
  EXPECT_FALSE(view.Open());
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(gate.Enabled());
  // With the dialog closed, a further tap must not run the end action again.
  Tap();
  EXPECT_EQ(ended, 1);

  EXPECT_FALSE(view.ShowTutorial());
  EXPECT_FALSE(view.Open());
}

TEST_F(TutorialViewTest, LinesQueuedWhileADialogRunsAreSpokenInItWithOneEndAction) {
  int ended = 0;
  view.OnShowEnd = [&ended] { ++ended; };
  view.ShowText(Person::ROBOT, "Quest/1");
  ASSERT_TRUE(view.Open());
  // The dialog is already open, so this line joins it and does not wait in the window queue. Two
  // lines at two taps each explain the four taps below.
  view.ShowText(Person::BOSS, "Quest/2");
  EXPECT_EQ(view.LineCount(), 2U);
  for (int i = 0; i < 4; ++i) {
    Tap();
  }
  EXPECT_FALSE(view.Open());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(windows.QueuedCount(), 0U);
}

TEST_F(TutorialViewTest, InputClosedBeforeTheDialogStaysClosedAfterIt) {
  // The dialog remembers the gate as it found it. Taps still move the lines on while the gate is
  // closed, and the end must not open it.
  gate.SetEnabled(false);
  ASSERT_TRUE(view.ShowTutorialRoad());
  Tap();
  Tap();
  EXPECT_FALSE(view.Open());
  EXPECT_FALSE(gate.Enabled());
}

TEST_F(TutorialViewTest, DisabledRunShowsNoOpeningAndLeavesTheStoreAlone) {
  view.SetDisabled(true);
  EXPECT_FALSE(view.ShowTutorial());
  EXPECT_FALSE(store.HasKey("Tutorial"));
}

// The world as the step tutorials press it, keeping each press in order.
class RecordingWorld final : public TutorialWorld, public TutorialRouteScreens {
 public:
  // Names and numbers go into the log as text, so a test can compare a whole walk-through, order
  // included, with one list of strings.
  void PressItem(std::string_view build, std::string_view resource) override {
    calls.push_back("item " + std::string(build) + " " + std::string(resource));
  }
  void PressLevelUp(std::string_view build) override { calls.push_back("level " + std::string(build)); }
  void RemoveBorderIcons() override { calls.emplace_back("border off"); }
  void PressVehicleChoice(bool thenClose) override { calls.emplace_back(thenClose ? "vehicle+close" : "vehicle"); }
  void CloseVehicleChoice() override { calls.emplace_back("close choice"); }
  void PressRoadMode() override { calls.emplace_back("road mode"); }
  void TouchRoadCell(hexmap::Cell cell) override {
    calls.push_back("touch " + std::to_string(cell.x) + "," + std::to_string(cell.y));
    // Touching a cell moves the marker there, which TargetMarkerCell then reports. The road test
    // later sets the marker by hand to play the part of the drag.
    marker = cell;
  }
  void HighlightCell(std::optional<hexmap::Cell> cell) override {
    calls.push_back(cell ? "highlight " + std::to_string(cell->x) + "," + std::to_string(cell->y) : "highlight off");
  }
  // Kept as a state and left out of the log, so the lists of calls hold presses and not each
  // change of this flag.
  void SetRoadConfirmClickable(bool clickable) override { confirmClickable = clickable; }
  void ConfirmRoad() override { calls.emplace_back("confirm"); }
  std::optional<hexmap::Cell> TargetMarkerCell() const override { return marker; }
  hexmap::WorldPos TargetMarkerPos() const override { return {1.0F, 2.0F, 0.0F}; }
  bool PointerReleased() const override { return released; }
  bool PointerPressedOnMap() const override { return false; }
  void AddResource(std::string_view build, std::string_view resource, int32_t count) override {
    calls.push_back("add " + std::to_string(count) + " " + std::string(resource) + " " + std::string(build));
  }
  int32_t IdleVehicles(economy::ResourceType type) const override {
    switch (type) {
      case economy::ResourceType::LOOSE:
        return idleLoose;
      case economy::ResourceType::SOLID:
        return idleSolid;
      // Types other than loose and solid are answered with the liquid count.
      default:
        return idleLiquid;
    }
  }
  std::optional<hexmap::WorldPos> FirstVehicleOnRoute() const override { return std::nullopt; }
  // Each building stands at the same place, whatever its name, so a camera check can rely on the
  // height of 10.
  std::optional<hexmap::WorldPos> BuildPosition(std::string_view) const override {
    return hexmap::WorldPos{5.0F, 10.0F, 0.0F};
  }
  hexmap::WorldPos CellPosition(hexmap::Cell cell) const override {
    return {static_cast<float>(cell.x), static_cast<float>(cell.y), 0.0F};
  }
  void PressQuestTarget(std::size_t card) override { calls.push_back("quest target " + std::to_string(card)); }
  void OpenColonists() override { calls.emplace_back("colonists"); }
  void ShowRoutes() override { calls.emplace_back("routes"); }
  void SetMenuShown(bool shown) override { calls.emplace_back(shown ? "menu in" : "menu out"); }
  // The log keeps only the direction of the flight, not which building or resource it concerns.
  void FlyResource(std::string_view, std::string_view, bool fly) override { calls.emplace_back(fly ? "fly" : "land"); }
  Signal<>& RoadDragStarted() override { return dragStarted; }
  Signal<>& RoadDragEnded() override { return dragEnded; }

  void ScrollRoutesDown() override { calls.emplace_back("scroll routes"); }
  void PressCancelRoute() override { calls.emplace_back("cancel route"); }
  void PressRouteSpeedUp() override { calls.emplace_back("speed up"); }
  void ShowAllVehicleFilters() override { calls.emplace_back("all filters"); }
  void SetVehicleListScroll(bool enabled) override { calls.emplace_back(enabled ? "scroll on" : "scroll off"); }

  std::vector<std::string> calls;
  std::optional<hexmap::Cell> marker;
  bool confirmClickable = true;
  bool released = false;
  // Two idle vehicles of each kind let the tutorials run unless a test lowers a count; the diesel
  // tutorial needs two liquid ones.
  int32_t idleLoose = 2;
  int32_t idleSolid = 2;
  int32_t idleLiquid = 2;
  Signal<> dragStarted;
  Signal<> dragEnded;
};

// Each tutorial's hints: as many as the shipped ones, all with buttons except the road drag.
TutorialContent Hints() {
  TutorialContent content;
  // Indexed by the value of TutorialType. The sum is 28, which matches the step numbers 10 to 37
  // that the tests below expect in the reports, one for each hint.
  const std::array<std::size_t, TUTORIAL_COUNT> counts = {3, 5, 1, 6, 1, 6, 1, 1, 1, 1, 1, 1};
  for (std::size_t type = 0; type < TUTORIAL_COUNT; ++type) {
    for (std::size_t i = 0; i < counts.at(type); ++i) {
      TutorialHint hint;
      hint.target = "target:" + std::to_string(i);
      hint.text = "hint";
      // Only the first hint of a tutorial moves the camera, so later steps leave it where it is.
      hint.moveCamera = i == 0;
      hint.cameraBuild = "Somewhere";
      // Type 1 is the road tutorial, and its fourth hint asks for a drag. Without a button it
      // cannot be pressed, so the step has to end through the marker.
      hint.button = !(type == 1 && i == 3);
      content.hints.at(type).push_back(hint);
    }
  }
  return content;
}

// The road test meets these in its log: (16, -66) is touched first, then (5, -74) is highlighted
// and touched.
const economy::RoadTutorialCells ROAD_CELLS{{16, -66, 0}, {5, -74, 0}, {1, -66, 0}, {2.27F, -28.22F, 0.0F}};

class TutorialStepsTest : public TutorialFixture {
 protected:
  TutorialStepsTest() {
    // The one recording world is passed twice, since it implements both the world and the route
    // screens; their calls land in a single log. The save switch goes in as a function, so a test
    // can flip it after this point and still be heard.
    steps.Wire({gate, camera, world, world, windows, ROAD_CELLS, [this] { return disableSave; }});
  }

  std::vector<int32_t> ReportedSteps() const {
    std::vector<int32_t> reported;
    for (const auto& event : services.sink.events) {
      if (event.name == "Tutorial") {
        // A reported step is an event named "Tutorial" that carries its number as text in the
        // "Step" parameter. Other events and parameters are passed over, and the order of
        // reporting is kept.
        for (const auto& [name, value] : event.params) {
          if (name == "Step") {
            reported.push_back(std::stoi(value));
          }
        }
      }
    }
    return reported;
  }

  RecordingWorld world;
  bool disableSave = false;
  TutorialStepsView steps{{store, frames, frames.tweens()}, services.analytics, Hints()};
};

TEST_F(TutorialStepsTest, StartMarksTheTutorialShownClosesInputAndShowsItsFirstHint) {
  std::vector<TutorialType> ended;
  auto connection = steps.OnEnd.Connect([&ended](TutorialType type) { ended.push_back(type); });
  steps.ShowRouteSpeedUp();
  EXPECT_TRUE(steps.Active());
  EXPECT_EQ(steps.Type(), TutorialType::ROUTE_SPEEDUP);
  // The index is one ahead of the hint on show: with hint 0 up it is already 1.
  EXPECT_EQ(steps.StepIndex(), 1);
  EXPECT_FALSE(gate.Enabled());
  EXPECT_EQ(store.GetInt("TutorialStepsROUTE_SPEEDUP"), 1);
  ASSERT_NE(steps.ShownHint(), nullptr);
  // One frame as long as the whole camera move completes it at once. The building stands at a
  // height of 10, and the lift is added on top.
  Frame(TutorialStepsView::CAMERA_SECONDS);
  EXPECT_FLOAT_EQ(camera.PanTarget()[1], 10.0F + TutorialStepsView::CAMERA_LIFT);

  // This tutorial has one hint, so a single press does its action, reports the step, ends the
  // tutorial, opens the gate and raises OnEnd.
  ASSERT_TRUE(steps.PressHint());
  EXPECT_EQ(world.calls, std::vector<std::string>{"speed up"});
  EXPECT_EQ(ReportedSteps(), std::vector<int32_t>{29});
  EXPECT_FALSE(steps.Active());
  EXPECT_EQ(steps.Type(), TutorialType::NONE);
  EXPECT_TRUE(gate.Enabled());
  EXPECT_EQ(ended, std::vector<TutorialType>{TutorialType::ROUTE_SPEEDUP});
  EXPECT_FALSE(steps.PressHint());

  // Once per game.
  steps.Show(TutorialType::ROUTE_SPEEDUP);
  EXPECT_FALSE(steps.Active());
}

TEST_F(TutorialStepsTest, AShownTutorialShowsNothingAndLeavesInputAsItWas) {
  store.SetInt("TutorialStepsCANCEL_ROUTE", 1);
  // Both states of the gate are tried, because a call that always left it open, or always shut,
  // would pass with one of them alone.
  for (const bool open : {true, false}) {
    gate.SetEnabled(open);
    steps.ShowCancelRoute();
    EXPECT_FALSE(steps.Active());
    EXPECT_EQ(gate.Enabled(), open);
    EXPECT_EQ(steps.ShownHint(), nullptr);
  }
}

TEST_F(TutorialStepsTest, RouteRepeatStartsWhereAnIdleVehicleCanGo) {
  struct Case {
    int32_t loose;
    int32_t solid;
    std::optional<int32_t> firstHint;
  };
  // An idle loose vehicle starts the tutorial at hint 0. With solid ones only it starts at hint 3,
  // so the index is 3 + 1 = 4. With neither it does not start.
  for (const Case& c : {Case{1, 1, 0}, Case{0, 1, 3}, Case{0, 0, std::nullopt}}) {
    // Starting writes the marker, so it is set back for each round; otherwise the second one would
    // count as already shown.
    store.SetInt("TutorialStepsROUTE_CREATE_REPEAT", 0);
    world.idleLoose = c.loose;
    world.idleSolid = c.solid;
    steps.ShowRouteRepeat();
    EXPECT_EQ(steps.Active(), c.firstHint.has_value()) << c.loose << c.solid;
    if (c.firstHint) {
      EXPECT_EQ(steps.StepIndex(), *c.firstHint + 1);
      steps.Hide();
    }
  }
}

TEST_F(TutorialStepsTest, EachButtonDoesItsStepAndTheLastEndsTheTutorial) {
  struct Case {
    TutorialType type;
    int32_t start;
    std::vector<std::string> calls;
    std::vector<int32_t> reported;
  };
  // ROUTE_CREATE_REPEAT appears twice because it has two halves of three hints: from hint 0 it
  // reports 19 to 21, from hint 3 it reports 22 to 24. The road tutorial is left out, since its
  // drag hint cannot be pressed and would stop the loop below.
  const std::vector<Case> cases = {
      {TutorialType::ROUTE_CREATE_REPEAT,
       0,
       {"item MiningIron IronOre", "item OilPlatform IronOre", "vehicle+close"},
       {19, 20, 21}},
      {TutorialType::ROUTE_CREATE_REPEAT, 3, {"item MiningIron Stone", "item Storage Stone", "vehicle"}, {22, 23, 24}},
      {TutorialType::ROUTE_CREATE,
       0,
       {"item MiningIron Stone", "border off", "item ExplorationLab Stone", "vehicle+close", "menu out"},
       {10, 11, 12}},
      {TutorialType::CREATE_DIESEL,
       0,
       {"add 3 Oil OilRefining", "item OilRefining Diesel", "item CentralControl Diesel", "vehicle+close",
        "item OilRefining Oil", "item OilPlatform Oil", "vehicle+close"},
       {32, 33, 34, 35, 36, 37}},
      {TutorialType::EXPLORATION_UPGRADE, 0, {"level ExplorationLab"}, {13}},
      {TutorialType::PLATFORM_OIL_UPGRADE, 0, {"level OilPlatform"}, {26}},
      {TutorialType::QUEST_TARGET, 0, {"quest target 1"}, {27}},
      {TutorialType::COLONISTS_FULL, 0, {"colonists"}, {30}},
      {TutorialType::CANCEL_ROUTE, 0, {"cancel route"}, {28}},
      {TutorialType::ROUTE_SCROLL, 0, {"scroll routes"}, {25}},
      {TutorialType::STORAGE_UPGRADE, 0, {"routes", "all filters", "scroll off", "scroll on"}, {31}},
  };
  for (const Case& c : cases) {
    // Clears the markers, without which the second run of the same tutorial would show nothing.
    steps.NewGame();
    world.calls.clear();
    services.sink.events.clear();
    // No loose vehicle, with the solid ones still at 2, is what makes the repeat tutorial begin at
    // hint 3.
    world.idleLoose = c.start == 0 ? 1 : 0;
    if (c.type == TutorialType::CREATE_DIESEL) {
      // The diesel tutorial has an entry of its own, which also checks for liquid vehicles and
      // works with the window queue.
      steps.ShowCreateDiesel();
    } else {
      steps.Show(c.type);
    }
    int presses = 0;
    // The longest tutorial has six hints, so the limit of ten is reached only if one fails to end,
    // and it keeps the test from running for ever.
    while (steps.Active() && presses < 10) {
      ASSERT_TRUE(steps.PressHint()) << services::TutorialName(c.type);
      ++presses;
    }
    EXPECT_EQ(world.calls, c.calls) << services::TutorialName(c.type);
    EXPECT_EQ(ReportedSteps(), c.reported) << services::TutorialName(c.type);
    EXPECT_EQ(steps.Type(), TutorialType::NONE);
    EXPECT_EQ(steps.ShownHint(), nullptr);
    // Only the diesel tutorial reports the finish of the whole series; the others stay silent
    // about it.
    EXPECT_EQ(services.sink.Count("TutorialFinish"), c.type == TutorialType::CREATE_DIESEL ? 1 : 0);
  }
}

TEST_F(TutorialStepsTest, DieselWithoutTwoIdleLiquidVehiclesOnlyReportsTheFinish) {
  // One vehicle is below the two the tutorial needs. It is passed over, but the finish is still
  // reported, the queue stays empty and the marker is not set.
  world.idleLiquid = 1;
  steps.ShowCreateDiesel();
  EXPECT_FALSE(steps.Active());
  EXPECT_EQ(windows.QueuedCount(), 0U);
  EXPECT_EQ(services.sink.Count("TutorialFinish"), 1);
  EXPECT_EQ(store.GetInt("TutorialStepsCREATE_DIESEL"), 0);
}

TEST_F(TutorialStepsTest, DieselAlreadyShownDoesNotHoldTheWindowQueue) {
  store.SetInt("TutorialStepsCREATE_DIESEL", 1);
  // The marker stops the tutorial here, not a lack of vehicles, and nothing may be left in the
  // queue for later windows to wait behind.
  steps.ShowCreateDiesel();
  EXPECT_FALSE(steps.Active());
  EXPECT_EQ(windows.QueuedCount(), 0U);
}

TEST_F(TutorialStepsTest, RoadTutorialWaitsForTheMarkerOnItsCellBeforeConfirmCanBePressed) {
  steps.ShowRoadCreate();
  EXPECT_EQ(world.calls, (std::vector<std::string>{"close choice", "add 22 Stone Storage"}));
  ASSERT_TRUE(steps.PressHint());  // road mode
  ASSERT_TRUE(steps.PressHint());  // start marker
  ASSERT_TRUE(steps.PressHint());  // target marker, then the drag hint
  EXPECT_EQ(steps.StepIndex(), TutorialStepsView::ROAD_DRAG_STEP);
  EXPECT_FALSE(world.confirmClickable);
  // The drag hint has no button, so a press is refused and the step stays.
  EXPECT_FALSE(steps.PressHint());
  ASSERT_TRUE(steps.PointerPos().has_value());
  // The pointer hides while the player drags and comes back if the drag ends with the step
  // unfinished.
  world.dragStarted.Emit();
  EXPECT_FALSE(steps.PointerPos().has_value());
  world.dragEnded.Emit();
  EXPECT_TRUE(steps.PointerPos().has_value());

  EXPECT_EQ(world.calls, (std::vector<std::string>{"close choice", "add 22 Stone Storage", "road mode", "touch 16,-66",
                                                   "highlight 5,-74", "highlight off", "touch 5,-74"}));
  // Let go anywhere else: nothing moves on and the camera stays put.
  world.marker = hexmap::Cell{2, -66, 0};
  // The marker is on a cell beside the road's cells, so a release alone must not count.
  world.released = true;
  Frame();
  EXPECT_EQ(steps.StepIndex(), TutorialStepsView::ROAD_DRAG_STEP);
  EXPECT_FALSE(camera.PanAllowed());
  EXPECT_FALSE(world.confirmClickable);

  // Now the opposite half: the marker is on its target but the pointer is still held. The step
  // moves on only when both conditions hold in the same frame.
  world.marker = ROAD_CELLS.target;
  world.released = false;
  Frame();
  EXPECT_EQ(steps.StepIndex(), TutorialStepsView::ROAD_DRAG_STEP);
  world.released = true;
  Frame();
  EXPECT_TRUE(world.confirmClickable);
  EXPECT_EQ(steps.StepIndex(), TutorialStepsView::ROAD_DRAG_STEP + 1);
  ASSERT_TRUE(steps.PressHint());
  EXPECT_EQ(world.calls.back(), "confirm");
  // Four presses give five reports, because the drag step reports its number without a press.
  EXPECT_EQ(ReportedSteps(), (std::vector<int32_t>{14, 15, 16, 17, 18}));
  EXPECT_FALSE(steps.Active());
}

TEST_F(TutorialStepsTest, NewGameResetsEveryMarkerAndSkipMarksEveryOneShown) {
  // Leaves a marker behind, so that NewGame has one to set back and not only missing keys to fill.
  steps.ShowColonistsFull();
  steps.Hide();
  steps.NewGame();
  // The loop begins at -1, below the first tutorial, because NewGame writes a key for that value
  // as well.
  for (int32_t type = -1; type < static_cast<int32_t>(TUTORIAL_COUNT); ++type) {
    const std::string key = "TutorialSteps" + std::string(services::TutorialName(static_cast<TutorialType>(type)));
    EXPECT_TRUE(store.HasKey(key)) << key;
    // The fallback of 7 tells a stored 0 from a missing key, which would come back as 7.
    EXPECT_EQ(store.GetInt(key, 7), 0) << key;
  }
  // A tutorial is running when SkipAll is called, so skipping must also close it and open the gate
  // again.
  steps.ShowQuestTarget();
  steps.SkipAll();
  EXPECT_FALSE(steps.Active());
  EXPECT_TRUE(gate.Enabled());
  for (int32_t type = 0; type < static_cast<int32_t>(TUTORIAL_COUNT); ++type) {
    EXPECT_TRUE(steps.IsShown(static_cast<TutorialType>(type)));
  }
  // Skipping and replaying reach beyond the step tutorials: the key of the opening dialog is set
  // and cleared with them.
  EXPECT_EQ(store.GetInt("Tutorial"), 1);
  steps.ReplayAll();
  EXPECT_FALSE(steps.IsShown(TutorialType::ROUTE_CREATE));
  EXPECT_EQ(store.GetInt("Tutorial"), 0);
}

TEST_F(TutorialStepsTest, HideBeforeAnyHintRaisesNothingAndSaveHonoursDisableSave) {
  int ended = 0;
  auto connection = steps.OnEnd.Connect([&ended](TutorialType) { ++ended; });
  // Nothing has been started, so there is no tutorial whose end could be announced.
  steps.Hide();
  EXPECT_EQ(ended, 0);
  // Set after the view was wired, which works because the switch is asked for through a function.
  // The tutorial then runs as usual but leaves no marker in the store.
  disableSave = true;
  steps.ShowColonistsFull();
  EXPECT_TRUE(steps.Active());
  EXPECT_FALSE(store.HasKey("TutorialStepsCOLONISTS_FULL"));
}

}  // namespace
}  // namespace quorvale::progression
