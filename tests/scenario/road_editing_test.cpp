/*
 * Drives road editing the way a player does, with presses, moves and frames, and then reads back
 * the mode, markers, path, price, highlight, camera, sounds and reports. Searches stay queued
 * until a test runs them and steps a frame, so a path is empty right after the markers are placed
 * and filled only after `FinishSearches`. Proposed paths run from target to start, so `front()` is
 * the finish. Road mode, markers and path live in the road controller, which the editor, the price
 * and a second editor in one test all share.
 */
#include "roads/road_editing.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "hexmap/hex_helper.h"
#include "scenario/road_mode_fixture.h"

namespace quorvale::roads {
namespace {

using hexmap::Cell;

// `::testing::Test` needs its leading colons: inside this namespace plain `testing` finds
// `quorvale::roads::testing`, the namespace that holds the fixture.
class RoadEditingTest : public ::testing::Test, public testing::RoadModeFixture {
 protected:
  explicit RoadEditingTest(bool recordedGates = false) : RoadModeFixture(recordedGates) {}

  // The button is a toggle, so this must be called with road mode off; a call with it on would
  // leave the mode and fail the assertion. A failed ASSERT returns from this helper only, and the
  // calling test carries on.
  void EnterRoadMode() {
    editing.ClickRoadMode();
    ASSERT_TRUE(roads().RoadMode());
  }
  // Start and target placed by two taps, the proposal searched and shown.
  void Propose(Cell start, Cell target) {
    EnterRoadMode();
    Tap(start);
    Tap(target);
    FinishSearches();
  }
};

// Road editing on the recorded step tutorial and territory gate.
class RoadEditingGateTest : public RoadEditingTest {
 protected:
  // Passing true has the fixture replace the scene's editor with one that reads `tutorial` and
  // `territories`. In the plain fixture, setting those two members does not reach `editing`.
  RoadEditingGateTest() : RoadEditingTest(true) {}
};

TEST_F(RoadEditingTest, RoadModeButtonTogglesTheModeAndItsScreen) {
  editing.ClickRoadMode();
  EXPECT_TRUE(roads().RoadMode());
  EXPECT_TRUE(editing.ControlButtonActive());
  EXPECT_TRUE(editing.GrayscaleVisible());
  EXPECT_TRUE(hud.IsActive());
  EXPECT_TRUE(map().LayerVisible(platform::MapLayer::Highlight));
  EXPECT_EQ(VisibleItems(), 0) << "road mode hides the panels' resources";
  EXPECT_TRUE(editing.HintVisible());
  EXPECT_EQ(editing.HintText(), "Tap the start");

  editing.ClickRoadMode();
  EXPECT_FALSE(roads().RoadMode());
  EXPECT_FALSE(editing.ControlButtonActive());
  EXPECT_FALSE(editing.GrayscaleVisible());
  EXPECT_FALSE(hud.IsActive());
  EXPECT_FALSE(map().LayerVisible(platform::MapLayer::Highlight));
  EXPECT_FALSE(editing.HintVisible());
  EXPECT_GT(VisibleItems(), 0) << "leaving road mode brings the resting display back";
  // The two clicks leave one report each, in click order.
  EXPECT_EQ(Events(), (std::vector<std::string>{"RoadCreationStart", "RoadCreationCancel"}));

  // A closed gate: neither the road-mode button nor cancel does anything.
  inputController.SetEnabled(false);
  editing.ClickRoadMode();
  EXPECT_FALSE(roads().RoadMode());
  // The gate has to reopen first, since a closed one would swallow the click in `EnterRoadMode`.
  inputController.SetEnabled(true);
  EnterRoadMode();
  inputController.SetEnabled(false);
  editing.CancelClick();
  EXPECT_TRUE(roads().RoadMode());
  // Two reports from the first on and off plus one from entering again; the refused click and the
  // refused cancel add none.
  EXPECT_EQ(Events().size(), 3U);
  EXPECT_TRUE(played.empty());
}

TEST_F(RoadEditingTest, TheMapsClosedTerritoriesRefuseTheMarkersUntilTheyOpen) {
  // Cell (16, 0) lies in the east territory, which a fresh world keeps closed.
  EnterRoadMode();
  Tap({16, 0});
  EXPECT_FALSE(roads().StartPoint());
  EXPECT_EQ(editing.HintText(), "Tap the start");
  EXPECT_TRUE(played.empty());
  // An open cell takes the start, so the next tap on the closed cell is judged as a finish.
  Tap({0, 0});
  Tap({16, 0});
  EXPECT_FALSE(roads().TargetPoint()) << "the finish is refused there too";

  // Opens the map's own territories, which the plain fixture's editor consults. The start from
  // before is still set, so the repeated tap places the finish.
  mode.territories->OpenAllTerritories();
  Tap({16, 0});
  EXPECT_EQ(roads().TargetPoint(), (Cell{16, 0}));
}

TEST_F(RoadEditingTest, TapsPlaceStartThenTargetWithHintsAndSounds) {
  EnterRoadMode();
  Tap({0, 0});
  EXPECT_EQ(roads().StartPoint(), (Cell{0, 0}));
  EXPECT_TRUE(editing.StartMarker().visible);
  EXPECT_FALSE(roads().TargetPoint());
  EXPECT_EQ(editing.HintText(), "Tap the finish");
  EXPECT_EQ(editing.PendingProposals(), 0) << "no search before both markers stand";

  Tap({4, 2});
  EXPECT_EQ(roads().TargetPoint(), (Cell{4, 2}));
  EXPECT_EQ(editing.HintText(), "Drag the markers");
  EXPECT_TRUE(editing.StartMarker().isDragging);
  EXPECT_TRUE(editing.TargetMarker().isDragging);
  // One clip for each marker placed.
  EXPECT_EQ(played, (std::vector<std::string>{"roadCreation", "roadCreation"}));
  // The tap has already stepped two frames; the path stays empty because the search is still in
  // the task runner's queue.
  EXPECT_TRUE(roads().PathWithDirection().empty()) << "the search has not run yet";

  FinishSearches();
  const auto& path = roads().PathWithDirection();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), (Cell{4, 2}));
  EXPECT_EQ(path.back(), (Cell{0, 0}));
  EXPECT_EQ(price.Path(), path);
  // Each cell of the path gets one tile on the highlight layer.
  EXPECT_EQ(HighlightTiles(), path.size());
  const platform::MapPoint marker = map().CellToWorld({4, 2, 0});
  EXPECT_FLOAT_EQ(editing.TargetMarker().position.x, marker.x);
  EXPECT_FLOAT_EQ(editing.TargetPointPos().x, marker.x);
}

