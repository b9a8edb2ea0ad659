// The vehicles' frame and the offline catch-up with 1,000 and 10,000 vehicles on the shipped world (vehicle_world.h),
// each against a plain reference (reference_vehicles.h). Before anything is timed, a world driven by the game and one
// driven by the reference must agree on every vehicle and every building.
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/epoch.h"
#include "platform/frame_loop.h"
#include "platform/runtime/frame_scheduler.h"
#include "reference_vehicles.h"
#include "routes/route_controller.h"
#include "vehicle_world.h"

namespace {

using namespace quorvale;
using bench::Require;

using bench::FRAME_SECONDS;
// Frames both drives run before they are compared: every vehicle has loaded and unloaded by then.
constexpr int CHECK_FRAMES = 3000;
// The absence the catch-up replays: last seen 3600 seconds ago, that is one hour.
constexpr int32_t CATCH_UP_SECONDS = 3600;

// The frame loop of the benchmark: game time moves only when a frame is run, and a frame runs either every updater
// (while the world is being set up) or nothing but the drive being measured.
class BenchFrameLoop final : public platform::FrameLoop {
 public:
  float DeltaTime() const override { return _deltaTime; }
  double Time() const override { return _time; }
  uint64_t FrameCount() const override { return _frames; }
  Connection AddUpdater(std::function<void(float)> updater) override { return _updaters.Connect(std::move(updater)); }
  Signal<platform::AppEvent>& AppEvents() override { return _events; }
  void RequestQuit() override {}
  bool QuitRequested() const override { return false; }

  // Runs the updaters the game has connected. World passes it as the settle step with a delta of
  // 0, so set-up work is applied while game time stands still and only the frame count grows.
  void StepAll(float deltaTime) {
    Advance(deltaTime);
    _updaters.Emit(deltaTime);
  }
  // Moves the clock without emitting to the updaters, so that the timed loops call the drive
  // themselves and nothing else of the game runs in the frame.
  void Advance(float deltaTime) {
    _deltaTime = deltaTime;
    _time += deltaTime;
    ++_frames;
  }

