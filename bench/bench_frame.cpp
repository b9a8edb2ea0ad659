// One whole frame of the main scene with 100 to 100,000 vehicles driving on the shipped world (vehicle_world.h), as
// the desktop runs it: the frame runner's step with every updater the game registers (input controller, the route
// controller's taps and vehicles, the screens' timers, tweens, scheduled work, continuations), then the camera's ease
// and the map's draw list for a 1280×720 view on the colony's heart. The frame as a whole has no plain counterpart;
// its draw list is also timed alone against a plain reference (reference_draw_list.h) that visits every vehicle of
// the route controller's list, after both are checked to hold the same visible items in the same order.
// DrawListOpeningZoom is the draw list alone at the zoom the game opens with, for fleets of 1,000 to 100,000.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/map_draw_list.h"
#include "app/map_view.h"
#include "economy/build_controller.h"
#include "platform/runtime/frame_runner.h"
#include "platform/runtime/map_camera.h"
#include "platform/runtime/pointer_state.h"
#include "platform/testing/manual_task_runner.h"
#include "reference_draw_list.h"
#include "routes/route_controller.h"
#include "vehicle_world.h"

namespace {

using namespace quorvale;
using bench::FRAME_SECONDS;
using bench::Require;

constexpr float VIEW_WIDTH = 1280.0F;
constexpr float VIEW_HEIGHT = 720.0F;
// Ten seconds of play before anything is timed, so that vehicles are at every stage of their trips.
constexpr int WARM_FRAMES = 600;

// The desktop's side of a frame: the frame runner and what the window hands the game.
struct Face {
  // The game posts its road searches to its own runner; the frame runner's stays empty, as a thread pool would
  // between road edits.
  platform::testing::ManualTaskRunner taskRunner;
  platform::FrameRunner frames{taskRunner};
  platform::PointerState pointer;
  platform::MapCamera camera;
  app::MapView view{camera};
  std::vector<app::DrawItem> items;
};

struct World : Face, bench::VehicleWorld {
  World(int vehicles, float orthographicSize)
      : VehicleWorld(vehicles, {frames, frames.scheduler(), &pointer, &camera, [this] { frames.Step(0.0F); }}) {
    camera.SetOrthographicSize(orthographicSize);
    view.SetViewport(VIEW_WIDTH, VIEW_HEIGHT);
    const economy::Build& centre = Build(economy::BuildController::NAME_CENTRAL_CONTROL);
    view.JumpTo(centre.PositionWorld().x, centre.PositionWorld().y + 1.0F);
    for (int frame = 0; frame < WARM_FRAMES; ++frame) {
      Frame();
    }
  }

  // The scene as the desktop builds it: the vehicles come from the route controller's grid.
  app::MapScene Scene() const {
    app::MapScene scene = PlainScene();
    scene.vehicles.clear();
    scene.vehicleGrid = &game->routeController().Grid();
    return scene;
  }

  // The same scene with every driving vehicle listed, for the reference.
  app::MapScene PlainScene() const {
    app::MapScene scene{game->tileMap(),
                        &game->buildController(),
                        &game->roadController(),
                        {},
                        nullptr,
                        [this](std::string_view term) { return localization.Get(term); },
                        frames.Time()};
    for (const auto& controller : game->routeController().MoveControllers()) {
      scene.vehicles.push_back(&controller->View());
    }
    return scene;
  }

  void Frame() {
    frames.Step(FRAME_SECONDS);
    view.Update(FRAME_SECONDS);
    drawList.Build(Scene(), view, items);
    pointer.EndFrame();
  }