TEST_F(RoadEditingGateTest, RefusedCellsPlaceNoMarker) {
  roads().AddObstacle({3, 3});
  struct Case {
    const char* name;
    Cell cell;
    bool territoryOpen;
  };
  // Each case has a single cause for refusal: the obstacle sits in open territory, and (0, 0) has
  // no obstacle. As neither places a marker, the second case also begins without a start.
  const std::vector<Case> cases = {
      {"obstacle", {3, 3}, true},
      {"closed territory", {0, 0}, false},
  };
  EnterRoadMode();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    territories.open = c.territoryOpen;
    Tap(c.cell);
    EXPECT_FALSE(roads().StartPoint());
    EXPECT_FALSE(editing.StartMarker().visible);
    EXPECT_EQ(editing.HintText(), "Tap the start");
    EXPECT_TRUE(played.empty());
  }
}

TEST_F(RoadEditingTest, TapOnABuildingPlacesTheMarkerOnItsRoadCell) {
  const economy::Build& storageBuild = *builds().GetBuild("Storage");
  EnterRoadMode();
  // Taps the last of the cells the building occupies; the marker goes to the building's road cell
  // instead of the tapped one.
  Tap(storageBuild.Positions().back());
  EXPECT_EQ(roads().StartPoint(), storageBuild.RoadPosition());
}

