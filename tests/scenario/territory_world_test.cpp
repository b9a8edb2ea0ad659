// The closed territories in the whole game: what a fresh world shows, the opening a lab level-up plays, the open set
// rebuilt from the lab's level at the next start, and the pointer kept off what lies under an overlay.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "economy/build_controller.h"
#include "economy/colony_build.h"
#include "game/wiring/road_mode_parts.h"
#include "platform/testing/memory_preference_store.h"
#include "progression/level_up_window.h"
#include "progression/territory_manager.h"
#include "roads/input_controller.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

using progression::TerritoryController;
using progression::TerritoryManager;

// Plays whole headless games to check which territories are open, how one is opened and what a
// closed one does with the pointer. Each launch builds a game on the fixture's one preference
// store, so a second launch within a test reads what the first one saved. The tests raise the
// lab's level, let game time pass with Play, and then ask the territory manager and the camera
// what came of it. Pointer positions go from world to screen through the game's camera before they
// reach the input.
class TerritoryWorldTest : public ::testing::Test {
 protected:
  std::unique_ptr<HeadlessGame> Launch() {
    HeadlessGame::Options options;
    options.store = &store;
    auto game = std::make_unique<HeadlessGame>(std::move(options));
    // EXPECT instead of ASSERT, because a fatal assertion can only return from a void function;
    // the check below then keeps Start from being called without an installer.
    EXPECT_NE(game->installer, nullptr);
    if (game->installer) {
      game->Start();
    }
    return game;
  }
  static TerritoryManager& Territories(HeadlessGame& game) { return *game.installer->roadMode().territories; }
  static economy::ColonyBuild& Lab(HeadlessGame& game) {
    return *game.installer->buildController().GetExplorationLab();
  }
  // Puts the pointer over a world point, as the face's camera would map it.
  static void PointAt(HeadlessGame& game, hexmap::WorldPos point) {
    game.input.MoveTo(game.camera.WorldToScreen({point.x, point.y, 0.0F}));
  }
  static void Frame(HeadlessGame& game) {
    game.Step();
    game.input.EndFrame();
  }
  // Press and release fall in separate frames, so the game steps once with the pointer down and
  // once after it is lifted.
  static void Tap(HeadlessGame& game, hexmap::WorldPos point) {
    game.input.Press(game.camera.WorldToScreen({point.x, point.y, 0.0F}));
    Frame(game);
    game.input.Release();
    Frame(game);
  }

  platform::testing::MemoryPreferenceStore store;
};

TEST_F(TerritoryWorldTest, AFreshWorldKeepsEveryTerritoryClosedUntilTheLabsFirstLevelOpensTheFirst) {
  auto game = Launch();
  TerritoryManager& territories = Territories(*game);
  ASSERT_EQ(territories.Territories().size(), 8U) << "the shipped map's eight territories";
  ASSERT_EQ(Lab(*game).Level(), 0);
  EXPECT_TRUE(territories.OpenNumbers().empty());
  EXPECT_TRUE(territories.IsOpen(0)) << "the starting area is never closed";
  EXPECT_FALSE(territories.IsOpen(9)) << "a number the map lacks";
  EXPECT_EQ(territories.GetController(9), nullptr);
  for (int number = 1; number <= 8; ++number) {
    const TerritoryController* overlay = territories.GetController(number);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->LevelText(), "Opens at lab level " + std::to_string(number));
    EXPECT_FALSE(overlay->Contents().empty()) << "territory " << number << " shows what lies inside";
  }

  std::vector<int> opened;
  auto onOpen = territories.OnOpenTerritory.Connect([&](int number) { opened.push_back(number); });
  const hexmap::WorldPos centre = territories.GetController(1)->GetCenter();
  Lab(*game).SetLevel(1);
  // Four seconds are more than the whole opening takes once the windows are gone, so a territory
  // still closed here shows that the opening is held back, not merely slow.
  game->Play(4.0);
  EXPECT_FALSE(territories.IsOpen(1)) << "the opening waits for the player to leave the level-up window";
  EXPECT_TRUE(territories.GetController(1)->Opening());
  game->installer->levelUpWindow().Close();
  CloseProfileLevelWindows(*game->installer);
  ASSERT_TRUE(game->installer->inputController().Enabled());
  game->Play(1.5);
  EXPECT_FALSE(territories.IsOpen(1)) << "closed while the camera pans to it";
  EXPECT_TRUE(opened.empty());
  // 2.5 s after the windows closed the opening animation runs and the label's scale is down to
  // zero; at 3.5 s the territory counts as open, the signal has fired once and the animation is
  // back at its default.
  game->Play(1.0);
  EXPECT_EQ(territories.GetController(1)->AnimationState(), TerritoryController::STATE_OPEN);
  EXPECT_FLOAT_EQ(territories.GetController(1)->LabelScale(), 0.0F);
  game->Play(1.0);
  EXPECT_EQ(territories.OpenNumbers(), std::vector<int>{1});
  EXPECT_EQ(opened, std::vector<int>{1});
  EXPECT_EQ(territories.GetController(1)->AnimationState(), TerritoryController::STATE_DEFAULT);
  EXPECT_FLOAT_EQ(game->camera.PanTarget()[0], centre.x);
  EXPECT_FLOAT_EQ(game->camera.PanTarget()[1], centre.y);

  // Past the map's last territory a level opens nothing, and plays nothing.
  territories.OpenTerritory(9);
  Lab(*game).SetLevel(12);
  game->Play(4.0);
  EXPECT_EQ(opened, std::vector<int>{1});
}

