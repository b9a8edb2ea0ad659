// One whole frame of the main scene with 100 to 100,000 vehicles driving, as the desktop runs it: the frame runner's
// step with every updater the game registers (input controller, the route controller's taps and vehicles, the
// screens' timers, tweens, scheduled work, continuations), then the camera's ease and the map's draw list for a
// 1280×720 view on the colony's heart. The frame as a whole has no plain counterpart; its draw list is also timed
// alone against a plain reference (reference_draw_list.h) that visits every vehicle of the route controller's list,
// after both are checked to hold the same visible items in the same order.
// DrawListOpeningZoom is the draw list alone at the zoom the game opens with, for fleets of 1,000 to 100,000.
// The sizes run to the farthest the player can zoom out with every territory open (size 0 below), where the obstacle
// layer's water, rock and forest fill much of the view. OverviewMap times the corner map at that zoom against a plain
// reference (reference_overview_map.h) that finds the obstacles' runs anew each frame, after both are checked to
// give the same items.
//
// The world: the shipped map (vehicle_world.h) carries up to 1,000 vehicles on its long road. A larger fleet does not
// crowd onto that one road, which would put a hundred times the traffic in front of the camera; it plays on a map
// grown with it, as a player's would: every further 1,000 vehicles drive in a district of their own beside the
// shipped map, a copy of its mine, two of its targets and its road round the edge. The view on the colony's heart
// therefore shows the same traffic at 1,000 and at 100,000 vehicles, and what grows is the map and the fleet around
// it, which is what the draw list must not pay for.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/map_draw_list.h"
#include "app/map_view.h"
#include "app/overview_map.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/map_build_views.h"
#include "economy/map_content.h"
#include "economy/resource_manager.h"
#include "game/wiring/scene_screens.h"
#include "platform/runtime/frame_runner.h"
#include "platform/runtime/map_camera.h"
#include "platform/runtime/pointer_state.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/tile_map.h"
#include "reference_draw_list.h"
#include "reference_overview_map.h"
#include "roads/road_controller.h"
#include "routes/harvest.h"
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
// Vehicles on the shipped map's road and on each district's.
constexpr int DISTRICT_VEHICLES = 1000;
// Cells between districts' origins, each way: the shipped map spans about 80. Rows stay even, so that a shifted
// building keeps the shape its odd and even rows give it.
constexpr int DISTRICT_SPACING = 100;
// What a district copies of the shipped map; the central control and the storage are the game's by name and stay
// one of each.
constexpr std::string_view DISTRICT_TARGETS[] = {"StorageLevel", "House"};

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
      : VehicleWorld(0, {frames, frames.scheduler(), &pointer, &camera, [this] { frames.Step(0.0F); }}) {
    // Every road is laid before the first vehicle starts: each new road sends every driving vehicle to look its path
    // up again, which would make the set-up grow with the square of the fleet.
    std::vector<District> districts;
    for (int index = 1; index * DISTRICT_VEHICLES < vehicles; ++index) {
      districts.push_back(LayDistrict(DistrictShift(index)));
    }
    StartRoutes(std::min(vehicles, DISTRICT_VEHICLES));
    int left = vehicles - DISTRICT_VEHICLES;
    for (District& district : districts) {
      StartDistrictRoutes(district, std::min(left, DISTRICT_VEHICLES));
      left -= DISTRICT_VEHICLES;
    }
    view.SetViewport(VIEW_WIDTH, VIEW_HEIGHT);
    const app::WorldBox open = app::OpenAreaBox(game->mapContent(), [](int) { return true; });
    view.FitZoomOutLimit(open.left, open.bottom, open.right, open.top);
    camera.SetOrthographicSize(orthographicSize > 0.0F ? orthographicSize : view.ZoomOutLimit());
    const economy::Build& centre = Build(economy::BuildController::NAME_CENTRAL_CONTROL);
    view.JumpTo(centre.PositionWorld().x, centre.PositionWorld().y + 1.0F);
    for (int frame = 0; frame < WARM_FRAMES; ++frame) {
      Frame();
    }
  }

  // The scene as the desktop builds it: the vehicles come from the route controller's grid, the buildings' pictures
  // from their map views.
  app::MapScene Scene() const {
    app::MapScene scene = PlainScene();
    scene.vehicles.clear();
    scene.vehicleGrid = &game->routeController().Grid();
    scene.buildViews = &game->screens().buildViews;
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
    const economy::MapBounds& bounds = game->mapContent().bounds;
    scene.ground = {bounds.xMin, bounds.yMin, bounds.xMax + 1, bounds.yMax + 1};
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

 private:
  struct Shift {
    int x = 0;
    int y = 0;
  };

  struct District {
    economy::Build* source = nullptr;
    std::vector<economy::Build*> targets;
  };

  // Districts fill rings round the shipped map, nearest ring first, so that the map grows outwards with the fleet.
  static Shift DistrictShift(int index) {
    for (int ring = 1;; ++ring) {
      const int side = 2 * ring + 1;
      const int inRing = side * side - (side - 2) * (side - 2);
      if (index <= inRing) {
        // Along the ring's edge, starting at its lower left corner.
        const int step = index - 1;
        const int edge = side - 1;
        int x = -ring;
        int y = -ring;
        if (step < edge) {
          x += step;
        } else if (step < 2 * edge) {
          x = ring;
          y += step - edge;
        } else if (step < 3 * edge) {
          x = ring - (step - 2 * edge);
          y = ring;
        } else {
          y = ring - (step - 3 * edge);
        }
        return {x * DISTRICT_SPACING, y * DISTRICT_SPACING};
      }
      index -= inRing;
    }
  }

  static hexmap::Cell Shifted(hexmap::Cell cell, Shift shift) { return {cell.x + shift.x, cell.y + shift.y, cell.z}; }

  // A copy of a shipped building at the same place in the district.
  economy::Build& Copy(std::string_view name, Shift shift) {
    const economy::Build& original = Build(name);
    std::unique_ptr<economy::Build> copy = original.Clone();
    std::vector<hexmap::Cell> cells;
    for (hexmap::Cell cell : original.Positions()) {
      cells.push_back(Shifted(cell, shift));
    }
    copy->SetPositions(std::move(cells));
    copy->SetEntrancePosition(Shifted(original.EntrancePosition(), shift));
    const platform::TileMap& map = game->tileMap();
    const platform::MapPoint from = map.CellToWorld({0, 0, 0});
    const platform::MapPoint to = map.CellToWorld({shift.x, shift.y, 0});
    const hexmap::WorldPos at = original.PositionWorld();
    economy::Build* placed =
        game->buildController().ApplyBuild(std::move(copy), {at.x + to.x - from.x, at.y + to.y - from.y, at.z});
    Require(placed != nullptr, "a district's building was not placed");
    return *placed;
  }

  District LayDistrict(Shift shift) {
    economy::Build& source = Copy(bench::SOURCE, shift);
    for (const auto& out : source.OutResources()) {
      out->SetInfinity(true);
    }
    District district{&source, {}};
    std::vector<economy::Build*>& targets = district.targets;
    for (std::string_view name : DISTRICT_TARGETS) {
      targets.push_back(&Copy(name, shift));
      for (const auto& in : targets.back()->InResources()) {
        in->SetCapacity(bench::NEVER_FULL);
      }
    }
    roads::RoadController& roads = game->roadController();
    hexmap::Cell from = source.EntrancePosition();
    for (hexmap::Cell corner : bench::CORNERS) {
      roads.CreateRoad(from, Shifted(corner, shift));
      frames.Step(0.0F);
      from = Shifted(corner, shift);
    }
    for (const economy::Build* target : targets) {
      roads.CreateRoad(from, target->EntrancePosition());
      frames.Step(0.0F);
    }
    return district;
  }

  void StartDistrictRoutes(const District& district, int vehicles) {
    routes::RouteController& routes = game->routeController();
    economy::GlobalResource* people = game->gameController().FindGlobalResource(economy::GlobalResource::NAME_PEOPLE);
    people->SetCapacity(people->Capacity() + vehicles);
    const economy::Resource* resource = game->resourceManager().Get("Stone");
    Require(resource != nullptr, "the districts' resource is not in the catalogue");
    for (int i = 0; i < vehicles; ++i) {
      routes.AddHarvest(resource->Type(), 1);
      routes::Harvest& harvest = *routes.GetHarvests().back();
      economy::Build& target = *district.targets[static_cast<std::size_t>(i) % district.targets.size()];
      Require(routes.StartRoute(harvest, *district.source, target, *resource, false).done,
              "a district's route did not start");
    }
  }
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
// The size that stands for the zoom-out limit of the whole map.
constexpr int FARTHEST = 0;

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

// The corner map's rectangle in a 1280×720 window, as the desktop lays it out at the interface's first scale.
constexpr app::UiRect OVERVIEW_RECT{1100, 582, 170, 128};

app::OverviewScene Overview(const World& world) {
  return {world.game->mapContent(), [](int number) { return number % 2 == 0; }, &world.game->buildController(),
          world.view.VisibleWorld()};
}

void CheckOverview(const World& world) {
  std::vector<app::OverviewItem> game;
  std::vector<app::OverviewItem> plain;
  app::OverviewMap().Build(Overview(world), OVERVIEW_RECT, game);
  bench::ReferenceOverviewMap(world.game->mapContent()).Build(Overview(world), OVERVIEW_RECT, plain);
  Require(!world.game->mapContent().obstacles.empty(), "the map has no obstacles to draw");
  Require(game == plain, "the overview maps differ");
}

void BM_OverviewMap(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), static_cast<float>(FARTHEST));
  CheckOverview(world);
  app::OverviewMap overview;
  std::vector<app::OverviewItem> items;
  for (auto _ : state) {
    overview.Build(Overview(world), OVERVIEW_RECT, items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["items"] = static_cast<double>(items.size());
}

void BM_ReferenceOverviewMap(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), static_cast<float>(FARTHEST));
  CheckOverview(world);
  bench::ReferenceOverviewMap reference(world.game->mapContent());
  std::vector<app::OverviewItem> items;
  for (auto _ : state) {
    reference.Build(Overview(world), OVERVIEW_RECT, items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["items"] = static_cast<double>(items.size());
}

// Vehicles, and the camera's orthographic size: the one the game opens with, and the furthest the player can zoom out.
void FrameArgs(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgsProduct({{100, 500, 2000}, {5, 16, FARTHEST}})
      ->ArgNames({"vehicles", "size"})
      ->Unit(benchmark::kMicrosecond);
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
BENCHMARK(BM_OverviewMap)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceOverviewMap)->Arg(100)->Unit(benchmark::kMicrosecond);