TEST_F(RoadEditingTest, DraggingTheTargetMarkerMovesItCellByCellAndLocksTheCamera) {
  Propose({0, 0}, {4, 0});
  int moves = 0;
  int ends = 0;
  auto onMove = editing.onStartDrag.Connect([&] { ++moves; });
  auto onEnd = editing.onEndDrag.Connect([&] { ++ends; });

  input.Press(At({4, 0}));
  Frame();
  EXPECT_TRUE(editing.Dragging());
  EXPECT_FALSE(camera.panAllowed);
  EXPECT_FALSE(editing.TargetMarker().isDragging) << "the marker stops bouncing while held";
  EXPECT_EQ(moves, 1);
  // The last cell repeats on purpose. The press counts 1, (4, 1) makes 2, the first (4, 2) makes
  // 3, and the second (4, 2) adds nothing.
  for (Cell cell : {Cell{4, 1}, Cell{4, 2}, Cell{4, 2}}) {
    input.MoveTo(At(cell));
    Frame(0.1F);
  }
  EXPECT_EQ(roads().TargetPoint(), (Cell{4, 2}));
  EXPECT_EQ(moves, 3) << "one per new cell";
  input.Release();
  Frame();
  EXPECT_FALSE(editing.Dragging());
  EXPECT_TRUE(camera.panAllowed);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(editing.TargetMarker().isDragging);
  // Both clips come from the taps in `Propose`.
  EXPECT_TRUE(played.size() == 2U) << "dragging plays no sound";

  // Moving the target queued new searches; once they land, the path begins at the dragged cell.
  FinishSearches();
  EXPECT_EQ(roads().PathWithDirection().front(), (Cell{4, 2}));
}

TEST_F(RoadEditingTest, PressOffTheMarkersStartsNoDrag) {
  Propose({0, 0}, {4, 0});
  // Cell (2, 3) is away from both markers, so the later move, though the pointer is still down,
  // has nothing to carry.
  input.Press(At({2, 3}));
  Frame();
  EXPECT_FALSE(editing.Dragging());
  EXPECT_TRUE(camera.panAllowed);
  input.MoveTo(At({2, 4}));
  Frame(0.2F);
  EXPECT_EQ(roads().TargetPoint(), (Cell{4, 0}));
}

TEST_F(RoadEditingTest, LeavingRoadModeMidDragGivesTheCameraBack) {
  Propose({0, 0}, {4, 0});
  input.Press(At({4, 0}));
  Frame();
  ASSERT_FALSE(camera.panAllowed);
  // No release and no further frame follow, so the drag must end and panning must return within
  // this call.
  editing.ClearRoadMode();
  EXPECT_FALSE(editing.Dragging());
  EXPECT_TRUE(camera.panAllowed);
}

TEST_F(RoadEditingGateTest, RoadTutorialKeepsTheStartMarkerAndLetsItsTapThroughAClosedGate) {
  tutorial.active = true;
  tutorial.type = services::TutorialType::ROUTE_CREATE;
  tutorial.stepIndex = 4;
  EnterRoadMode();
  // Closed only after entering, because the road-mode button is ignored while the gate is closed.
  inputController.SetEnabled(false);
  Tap({0, 0});
  EXPECT_FALSE(roads().StartPoint()) << "another tutorial's hint at the same step lets no tap through";
  tutorial.type = services::TutorialType::ROAD_CREATE;
  tutorial.stepIndex = 3;
  Tap({0, 0});
  EXPECT_FALSE(roads().StartPoint()) << "a closed gate stops taps";
  // Both the tutorial type and the step must match: ROUTE_CREATE at 4 and ROAD_CREATE at 3 were
  // refused, ROAD_CREATE at 4 passes.
  tutorial.stepIndex = 4;
  Tap({0, 0});
  EXPECT_EQ(roads().StartPoint(), (Cell{0, 0}));
  // The finish tap passes the closed gate on the same step.
  Tap({4, 0});
  FinishSearches();

  // The press is right on the start marker, yet in this tutorial it begins no drag, and the move
  // to (0, 2) leaves the marker in place.
  input.Press(At({0, 0}));
  Frame();
  EXPECT_FALSE(editing.Dragging());
  input.MoveTo(At({0, 2}));
  Frame(0.2F);
  input.Release();
  Frame();
  EXPECT_EQ(roads().StartPoint(), (Cell{0, 0}));
  EXPECT_FALSE(camera.panAllowed) << "the gate and the tutorial keep the camera still";

  // The target marker may still be dragged.
  input.Press(At({4, 0}));
  Frame();
  input.MoveTo(At({4, 2}));
  Frame(0.2F);
  input.Release();
  Frame();
  EXPECT_EQ(roads().TargetPoint(), (Cell{4, 2}));
}