TEST_F(TerritoryWorldTest, TheOpenSetIsRebuiltFromTheLabsLevelAtTheNextStart) {
  {
    auto game = Launch();
    Lab(*game).SetLevel(3);
    game->PlayBuildAnimations();
    game->installer->levelUpWindow().Close();
    // The store is all that passes from this game to the next, and the block ends the first game
    // before the second one launches.
    game->controller().SaveAll();
  }
  auto game = Launch();
  ASSERT_EQ(Lab(*game).Level(), 3);
  EXPECT_EQ(Territories(*game).OpenNumbers(), (std::vector<int>{1, 2, 3})) << "open at once, without an opening";
  EXPECT_FALSE(Territories(*game).GetController(3)->Opening());
  // What the lab reaches later still opens the next one.
  Lab(*game).SetLevel(4);
  game->PlayBuildAnimations();
  game->installer->levelUpWindow().Close();
  CloseProfileLevelWindows(*game->installer);
  // The same 3.5 s as in the first test: 1.5 for the pan, then 1.0 and 1.0 for the opening.
  game->Play(3.5);
  EXPECT_EQ(Territories(*game).OpenNumbers(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(TerritoryWorldTest, AnOverlayTakesThePointerAndATapOnItShowsTheLab) {
  auto game = Launch();
  TerritoryManager& territories = Territories(*game);
  const hexmap::WorldPos inside = territories.GetController(2)->GetCenter();
  PointAt(*game, {0.0F, 0.0F, 0.0F});
  EXPECT_TRUE(territories.IsOpen()) << "the starting area";
  PointAt(*game, inside);
  // No frame has run since the pointer moved: IsOpen without a number answers for the pointer's
  // present place, while Hovered is asked only after a frame.
  EXPECT_FALSE(territories.IsOpen());
  Frame(*game);
  EXPECT_TRUE(territories.GetController(2)->Hovered());

  Tap(*game, inside);
  const hexmap::WorldPos lab = Lab(*game).PositionWorld();
  ASSERT_FALSE(game->camera.panTargets.empty());
  EXPECT_FLOAT_EQ(game->camera.panTargets.back()[0], lab.x);
  EXPECT_FLOAT_EQ(game->camera.panTargets.back()[1], lab.y);

  // An opened territory gives the pointer back.
  territories.OpenAllTerritories();
  // The pointer still rests on territory 2, so the same question that was false above now comes
  // out true.
  EXPECT_TRUE(territories.IsOpen());
  EXPECT_EQ(territories.OpenNumbers().size(), 8U);
}

}  // namespace
}  // namespace quorvale::tests