 private:
  Signal<float> _updaters;
  Signal<platform::AppEvent> _events;
  float _deltaTime = 0.0F;
  double _time = 0.0;
  uint64_t _frames = 0;
};

// A base of World rather than its members: bases are built in order, so the loop and the scheduler
// exist before the VehicleWorld constructor creates the game on them and calls settle.
struct Frames {
  BenchFrameLoop frames;
  platform::FrameScheduler scheduler;
};

struct World : Frames, bench::VehicleWorld {
  explicit World(int vehicles)
      : VehicleWorld(vehicles, {frames, scheduler, nullptr, nullptr, [this] { frames.StepAll(0.0F); }}) {}
};

// Exact equality with no tolerance: the reference has to arrive at the same floats as the game, so
// even a rounding difference fails the check.
bool SamePosition(hexmap::WorldPos a, hexmap::WorldPos b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Builds two worlds by the same set-up and seed, moves one with UpdateVehicles and the other with
// the reference, and compares them after 3000 frames of 1/60 s, which is 50 seconds of game time.
// A mismatch aborts the process.
void CheckDrive(int vehicles) {
  World driven(vehicles);
  World referenced(vehicles);
  bench::ReferenceDrive reference(referenced.game->routeController(), referenced.game->routeController().Game());
  for (int frame = 0; frame < CHECK_FRAMES; ++frame) {
    // Both clocks advance before their drive runs, so the time handed to the reference already
    // includes the current frame, as it does in the game's own loop.
    driven.frames.Advance(FRAME_SECONDS);
    driven.game->routeController().UpdateVehicles(FRAME_SECONDS);
    referenced.frames.Advance(FRAME_SECONDS);
    reference.Frame(FRAME_SECONDS, referenced.frames.Time());
  }
  const auto& controllers = driven.game->routeController().MoveControllers();
  // Has to come first: the loop below pairs vehicles by index and would read past the reference's
  // list if it were shorter.
  Require(controllers.size() == reference.Vehicles().size(), "vehicle count");
  int loaded = 0;
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    const routes::MoveController& game = *controllers[i];
    const bench::ReferenceDrive::Vehicle& plain = reference.Vehicles()[i];
    Require(SamePosition(game.View().position, plain.position), "vehicle position");
    Require(game.PathIndex() == plain.index && game.Return() == plain.back, "waypoint and heading");
    Require(game.CountResource() == plain.load, "load on board");
    Require(game.WaitUntil() == plain.waitUntil, "wait");
    Require(game.View().direction == plain.direction, "facing");
    Require(game.GetHarvest().Status() == plain.harvest->Status(), "status");
    loaded += game.CountResource() > 0 ? 1 : 0;
  }
  // Two worlds in which nothing ever loaded would also agree, so at least one vehicle must have
  // cargo at the end.
  Require(loaded > 0, "no vehicle is carrying anything: the drive was not exercised");
  Require(driven.BuildingCounts() == referenced.BuildingCounts(), "building stock");
}

// The drive after a while of play, so that vehicles are at every stage of their trips.
void Warm(World& world, bench::ReferenceDrive* reference) {
  // 600 frames of 1/60 s are 10 seconds of driving. The world is warmed by the same drive that is
  // timed afterwards; a null reference selects the game's.
  for (int frame = 0; frame < 600; ++frame) {
    world.frames.Advance(FRAME_SECONDS);
    if (reference != nullptr) {
      reference->Frame(FRAME_SECONDS, world.frames.Time());
    } else {
      world.game->routeController().UpdateVehicles(FRAME_SECONDS);
    }
  }
}

void Report(benchmark::State& state, const World& world) {
  // The figures below divide by the requested count, so they hold only if that many vehicles are
  // still driving after the last iteration.
  Require(world.game->routeController().MoveControllers().size() == static_cast<std::size_t>(state.range(0)),
          "vehicles left the road while they were timed");
  const auto vehicles = static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["vehicles"] = vehicles;
  state.counters["road_cells"] = world.MeanPathCells();
  // The rate is vehicles times iterations over the elapsed time, and the inversion turns it into
  // seconds per vehicle: 1000 vehicles in 50 us give 5e-8, which the library prints as 50n.
  state.counters["ns_per_vehicle"] =
      benchmark::Counter(vehicles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UpdateVehicles(benchmark::State& state) {
  const int vehicles = static_cast<int>(state.range(0));
  // Runs on worlds of its own and outside the timed loop, so it neither counts in the result nor
  // changes the state of the world measured below.
  CheckDrive(vehicles);
  World world(vehicles);
  Warm(world, nullptr);
  for (auto _ : state) {
    world.frames.Advance(FRAME_SECONDS);
    world.game->routeController().UpdateVehicles(FRAME_SECONDS);
  }
  Report(state, world);
}

void BM_ReferenceDrive(benchmark::State& state) {
  const int vehicles = static_cast<int>(state.range(0));
  World world(vehicles);
  bench::ReferenceDrive reference(world.game->routeController(), world.game->routeController().Game());
  Warm(world, &reference);
  for (auto _ : state) {
    world.frames.Advance(FRAME_SECONDS);
    reference.Frame(FRAME_SECONDS, world.frames.Time());
  }
  Report(state, world);
}

int32_t Now() {
  return common::Epoch::Current();
}

// Runs the same hour once through the game and once through the reference, each on a fresh world,
// and compares the stock of every building.
void CheckCatchUp(int vehicles) {
  World game(vehicles);
  World plain(vehicles);
  // The date must be in the store before CalcPauseRoutes is called; the reference takes the same
  // span as arguments instead.
  game.store.SetInt(routes::RouteController::SAVE_LAST_DATE, Now() - CATCH_UP_SECONDS);
  game.game->routeController().CalcPauseRoutes();
  bench::ReferenceCatchUp reference(plain.game->routeController(), plain.game->resourceManager(),
                                    plain.game->routeController().Game());
  reference.Run(Now() - CATCH_UP_SECONDS, Now());
  Require(game.BuildingCounts() == plain.BuildingCounts(), "catch-up: building stock");
  // A world without vehicles shows the untouched stock. If the result equalled it, the comparison
  // above would have passed without any cargo moving.
  Require(game.BuildingCounts() != World(0).BuildingCounts(), "catch-up: nothing was carried");
}

void BM_CalcPauseRoutes(benchmark::State& state) {
  const int vehicles = static_cast<int>(state.range(0));
  CheckCatchUp(vehicles);
  World world(vehicles);
  for (auto _ : state) {
    state.PauseTiming();
    world.RestoreTargets();
    // Written again for each pass, so that every pass covers a full hour whatever date the
    // previous one left in the store. The pause keeps this and the emptying of the targets out of
    // the time.
    world.store.SetInt(routes::RouteController::SAVE_LAST_DATE, Now() - CATCH_UP_SECONDS);
    state.ResumeTiming();
    world.game->routeController().CalcPauseRoutes();
  }
  Report(state, world);
}

void BM_ReferenceCatchUp(benchmark::State& state) {
  const int vehicles = static_cast<int>(state.range(0));
  World world(vehicles);
  bench::ReferenceCatchUp reference(world.game->routeController(), world.game->resourceManager(),
                                    world.game->routeController().Game());
  for (auto _ : state) {
    state.PauseTiming();
    world.RestoreTargets();
    state.ResumeTiming();
    reference.Run(Now() - CATCH_UP_SECONDS, Now());
  }
  Report(state, world);
}

}  // namespace

// The argument reaches each function as state.range(0), the number of vehicles. Game and reference
// run at the same counts, so their rows compare directly.
BENCHMARK(BM_UpdateVehicles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceDrive)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcPauseRoutes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceCatchUp)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