TEST_F(RoadEditingTest, NewestProposalWinsAndOneFinishingAfterRoadModeWasLeftIsDropped) {
  EnterRoadMode();
  Tap({0, 0});
  Tap({5, 0});
  editing.SetTargetPoint({5, 3});
  // One search from the tap that set (5, 0), one from the move to (5, 3). The check makes sure the
  // steps below run them one at a time, oldest first.
  ASSERT_EQ(game.taskRunner.QueuedWork(), 2U);

  // The older search lands first: it is not shown.
  game.taskRunner.RunNext();
  Frame();
  EXPECT_TRUE(roads().PathWithDirection().empty());
  EXPECT_FALSE(price.RootActive());
  EXPECT_EQ(HighlightTiles(), 0U);

  game.taskRunner.RunNext();
  Frame();
  ASSERT_FALSE(roads().PathWithDirection().empty());
  EXPECT_EQ(roads().PathWithDirection().front(), (Cell{5, 3}));
  EXPECT_EQ(price.Path(), roads().PathWithDirection());
  EXPECT_EQ(editing.PendingProposals(), 0);

  // A search still running when road mode is left.
  editing.SetTargetPoint({5, 5});
  // Leaves the mode with the search for (5, 5) still queued; running it afterwards must show
  // nothing.
  editing.ClickRoadMode();
  FinishSearches();
  EXPECT_TRUE(roads().PathWithDirection().empty());
  EXPECT_FALSE(price.PriceActive());
  EXPECT_EQ(HighlightTiles(), 0U);

  // Entering again does not revive it either.
  EnterRoadMode();
  // The queue was already emptied above, so this shows that entering again brings back no result
  // held over from the earlier session.
  FinishSearches();
  EXPECT_TRUE(roads().PathWithDirection().empty());
}

TEST_F(RoadEditingTest, SearchFinishingAfterRoadEditingIsGoneChangesNothing) {
  // A second editor on the same road controller, so anything its search wrote after its end would
  // show in `roads()`.
  auto other = std::make_unique<RoadEditing>(
      roads(), builds(), price, inputController, RoadEditing::Platform{game.frames, game.taskRunner, terms},
      RoadEditing::Collaborators{bundle.analytics, bundle.sounds, tutorial, dialogs, hud, territories, routeController,
                                 game.installer->placementTool(), screens.selection});
  other->ClickRoadMode();
  other->SetStartPoint({0, 0});
  other->SetTargetPoint({3, 0});
  // Destroyed while its search is queued; the search then runs without its owner and must not
  // touch it.
  other.reset();
  FinishSearches();
  EXPECT_TRUE(roads().PathWithDirection().empty());
}

