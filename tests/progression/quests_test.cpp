/*
 * Runs the quests controller against a fake world, camera and input, and checks which quest cards
 * are up, when they close and where they point. A test first fills the world, then calls Start,
 * because the walk over the quest lists compares them with the buildings that stand at that
 * moment. From there it moves things on by raising building levels, joining roads or pressing
 * cards, and lets time pass with Play. Finished quests collect in `completed` through a signal, in
 * the order their cards closed. A separate test at the end covers the parser of the quest lists.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/signal.h"
#include "platform/runtime/frame_runner.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/manual_task_runner.h"
#include "progression/quest.h"
#include "progression/quest_view.h"
#include "progression/quests_controller.h"
#include "shell/window_manager.h"
#include "testing/quest_fakes.h"
#include "testing/recording_services.h"

namespace quorvale::progression {
namespace {

using quorvale::testing::FakeQuestInput;
using quorvale::testing::FakeQuestWorld;
using ::testing::ElementsAre;

// The fields are filled by position: type, first building, second building, level, text, dialog. A
// Build quest has no second building, so that place stays empty.
Quest Build(std::string build, int32_t level, std::string text) {
  return {QuestType::Build, std::move(build), "", level, std::move(text), {}};
}
Quest Garage(int32_t level, std::string text) {
  return {QuestType::Garage, "Garage", "", level, std::move(text), {}};
}
// A road has two ends and no level; the 0 only fills the place.
Quest Road(std::string from, std::string to, std::string text) {
  return {QuestType::Road, std::move(from), std::move(to), 0, std::move(text), {}};
}
Quest Begin(std::string text) {
  return {QuestType::Begin, "", "", 0, std::move(text), {}};
}

// The controller on a small map, with frames of a twentieth of a second.
class QuestsTest : public ::testing::Test {
 protected:
  // The signal is connected before Init, so a quest completed during Init would be recorded too.
  // Buildings added after this call are not there for the first walk over the lists.
  void Start(QuestContent content) {
    quests = std::make_unique<QuestsController>(
        QuestsController::Platform{frames.scheduler(), frames.tweens(), frames, camera},
        QuestsController::Collaborators{world, input, windows, levelUpClosed, dialogs, tutorials}, std::move(content));
    completions = quests->OnCompleted.Connect([this](const Quest& quest) { completed.push_back(quest.Text); });
    quests->Init();
  }
  void Play(double seconds) {
    // Repeated additions of 0.05 do not land exactly on the requested time. Without the small
    // slack, a sum that ends a hair below it would run one frame too many; Play(0.3) is meant to
    // be six frames.
    for (double t = 0; t < seconds - 1e-9; t += 0.05) {
      frames.Step(0.05F);
    }
  }
  // The building reaches `level` and its level-up window closes.
  void LevelUp(const std::string& name, int32_t level) {
    auto& build = world.Get<economy::LevelBuild>(name);
    // The level is set before the signal goes out, so that the controller finds the new level when
    // it checks its cards.
    build.SetLevel(level);
    levelUpClosed.Emit(build);
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    // The order is that of the cards on screen, top first, so tests can compare positions as well
    // as texts.
    for (const QuestView* card : quests->ShownCards()) {
      texts.push_back(card->Text());
    }
    return texts;
  }
  QuestView& Card(const std::string& text) {
    for (const auto& view : quests->QuestViews()) {
      if (view->Text() == text) {
        return *view;
      }
    }
    // Throwing ends the test with the name of the card that was expected, where a reference to
    // nothing could not be returned.
    throw std::runtime_error("no card " + text);
  }

  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  platform::testing::FakeCamera camera;
  FakeQuestWorld world;
  FakeQuestInput input;
  shell::WindowManager windows;
  Signal<economy::Build&> levelUpClosed;
  quorvale::testing::RecordingDialogs dialogs;
  quorvale::testing::RecordingTutorials tutorials;
  // Declared after everything it is handed, so it is destroyed before the world, windows and
  // signals it works with. The connection below is destroyed earlier still.
  std::unique_ptr<QuestsController> quests;
  std::vector<std::string> completed;
  Connection completions;
};

TEST_F(QuestsTest, EachTypeIsFulfilledByTheStateOfTheWorld) {
  world.AddLevelled("Mine", 2);
  economy::GarageBuild& garage = world.AddGarage("Garage", 2);
  world.AddLevelled("Lab", 0);
  world.JoinByRoad("Mine", "Lab");
  // The unfinished lab quest keeps a main card up, which is what makes the Begin row at the end of
  // the table false.
  Start({{Build("Lab", 1, "lab")}, {}, std::nullopt});
  struct Case {
    Quest quest;
    bool harvestQuest;
    bool fulfilled;
  };
  // A Build quest needs the building at its level or higher: the mine at 2 fulfils 1 and 2 but not
  // 3. A garage exactly at the quest's level also needs a chosen vehicle, while a garage past it
  // does not. A missing building counts as fulfilled for Build, but not for Road.
  const Case cases[] = {
      {Build("Mine", 1, "below"), false, true},
      {Build("Mine", 2, "equal"), false, true},
      {Build("Mine", 3, "above"), false, false},
      {Build("Gone", 5, "a building that is gone asks nothing"), false, true},
      {Garage(1, "the garage is past it"), false, true},
      {Garage(2, "its level, no vehicle chosen"), false, false},
      {Garage(2, "its level, a vehicle chosen"), true, true},
      {Garage(3, "above"), true, false},
      {Road("Mine", "Lab", "joined"), false, true},
      {Road("Lab", "Mine", "joined either way"), false, true},
      {Road("Mine", "Garage", "not joined"), false, false},
      {Road("Mine", "Gone", "no second building"), false, false},
      {Begin("the main list is walked, but its card is still shown"), false, false},
  };
  for (const Case& c : cases) {
    // All rows share one garage, so the flag is set for each of them; otherwise a row would
    // inherit it from the row before.
    garage.SetIsHarvestQuest(c.harvestQuest);
    EXPECT_EQ(quests->QuestCompleted(c.quest), c.fulfilled) << c.quest.Text;
  }
}

TEST_F(QuestsTest, AStartSkipsWhatTheWorldFulfilsAndShowsTheNextOfEachList) {
  world.AddLevelled("Platform", 1);
  world.AddLevelled("Lab", 1);
  world.AddLevelled("Central", 2);
  world.AddLevelled("House", 0);
  world.AddLevelled("Depot", 3);
  // The main walk passes platform, lab and central and stops at the house, which stands at 0 and
  // needs 1. The global walk passes depot 3 and stops at depot 4.
  Start({{Build("Platform", 1, "platform"), Build("Lab", 1, "lab"), Build("Central", 2, "central"),
          Build("House", 1, "house"), Build("House", 2, "house 2")},
         {Build("Depot", 3, "depot 3"), Build("Depot", 4, "depot 4")},
         std::nullopt});
  EXPECT_THAT(Shown(), ElementsAre("depot 4", "house")) << "the global card on top";
  // The index already points past the quest on show: the house quest sits at 3 in its list and the
  // index is 4. In the same way depot 4 sits at 1 and the global index is 2.
  EXPECT_EQ(quests->Index(), 4U);
  EXPECT_EQ(quests->IndexGlobal(), 2U);
}

TEST_F(QuestsTest, AFulfilledCardClosesAfterItsLastLookAndTheNextOneComes) {
  world.AddLevelled("Platform", 0);
  world.AddLevelled("Lab", 0);
  Quest first = Build("Platform", 1, "platform");
  first.Dialog = {{"Robot", "Dialogs/Platform"}};
  Start({{first, Build("Lab", 1, "lab")}, {}, std::nullopt});
  Play(1.0);

  // The lab quest is next in the list but has no card yet. Its level-up must not close the
  // platform card, yet it counts later, when the walk reaches that quest.
  LevelUp("Lab", 1);
  EXPECT_EQ(windows.Current(), nullptr) << "another building's level-up fulfils nothing shown";
  LevelUp("Platform", 1);
  // While a card closes, the controller itself is the current window. The quest's dialog starts at
  // the same moment and does not wait for the card to go.
  EXPECT_EQ(windows.Current(), quests.get());
  ASSERT_EQ(dialogs.played.size(), 1U);
  EXPECT_EQ(dialogs.played[0][0].Text, "Dialogs/Platform");
  EXPECT_TRUE(Shown().empty()) << "the card leaves the list as it starts closing";
  ASSERT_EQ(quests->ClosingViews().size(), 1U);
  Play(1.0);
  EXPECT_TRUE(completed.empty()) << "a second's last look first";
  // The closing ends somewhere between 1.0 and 1.6 seconds after the level-up, and only then is
  // the quest reported as completed.
  Play(0.6);
  EXPECT_THAT(completed, ElementsAre("platform"));
  EXPECT_EQ(windows.Current(), nullptr);
  EXPECT_TRUE(Shown().empty()) << "the lab already stands at level 1: nothing left";
}

TEST_F(QuestsTest, ARoadCardClosesOnceARoadJoinsItsBuildings) {
  world.AddLevelled("House", 0);
  world.AddLevelled("Storage", 0);
  world.AddLevelled("Mine", 0);
  Start({{Road("House", "Storage", "road"), Build("House", 1, "house")}, {}, std::nullopt});
  // This road touches only one of the quest's two buildings, so no closing may start.
  world.JoinByRoad("Mine", "Storage");
  EXPECT_EQ(windows.Current(), nullptr);
  // No level-up follows here: the new road on its own has to make the controller check its card.
  world.JoinByRoad("House", "Storage");
  Play(2.0);
  EXPECT_THAT(completed, ElementsAre("road"));
  EXPECT_THAT(Shown(), ElementsAre("house"));
}

TEST_F(QuestsTest, AGlobalBeginQuestWaitsForTheLastMainCardToClose) {
  world.AddLevelled("Platform", 0);
  world.AddLevelled("Depot", 0);
  // Begin stands second in the global list, so the depot quest must finish before its card
  // appears.
  Start({{Build("Platform", 1, "platform")}, {Build("Depot", 1, "depot"), Begin("begin")}, std::nullopt});
  LevelUp("Depot", 1);
  Play(2.0);
  EXPECT_THAT(Shown(), ElementsAre("begin", "platform"));
  EXPECT_FALSE(quests->QuestCompleted(Card("begin").QuestObj())) << "the main card is still there";

  LevelUp("Platform", 1);
  Play(2.0);
  // A closing takes more than 1 second and at most 1.6. The Begin card starts to close only when
  // the platform card has gone, so two closings in a row outlast the first 2 seconds but fit into
  // 4.
  EXPECT_THAT(completed, ElementsAre("depot", "platform")) << "the Begin card is still closing";
  Play(2.0);
  EXPECT_THAT(completed, ElementsAre("depot", "platform", "begin"));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(QuestsTest, TheStorageQuestJoinsFromLabLevelTenWithoutHoldingUpTheMainLine) {
  world.AddLevelled("ExplorationLab", 9);
  world.AddLevelled("Depot", 0);
  world.AddLevelled("Mine", 0);
  const Quest storage = Build("Depot", 5, "storage");
  // The storage quest travels apart from both lists, as the third member. With the lab at 9 its
  // card stays away, even though the depot at 0 is far from fulfilling it.
  Start({{Build("ExplorationLab", 10, "lab 10"), Build("Mine", 1, "mine")}, {}, storage});
  EXPECT_THAT(Shown(), ElementsAre("lab 10"));
  LevelUp("ExplorationLab", 10);
  Play(2.0);
  EXPECT_THAT(Shown(), ElementsAre("mine", "storage"));
  LevelUp("Mine", 1);
  Play(2.0);
  // The storage card neither blocks the main list nor leaves with it. With the mine quest done no
  // main quest is left, which the empty main text confirms.
  EXPECT_THAT(Shown(), ElementsAre("storage")) << "shown once, and it stays when the main card goes";
  EXPECT_EQ(quests->MainText(), "") << "the storage card is not the main line";
}

TEST_F(QuestsTest, ABeginTargetPulsesTheOneMainCardAndNeitherOfTwo) {
  // The lab starts at 10, so the storage card is up from the beginning next to the mine card.
  world.AddLevelled("ExplorationLab", 10);
  world.AddLevelled("Mine", 0);
  world.AddLevelled("Depot", 0);
  Start({{Build("Mine", 1, "mine")}, {Begin("begin")}, Build("Depot", 1, "storage")});
  Play(1.0);
  // Presses the target of one card and returns the largest scale another card reaches in the next
  // 20 frames, one second in all. The maximum is needed because a pulse returns to its resting
  // size before the second is over.
  auto largest = [this](const std::string& card, const std::string& press) {
    float top = 0.0F;
    Card(press).ClickTarget();
    for (int frame = 0; frame < 20; ++frame) {
      frames.Step(0.05F);
      top = std::max(top, Card(card).Scale());
    }
    return top;
  };
  EXPECT_FLOAT_EQ(largest("mine", "begin"), 1.0F) << "two main cards: no one to point at";
  EXPECT_FLOAT_EQ(largest("storage", "begin"), 1.0F);

  world.Get<economy::LevelBuild>("Depot").SetLevel(1);
  levelUpClosed.Emit(world.Get<economy::LevelBuild>("Depot"));
  Play(2.0);
  ASSERT_THAT(Shown(), ElementsAre("begin", "mine"));
  // The scale is read once per frame, so the exact peak may fall between two frames; the tolerance
  // covers that gap.
  EXPECT_NEAR(largest("mine", "begin"), QuestView::PULSE_SCALE, 0.01F);
  EXPECT_FLOAT_EQ(Card("mine").Scale(), 1.0F) << "and back";
}

TEST_F(QuestsTest, ATargetMovesTheCameraAndHighlightsThePanelOnceItIsThere) {
  economy::LevelBuild& mine = world.AddLevelled("Mine", 0);
  // Cell and world position differ in their second number, 4 against 3, so the checks below show
  // that the camera goes to the world position.
  mine.SetPosition({8, 4, 0}, {8.0F, 3.0F, 0.0F});
  world.AddLevelled("ExplorationLab", 0);
  // Keyed by the level the lab quest asks for, which is 2; the press on that card must look here
  // and not at the lab itself.
  world.territories[2] = {20.0F, 15.0F, 0.0F};
  Start({{Build("Mine", 1, "mine")}, {Build("ExplorationLab", 2, "lab")}, std::nullopt});
  Play(1.0);

  Card("mine").ClickTarget();
  // After a single frame the camera is still under way, so the highlight has to wait for its
  // arrival.
  frames.Step(0.05F);
  EXPECT_TRUE(world.highlighted.empty()) << "still far away";
  Play(1.5);
  EXPECT_THAT(world.highlighted, ElementsAre("Mine"));
  EXPECT_NEAR(camera.PanTarget()[0], 8.0F, 1e-4F);
  EXPECT_NEAR(camera.PanTarget()[1], 3.0F, 1e-4F);

  Card("lab").ClickTarget();
  Play(1.5);
  EXPECT_NEAR(camera.PanTarget()[0], 20.0F, 1e-4F) << "the lab's quest looks at the territory it opens";
  EXPECT_NEAR(camera.PanTarget()[1], 15.0F, 1e-4F);
  // Pressing the lab card adds no highlight: the list still holds only the entry from the mine.
  EXPECT_THAT(world.highlighted, ElementsAre("Mine"));

  input.enabled = false;
  Card("mine").ClickTarget();
  Play(1.5);
  EXPECT_NEAR(camera.PanTarget()[0], 20.0F, 1e-4F) << "the gate is shut";
}

TEST_F(QuestsTest, ACardFoldsAfterFiveSecondsOrATapButNeverForATutorial) {
  world.AddLevelled("Mine", 0);
  Start({{Build("Mine", 1, "mine")}, {}, std::nullopt});
  QuestView& card = Card("mine");
  // The checks fall at 0.3, 0.9, 4.9 and 6.4 seconds after the start: growing, open, still open,
  // folded.
  Play(0.3);
  EXPECT_GT(card.Scale(), 0.0F);
  EXPECT_LT(card.Scale(), 1.0F) << "growing";
  EXPECT_FALSE(card.FullVisible());
  Play(0.6);
  EXPECT_TRUE(card.FullVisible());
  EXPECT_FLOAT_EQ(card.FullScale(), 1.0F);
  Play(4.0);
  EXPECT_TRUE(card.FullVisible());
  Play(1.5);
  EXPECT_FALSE(card.FullVisible()) << "folded five seconds after it opened";

  card.ShowFullClick();
  Play(0.5);
  ASSERT_TRUE(card.FullVisible());
  // The click lasts one frame and is then taken back, so the fold that follows comes from a single
  // tap.
  input.click = true;
  frames.Step(0.05F);
  input.click = false;
  Play(0.5);
  EXPECT_FALSE(card.FullVisible()) << "a tap anywhere folds it";

  card.ShowFullClick();
  card.IsTutorial = true;
  input.click = true;
  // Seven seconds with the click held would fold an ordinary card twice over, by the tap and by
  // the five-second limit.
  Play(7.0);
  input.click = false;
  EXPECT_TRUE(card.FullVisible()) << "a tutorial holds it open against taps and time";
  // Only one card is up, so there is no second card for this press and the flag on the first
  // stays.
  quests->ClickTarget();
  EXPECT_TRUE(card.IsTutorial) << "the step tutorial's press is for the second card";
}

TEST_F(QuestsTest, CirclesPointAtWhatTheQuestBuildingStillNeedsAndWhereItComesFrom) {
  world.AddProducer("Mine", {"Stone", "Ore"});
  // The smeltery needs three inputs and the mine makes two of them; the sand without a producer
  // separates the rule for circles from the rule for border icons.
  world.AddLevelled("Smeltery", 0, {"Stone", "Ore", "Sand"});
  Start({{Build("Smeltery", 1, "smeltery")}, {}, std::nullopt});
  EXPECT_TRUE(quests->Circles().empty());
  Play(10.5);
  EXPECT_TRUE(quests->CircleShown("Smeltery", "Stone", true));
  EXPECT_TRUE(quests->CircleShown("Smeltery", "Ore", true));
  // Stone and ore each get two circles, one at the smeltery and one at the mine, so 2 x 2 = 4.
  // Border icons follow the missing inputs instead and include the sand, which makes 3.
  EXPECT_EQ(quests->Circles().size(), 4U) << "nobody makes sand: it gets no circle";
  EXPECT_FALSE(quests->CircleShown("Mine", "Stone", false)) << "the producer's circle waits for a selection";
  ASSERT_EQ(quests->BorderIcons().size(), 3U) << "one pointer for each input still missing";
  EXPECT_EQ(quests->BorderIcons()[0].circleScale, QuestsController::BORDER_CIRCLE_SCALE);

  // Selecting an input turns the view round: the circle at its producer appears, and the circles
  // at the smeltery give way.
  world.Select("Smeltery", "Stone", true);
  EXPECT_TRUE(quests->CircleShown("Mine", "Stone", false)) << "where it comes from";
  EXPECT_FALSE(quests->CircleShown("Mine", "Ore", false));
  EXPECT_FALSE(quests->CircleShown("Smeltery", "Stone", true));
  EXPECT_TRUE(quests->BorderIconGetsCircle(world.Get<economy::Build>("Mine"), "Stone", false));

  world.Select("Mine", "Ore", false);
  EXPECT_TRUE(quests->CircleShown("Smeltery", "Ore", true)) << "where it goes";
  EXPECT_FALSE(quests->CircleShown("Smeltery", "Stone", true));
  EXPECT_FALSE(quests->CircleShown("Mine", "Stone", false));

  // With the stone on its way, its icon drops out as well: 3 - 1 = 2 icons, and the ore moves up
  // to first place.
  world.deliveries.insert({"Smeltery", "Stone"});
  world.DeselectAll();
  EXPECT_FALSE(quests->CircleShown("Smeltery", "Stone", true)) << "a vehicle brings it already";
  EXPECT_TRUE(quests->CircleShown("Smeltery", "Ore", true));
  ASSERT_EQ(quests->BorderIcons().size(), 2U);
  EXPECT_EQ(quests->BorderIcons()[0].resource, "Ore");

  world.vehicleListOpen = true;
  // The flag is a plain value that signals nothing, so the controller can notice the change only
  // in its next frame.
  frames.Step(0.05F);
  EXPECT_FALSE(quests->CircleShown("Smeltery", "Ore", true)) << "the vehicle list covers the map";
  world.vehicleListOpen = false;
  frames.Step(0.05F);
  EXPECT_TRUE(quests->CircleShown("Smeltery", "Ore", true));

  LevelUp("Smeltery", 1);
  EXPECT_TRUE(quests->Circles().empty()) << "the quest is done";
}

TEST_F(QuestsTest, ThePlatformAndTheUniversalStorageGetNoCircles) {
  world.AddProducer("Mine", {"Ore"});
  world.AddLevelled("OilPlatform", 0, {"Ore"});
  world.AddLevelled("UniversalStorage", 0, {"Ore"});
  Start({{Build("OilPlatform", 1, "platform")}, {Build("UniversalStorage", 1, "storage")}, std::nullopt});
  // Eleven seconds is longer than the 10.5 after which the smeltery had its circles, and the ore
  // has a producer here too. The building names are what keeps the circles away.
  Play(11.0);
  EXPECT_TRUE(quests->Circles().empty());
}

TEST(QuestContentTest, ReadsTheListsAndNamesTheMemberAtFault) {
  const auto content = QuestContentFromText(R"({
    "main": [{"Type": "Build", "BuildFrom": "OilPlatform", "Level": 1, "Text": "Quest/A",
              "Dialog": [{"Speaker": "Robot", "Text": "Dialogs/A"}]},
             {"Type": "Road", "BuildFrom": "House", "BuildTo": "Storage", "Text": "Quest/B"}],
    "global": [{"Type": "Begin", "Text": "Quest/C"}],
    "storage": {"Type": "Garage", "BuildFrom": "Garage", "Level": 2, "Text": "Quest/D"}})");
  ASSERT_TRUE(content);
  ASSERT_EQ(content->main.size(), 2U);
  EXPECT_EQ(content->main[0], (Quest{QuestType::Build, "OilPlatform", "", 1, "Quest/A", {{"Robot", "Dialogs/A"}}}));
  EXPECT_EQ(content->main[1].BuildTo, "Storage");
  EXPECT_EQ(content->global[0].Type, QuestType::Begin);
  ASSERT_TRUE(content->storage);
  EXPECT_EQ(content->storage->Level, 2);

  struct Case {
    const char* text;
    const char* error;
  };
  // Errors count quests from 1 and add the quest's text: the list whose second quest is wrong
  // gives "main quest 2 (Quest/R)". The storage quest stands alone and has no number.
  const Case cases[] = {
      {R"([])", "not a JSON object"},
      {R"({"global": []})", "\"main\" must be a list"},
      {R"({"main": [{"Type": "Fly", "Text": "Quest/X"}], "global": []})", "main quest 1 (Quest/X): \"Type\""},
      {R"({"main": [], "global": [{"Type": "Build", "BuildFrom": "A", "Text": "Quest/X"}]})",
       "global quest 1 (Quest/X): \"Level\" is required"},
      {R"({"main": [{"Type": "Build", "BuildFrom": "A", "Level": 1, "Text": "Q"},
                    {"Type": "Road", "BuildFrom": "A", "Text": "Quest/R"}], "global": []})",
       "main quest 2 (Quest/R): \"BuildTo\""},
      {R"({"main": [{"Type": "Build", "Level": 1, "Text": "Quest/X"}], "global": []})", "\"BuildFrom\" must name"},
      {R"({"main": [{"Type": "Build", "BuildFrom": "A", "Level": -1, "Text": "Quest/X"}], "global": []})",
       "\"Level\" must be a whole number"},
      {R"({"main": [{"Type": "Begin", "Text": ""}], "global": []})", "\"Text\" must be a non-empty term"},
      {R"({"main": [{"Type": "Begin", "Text": "Q", "Dialog": [{"Speaker": "Robot"}]}], "global": []})",
       "\"Dialog\" line 1"},
      {R"({"main": [], "global": [], "storage": {"Type": "Build", "Text": "Q", "Level": 1}})", "the storage quest"},
  };
  for (const Case& c : cases) {
    // A fresh string for each row, so no row can pass on an earlier message.
    std::string error;
    EXPECT_FALSE(QuestContentFromText(c.text, &error)) << c.text;
    EXPECT_THAT(error, ::testing::HasSubstr(c.error)) << c.text;
    EXPECT_THAT(error, ::testing::StartsWith("content/quests: ")) << c.text;
  }
}

}  // namespace
}  // namespace quorvale::progression