  app::MapDrawList drawList;
};

std::vector<app::DrawItem> Visible(const std::vector<app::DrawItem>& items, const app::MapView& view) {
  std::vector<app::DrawItem> shown;
  for (const app::DrawItem& item : items) {
    if (bench::ShowsInView(item, view)) {
      shown.push_back(item);
    }
  }
  return shown;
}

std::size_t CountVehiclesShown(const World& world) {
  std::size_t shown = 0;
  for (const app::DrawItem& item : world.items) {
    for (const auto& controller : world.game->routeController().MoveControllers()) {
      if (item.image.data() == controller->View().sprite.data() && !item.image.empty()) {
        ++shown;
        break;
      }
    }
  }
  return shown;
}

// The game's list and the reference's must show the same things, with vehicles among them, and the frame must move
// the vehicles: otherwise the figures would time an empty or frozen map.
void Check(World& world) {
  const auto& controllers = world.game->routeController().MoveControllers();
  std::vector<hexmap::WorldPos> before;
  for (const auto& controller : controllers) {
    before.push_back(controller->View().position);
  }
  world.Frame();
  std::size_t moved = 0;
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    const hexmap::WorldPos now = controllers[i]->View().position;
    moved += now.x != before[i].x || now.y != before[i].y ? 1 : 0;
  }
  Require(moved > 0, "no vehicle moved in a frame");
  Require(CountVehiclesShown(world) > 0, "no vehicle is in view");

  std::vector<app::DrawItem> plain;
  bench::ReferenceDrawList().Build(world.PlainScene(), world.view, plain);
  const std::vector<app::DrawItem> game = Visible(world.items, world.view);
  const std::vector<app::DrawItem> reference = Visible(plain, world.view);
  Require(game.size() == reference.size(), "the draw lists show different numbers of items");
  for (std::size_t i = 0; i < game.size(); ++i) {
    Require(bench::SameItem(game[i], reference[i]), "the draw lists differ");
  }
}

void Report(benchmark::State& state, const World& world) {
  Require(world.game->routeController().MoveControllers().size() == static_cast<std::size_t>(state.range(0)),
          "vehicles left the road while they were timed");
  state.counters["vehicles"] = static_cast<double>(state.range(0));
  state.counters["orthographic_size"] = world.camera.OrthographicSize();
  state.counters["items"] = static_cast<double>(world.items.size());
  state.counters["vehicles_in_view"] = static_cast<double>(CountVehiclesShown(world));
}

void BM_Frame(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
  Check(world);
  for (auto _ : state) {
    world.Frame();
  }
  Report(state, world);
}

// The draw list alone, on a world that stands still while it is timed.
void BM_MapDrawList(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
  Check(world);
  const app::MapScene scene = world.Scene();
  for (auto _ : state) {
    world.drawList.Build(scene, world.view, world.items);
    benchmark::DoNotOptimize(world.items.data());
  }
  Report(state, world);
}

// The camera at the zoom the game opens with.
constexpr int OPENING_SIZE = 5;

void BM_DrawListOpeningZoom(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), static_cast<float>(OPENING_SIZE));
  Check(world);
  const app::MapScene scene = world.Scene();
  for (auto _ : state) {
    world.drawList.Build(scene, world.view, world.items);
    benchmark::DoNotOptimize(world.items.data());
  }
  Report(state, world);
}

void BM_ReferenceDrawList(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
  Check(world);
  const app::MapScene scene = world.PlainScene();
  const bench::ReferenceDrawList reference;
  for (auto _ : state) {
    reference.Build(scene, world.view, world.items);
    benchmark::DoNotOptimize(world.items.data());
  }
  Report(state, world);
}

// Vehicles, and the camera's orthographic size: the one the game opens with, and the furthest the player can zoom out.
void FrameArgs(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgsProduct({{100, 500, 2000}, {5, 16}})->ArgNames({"vehicles", "size"})->Unit(benchmark::kMicrosecond);
  benchmark->ArgsProduct({{20000, 100000}, {OPENING_SIZE}});
}

}  // namespace

BENCHMARK(BM_Frame)->Apply(FrameArgs);
BENCHMARK(BM_MapDrawList)->Apply(FrameArgs);
BENCHMARK(BM_ReferenceDrawList)->Apply(FrameArgs);
BENCHMARK(BM_DrawListOpeningZoom)
    ->Name("DrawListOpeningZoom")
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