TEST_F(RoadEditingTest, TapOnRoadSelectsItsStretchOnceTheSmelteryIsBuilt) {
  const std::vector<Cell> stretch = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  Lay(stretch);
  // A separate road, used further down to switch the selection from one road to another.
  Lay({{10, 0}, {11, 0}, {12, 0}});

  Tap({2, 0});
  EXPECT_FALSE(roads().RoadMode()) << "no upgrades before the Smeltery";

  BuildSmeltery();
  routes::MoveController selected(routeController, *routeController.GetHarvests().front());
  routeController.SelectHarvest(&selected);
  Tap({2, 0});
  EXPECT_FALSE(roads().RoadMode()) << "a selected vehicle takes the tap";
  routeController.DeselectHarvest(&selected);

  Tap({2, 0});
  ASSERT_TRUE(roads().RoadMode());
  EXPECT_TRUE(roads().UpgradeMode());
  EXPECT_EQ(editing.HintText(), "Upgrade the road");
  const std::vector<Cell> ends = {*roads().StartPoint(), *roads().TargetPoint()};
  // Which end becomes the start is left open, so both orders pass.
  EXPECT_TRUE((ends == std::vector<Cell>{{0, 0}, {4, 0}}) || (ends == std::vector<Cell>{{4, 0}, {0, 0}}));
  EXPECT_EQ(Events().back(), "RoadUpgradeMode");
  EXPECT_EQ(played.back(), "click");
  FinishSearches();
  EXPECT_EQ(roads().PathWithDirection().size(), stretch.size());
  EXPECT_TRUE(price.DeleteButton().visible);

  // In upgrade selection a marker only moves onto road cells.
  const Cell target = *roads().TargetPoint();
  input.Press(At(target));
  Frame();
  // The road lies on y = 0, so y = 2 is off it and the marker stays on its end.
  input.MoveTo(At({target.x, 2}));
  Frame(0.2F);
  EXPECT_EQ(roads().TargetPoint(), target);
  input.Release();
  Frame();
  // Were the release taken as a tap off the road, it would end the selection, as the last step of
  // this test shows.
  EXPECT_TRUE(roads().RoadMode()) << "a long press is no tap";

  // A tap on another road: the selection ends and the new one starts in the same frame.
  Tap({11, 0});
  EXPECT_TRUE(roads().RoadMode());
  EXPECT_TRUE(roads().UpgradeMode());
  EXPECT_EQ(roads().StartPoint()->y, 0);
  // The second road covers x from 10 to 12 and the first stops at 4, so x of 10 or more proves the
  // start moved to the new road.
  EXPECT_GE(roads().StartPoint()->x, 10);
  const auto events = Events();
  // The cancel stands one before the last report, because the old selection ends before the new
  // one reports itself.
  EXPECT_EQ(events[events.size() - 2], "RoadUpgradeCancel");

  // A tap on open ground just ends it.
  Tap({20, 5});
  EXPECT_FALSE(roads().RoadMode());
  EXPECT_FALSE(roads().UpgradeMode());
}

// Upgrade-mode proposals search one frozen copy of the road table, made at the first proposal after a change and
// shared by the next ones. They find what a search of the live table finds; a road laid while road mode is on is in
// the next proposal's table, and a search already posted keeps the table it was given.
TEST_F(RoadEditingTest, UpgradeProposalsShareAFrozenTableThatFollowsRoadChanges) {
  Lay({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
  BuildSmeltery();
  Tap({3, 0});
  ASSERT_TRUE(roads().UpgradeMode());
  FinishSearches();
  const Cell start = *roads().StartPoint();
  // The selection may start from either end; a start of (0, 0) gives (6, 0) here, and a start of
  // (6, 0) gives (0, 0).
  const Cell otherEnd = start == Cell{0, 0} ? Cell{6, 0} : Cell{0, 0};
  // The expected path: the same kind of search run directly on the current table, from the start
  // fixed above.
  const auto live = [this, start](Cell target) {
    return hexmap::HexHelper::RoadPathFinding(start, target, roads().RoadNeighbours());
  };
  const auto frozen = roads().RoadSnapshot();
  // Each target differs from the one before it, so every pass is a real move with its own search.
  for (const Cell target : {Cell{5, 0}, Cell{2, 0}, otherEnd}) {
    ASSERT_TRUE(editing.SetTargetPoint(target));
    FinishSearches();
    EXPECT_FALSE(roads().PathWithDirection().empty());
    EXPECT_EQ(roads().PathWithDirection(), live(target));
  }
  EXPECT_EQ(roads().RoadSnapshot(), frozen) << "a marker move copies no table";

  // A branch laid from the far end while the selection is open.
  std::vector<Cell> branch{otherEnd};
  for (int i = 0; i < 3; ++i) {
    // Gives four cells in all. The first is the road's own end, which joins the branch to the
    // stretch.
    branch.push_back(hexmap::HexHelper::GetNeighbor(branch.back(), hexmap::Direction::RIGHT_UP));
  }
  roads().SetPathWithDirection(branch);
  // Draws through the controller, bypassing the editor. It has to come before the next
  // `SetTargetPoint`, whose proposal is the one that must pick up the change.
  roads().DrawRoad();
  ASSERT_TRUE(editing.SetTargetPoint(branch.back()));
  FinishSearches();
  ASSERT_FALSE(roads().PathWithDirection().empty()) << "the branch is in the proposal's table";
  EXPECT_EQ(roads().PathWithDirection().front(), branch.back());
  EXPECT_EQ(roads().PathWithDirection(), live(branch.back()));
  EXPECT_NE(roads().RoadSnapshot(), frozen);

  // The stretch is cut while a search of it waits: the search still sees the road it was posted on.
  ASSERT_TRUE(editing.SetTargetPoint(otherEnd));
  // Taken before the cut, since afterwards the live table has no path between the two ends to
  // compare with.
  const std::vector<Cell> beforeCut = live(otherEnd);
  ASSERT_FALSE(beforeCut.empty());
  // Removing (3, 0) from the middle of the seven cells parts the two ends, while the search posted
  // above is still waiting.
  ASSERT_TRUE(roads().RemoveNeighbours({3, 0}));
  ASSERT_TRUE(live(otherEnd).empty());
  FinishSearches();
  EXPECT_EQ(roads().PathWithDirection(), beforeCut);
}

TEST_F(RoadEditingTest, ShowRoadCreationProposesBetweenTwoBuildingsRoadCells) {
  const economy::Build& from = *builds().GetBuild("Storage");
  const economy::Build& to = *builds().GetBuild("House");
  editing.ShowRoadCreation(from, to);
  EXPECT_TRUE(roads().RoadMode());
  EXPECT_EQ(roads().StartPoint(), from.RoadPosition());
  EXPECT_EQ(roads().TargetPoint(), to.RoadPosition());
  EXPECT_EQ(editing.HintText(), "Drag the markers");
  FinishSearches();
  ASSERT_FALSE(roads().PathWithDirection().empty());
  EXPECT_EQ(roads().PathWithDirection().back(), from.RoadPosition());

  // Called again while road mode is on, it starts over instead of leaving road mode.
  editing.ShowRoadCreation(to, from);
  EXPECT_TRUE(roads().RoadMode());
  EXPECT_EQ(roads().StartPoint(), to.RoadPosition());
}

TEST_F(RoadEditingTest, AnErrorInTheFrameIsLoggedAndTheFrameGoesOn) {
  EnterRoadMode();
  // Runs inside the frame in which the press on the marker begins a drag, so the exception is
  // thrown from within `Frame`.
  auto thrower = editing.onStartDrag.Connect([] { throw std::runtime_error("marker broke"); });
  Tap({0, 0});
  Tap({3, 0});
  log::Capture capture;
  input.Press(At({3, 0}));
  // An exception escaping here would fail the test; it must end up in the log instead.
  Frame();
  EXPECT_TRUE(capture.Contains("marker broke"));
  input.Release();
  // One more frame with the release shows that stepping still works after the error.
  Frame();
}

}  // namespace
}  // namespace quorvale::roads
