// quorvale-tool validate: loads every content file the way the game does and checks that the pieces fit together.
#include "tools/validate_command.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "economy/build_catalogue.h"
#include "economy/colony_build.h"
#include "economy/garage_build.h"
#include "economy/level_build.h"
#include "economy/map_content.h"
#include "economy/poi_build.h"
#include "economy/power_station_build.h"
#include "economy/production_build.h"
#include "economy/resource_content.h"
#include "economy/resource_manager.h"
#include "economy/saved_build.h"
#include "economy/storage_build.h"
#include "economy/universal_storage_build.h"
#include "game/net/auth_manager.h"
#include "game/scenes/loading_scene.h"
#include "hexmap/hex_helper.h"
#include "hexmap/road.h"
#include "platform/fs/folder_data_files.h"
#include "platform/runtime/headless_tile_map.h"
#include "progression/level_up_window.h"
#include "progression/profile.h"
#include "progression/profile_content.h"
#include "progression/profile_level_view.h"
#include "progression/profile_view.h"
#include "progression/quest.h"
#include "progression/quests_controller.h"
#include "progression/tutorial_content.h"
#include "roads/road_controller.h"
#include "roads/road_editing.h"
#include "roads/road_level.h"
#include "roads/road_price.h"
#include "routes/harvest_choose_item.h"

namespace quorvale::tool {

namespace {

using economy::Build;
using economy::LevelBuild;
using economy::MapContent;
using economy::Resource;
using economy::SavedBuild;
using hexmap::Cell;

// Terms the code shows by name, beyond those the content names (titles, descriptions, level descriptions).
constexpr std::string_view CODE_TERMS[] = {
    // resource types
    "Liquid", "Solid", "Loose",
    // the tutorials' robot lines, the dialog's labels and the settings' tutorial switch
    "Tutorial/RobotGarageOpen", "Tutorial/RobotGarageClose", "Tutorial/POIRobot1", "Dialogs/OilRefiningRobot2",
    "Tutorial/Next", "Tutorial/Skip", "Tutorial/Boss", "Tutorial/Robot", "Tutorial/HintButton",
    "Settings/SkipTutorials", "Settings/ReplayTutorials", "Settings/TutorialsReplayed",
    // road mode
    roads::RoadController::TERM_DELETE_BUILDING_ROAD, roads::RoadEditing::TERM_START_POINT,
    roads::RoadEditing::TERM_FINISH_POINT, roads::RoadEditing::TERM_DRAG, roads::RoadEditing::TERM_UPGRADE,
    roads::RoadEditing::TERM_CONFIRMATION, roads::RoadEditing::TERM_CONFIRM_DELETE,
    roads::RoadPrice::TERM_UPGRADE_PROFILE_LEVEL, roads::RoadPrice::TERM_ERROR_STORAGE,
    roads::RoadPrice::TERM_ERROR_RES,
    // start-up and accounts
    game::AuthManager::TERM_CONNECT, game::AuthManager::TERM_CONNECTED, game::AuthManager::TERM_CHOOSE_TITLE,
    game::AuthManager::TERM_CHOOSE_TEXT, game::AuthManager::TERM_KEEP_THIS_GAME,
    game::AuthManager::TERM_PLAY_ACCOUNT_GAME, game::LoadingScene::TERM_NEW_GAME, game::LoadingScene::TERM_CONTINUE,
    game::LoadingScene::TERM_NOTIFICATION, game::LoadingScene::TERM_OK,
    // timers
    "Colonists/DayShort", "Colonists/HourShort", "Colonists/MinuteShort", "Colonists/SecondShort",
    // vehicles and routes
    "Harvest/Liquid", "Harvest/LiquidDescription", "Harvest/Solid", "Harvest/SolidDescription", "Harvest/Loose",
    "Harvest/LooseDescription", "Harvest/All", "Harvest/AllDescription", "Harvest/LiquidAuto",
    "Harvest/LiquidAutoDescription", "NotEnoughPeople", "RouteNotFound", "RouteNotFoundOk",
    "NotEnoughResourcesInStorage", "AlertDialogOkShop", "StockIsFull", "NotEnoughResources", "Confirmation",
    // the opening cartoon
    "Cartoon/Skip",
    // the building level-up window and the garage's vehicle choice in it
    progression::LevelUpWindow::TERM_LEVEL, progression::LevelUpWindow::TERM_LVL_REQUIRES,
    progression::LevelUpWindow::TERM_NEW_RESOURCE, progression::LevelUpWindow::TERM_CHOOSE_HARVEST_TYPE,
    progression::LevelUpWindow::TERM_HARVEST_TAKEN, progression::LevelUpWindow::TERM_NEW_BUILD_ADDED,
    progression::LevelUpWindow::TERM_NEW_TERRITORY, routes::HarvestChooseTierItem::TERM_SHORT_LEVEL,
    routes::HarvestChooseTierItem::TERM_NEED_LEVEL, routes::HarvestChooseTierItem::TERM_UPGRADE_PROFILE_LEVEL,
    "LevelUp/ChooseVehicle", "LevelUp/Back",
    // the profile's badge and level-up window
    progression::ProfileView::TERM_PROFILE_LEVEL, progression::ProfileLevelView::TERM_UNLOCKED,
    progression::ProfileLevelView::TERM_SHORT_LEVEL, "ProfileLevel/Experience", "ProfileLevelUp/Title",
    "ProfileLevelUp/Reward", "ProfileLevelUp/Take",
    // the quest cards
    progression::QuestsController::TERM_MAIN, progression::QuestsController::TERM_GOAL};

// The road tutorial starts when the lab has reached this level and grants this much Stone for its road.
constexpr int32_t ROAD_TUTORIAL_LAB_LEVEL = 2;
// CheckRoadTutorial sets this against the path length less one, because the start cell must
// already carry a road. A shortest path of 23 cells therefore still passes with 22 Stone, and one
// of 24 cells is reported.
constexpr int32_t ROAD_TUTORIAL_STONE = 22;

// Names as the content spells them. LoadCatalogues ends the run unless the catalogue has the first
// three; the water factory and its bridge are looked up among the placements, so renaming one in
// the content without changing it here makes its check miss the building.
constexpr std::string_view CENTRAL_CONTROL = "CentralControl";
constexpr std::string_view EXPLORATION_LAB = "ExplorationLab";
constexpr std::string_view STORAGE = "Storage";
constexpr std::string_view WATER_FACTORY = "WaterFactory";
constexpr std::string_view WATER_BRIDGE = "WaterBridge";
// Paths without an extension, as the data files take them. The same text opens the problem lines,
// so it is also what the user reads as the place of the fault.
constexpr std::string_view SAVE_BUILDS = "Save/builds";
constexpr std::string_view SAVE_ROADS = "Save/roads";
constexpr std::string_view MAP = "content/map";
constexpr std::string_view ENGLISH = "lang/English";

// Cells in row-then-column order, for the ordered sets and maps below.
struct CellLess {
  // The third coordinate takes no part, so two cells that differ only in it are one key. The row
  // decides first: (5, 1) comes before (0, 2).
  bool operator()(Cell a, Cell b) const { return a.y != b.y ? a.y < b.y : a.x < b.x; }
};
using CellSet = std::set<Cell, CellLess>;
template <typename T>
using CellMap = std::map<Cell, T, CellLess>;

std::string CellText(Cell cell) {
  return fmt::format("({}, {})", cell.x, cell.y);
}

// Where a building stands once placed: its anchor, the cells it blocks (the record's cells without its entrance and
// road cell, as placing it leaves them), its entrance and the road cell in front of it.
struct Placement {
  // Borrowed from the catalogue in _builds, which must outlive the placement.
  const Build* build = nullptr;
  // The cell under the record's world position. CheckAreas uses its centre to decide which area
  // the building belongs to.
  Cell anchor;
  // Goes into _covered in CheckPlacements and so closes these cells to roads. The entrance and
  // road cell are left out, since a path has to be able to reach them.
  std::vector<Cell> covered;
  Cell entrance;
  Cell road;
  // Stays -1 until CheckAreas has run, and afterwards for a building that stands in no area. The
  // starting area is 0 and the lab's level n opens territory n; TerritoryOf turns -1 into 0 for
  // the progression checks.
  int32_t territory = -1;
};

// A point of the joint progression: the central control's level (the colony level) and the exploration lab's level
// (the territories open), with what the buildings standing and open by then can make.
struct Stage {
  // Both levels only rise from one stage to the next, which lets CheckProgression take the first
  // matching stage as the moment a building appears.
  int32_t colony = 0;
  int32_t lab = 0;
  // Resource names, as Producible returned them for these two levels. It holds what can be made at
  // all and says nothing about amounts or time.
  std::set<std::string> producible;
};

// Runs the checks once over one data folder and gathers the faults as lines of text in _problems.
// The loading steps fill members that later checks read, so the checks are not independent of each
// other. A check that cannot go on reports why and returns, and the run continues where the rest
// can still say something useful. The sets and maps only grow, so an object is good for a single
// Run.
class Validator {
 public:
  // The folder is kept twice: _files reads single files by their content path, while _dir is
  // needed to list Save/BuildLevels, where the question is which files exist.
  explicit Validator(const std::filesystem::path& dir) : _dir(dir), _files(dir) {}

  // The order matters. CheckLevelTables gives the buildings the tables that LevelsIOS and
  // GetMaxLevel answer from; CheckPlacements fills the covered cells that Blocked asks for;
  // CheckAreas sets the territories that TerritoryOf reads; CheckRoads collects the road cells
  // CheckRoadTutorial needs. Moving a check ahead of its source would make it judge empty data
  // without any sign of it.
  std::vector<std::string> Run() {
    // Without resources and buildings hardly any later check has something to work on, so the run
    // ends here with what was found so far.
    if (!LoadCatalogues()) {
      return _problems;
    }
    CheckRecipes();
    CheckLevelTables();
    CheckProductionBuildings();
    // The map comes first, and when it fails the placements are not read at all. The checks after
    // this block still run then: they test _map before using it, find _saved and _placements
    // empty, and treat each building as standing in the starting area.
    if (LoadMap() && LoadPlacements()) {
      CheckPlacements();
      CheckAreas();
      CheckRoads();
      CheckWaterFactory();
      CheckRoadTutorial();
    }
    CheckStorageHoldsRoadResources();
    CheckProgression();
    CheckQuests();
    CheckTutorials();
    CheckElectricity();
    CheckProfileLevels();
    CheckVehicles();
    // Stays last, because the quests, tutorials and vehicles put the terms they name into
    // _contentTerms while they are checked. A check that adds terms after this one would have them
    // ignored.
    CheckTerms();
    return _problems;
  }

 private:
  // One problem is one line, "file: message". RunValidate counts these entries, so a fault should
  // be added once and not split over several calls.
  void Problem(std::string_view file, const std::string& message) {
    _problems.push_back(fmt::format("{}: {}", file, message));
  }

  // The lines a tolerant reader logged while it skipped something, each a problem of `file`.
  void Reported(std::string_view file, const log::Capture& capture) {
    for (const auto& line : capture.Lines()) {
      Problem(file, line);
    }
  }

  // None stands for both a missing and an unreadable file, and the problem has been added by then.
  // With `required` false a missing file passes in silence, but one that is there and cannot be
  // parsed is still a problem.
  std::optional<json::Json> ReadJson(std::string_view path, bool required = true) {
    auto text = _files.ReadText(path);
    if (!text) {
      if (required) {
        Problem(path, "missing");
      }
      return std::nullopt;
    }
    // Takes in what the parser logs. These lines are not passed to Reported, so an unreadable file
    // gives the one problem below and not a second set of messages.
    log::Capture capture;
    auto parsed = json::Parse(*text, path);
    if (!parsed) {
      Problem(path, "not readable JSON");
    }
    return parsed;
  }

  // Loads in order of dependence: the buildings and the road content are resolved against the
  // resources. It returns false only when the resources, the buildings or one of the three
  // buildings named below are missing. A failure of the global resources or the road content is
  // reported and leaves that member empty, and the checks that need it then return early or leave
  // out that part.
  bool LoadCatalogues() {
    std::string error;
    _resources = economy::ResourceManager::LoadCatalogue(_files, &error);
    if (!_resources) {
      Problem("content/resources", error);
      return false;
    }
    // On failure _globals stays empty. CheckElectricity then finds no electricity and returns, and
    // the global resources add no titles to CheckTerms.
    auto globals = economy::LoadAuthoredGlobalResources(_files, &error);
    if (!globals) {
      Problem("content/global_resources", error);
    } else {
      _globals = std::move(*globals);
    }
    _builds = economy::BuildCatalogue::Load(_files, *_resources, &error);
    if (!_builds) {
      Problem("content/builds", error);
      return false;
    }
    // The later checks look these three up by name. Whether the first two have levels is not
    // tested here; CheckProgression does that.
    if (_builds->Find(CENTRAL_CONTROL) == nullptr || _builds->Find(EXPLORATION_LAB) == nullptr ||
        _builds->Find(STORAGE) == nullptr) {
      Problem("content/builds", "the central control, the exploration lab and the storage must all be there");
      return false;
    }
    _roadContent = roads::LoadRoadContent(_files, *_resources, &error);
    if (!_roadContent) {
      Problem(roads::RoadContent::FILE, error);
    }
    return true;
  }

  // A recipe that needs itself, however far down, can never be made first.
  void CheckRecipes() {
    // operator[] creates a missing entry as 0, which serves as "not visited yet".
    std::map<const Resource*, int> state;  // 1 on the current walk, 2 done
    std::vector<const Resource*> walk;
    // A depth-first walk along the ingredients. It is a std::function because the lambda has to
    // call itself. `walk` holds the resources from the starting one down to the current one,
    // exactly those whose state is 1.
    std::function<void(const Resource*)> visit = [&](const Resource* resource) {
      state[resource] = 1;
      walk.push_back(resource);
      for (const Resource* ingredient : resource->IngredientResources()) {
        // The walk works on the catalogue's own records, so that pointers can be compared in
        // `state` and `walk`. An ingredient without a record cannot be followed and is passed
        // over.
        const Resource* record = _resources->Get(ingredient);
        if (record == nullptr) {
          continue;
        }
        // Meeting a resource that is still on the walk closes a loop. If A needs B, B needs C and
        // C needs B, the walk is A, B, C when B turns up again; the text starts at B and reads "B
        // -> C -> B", leaving out A, which only leads into the loop. The search finds the record
        // because state 1 means it is in `walk`.
        if (state[record] == 1) {
          std::string loop;
          auto from = std::find(walk.begin(), walk.end(), record);
          for (auto it = from; it != walk.end(); ++it) {
            loop += (*it)->Name() + " -> ";
          }
          Problem("content/resources", fmt::format("recipes go round in a loop: {}{}", loop, record->Name()));
        } else if (state[record] == 0) {
          visit(record);
        }
      }
      walk.pop_back();
      // Marked done only after its ingredients are. An ingredient shared by two recipes is then
      // met as done the second time, neither walked again nor taken for a loop.
      state[resource] = 2;
    };
    for (const auto& resource : _resources->AllResources()) {
      if (state[resource.get()] == 0) {
        visit(resource.get());
      }
      for (int32_t count : resource->IngredientCounts()) {
        if (count <= 0) {
          Problem("content/resources", fmt::format("{} needs {} of an ingredient", resource->Name(), count));
        }
      }
    }
  }

  void CheckLevelTables() {
    for (const auto& build : _builds->AllBuilds()) {
      auto* levelled = dynamic_cast<LevelBuild*>(build.get());
      if (levelled == nullptr) {
        continue;
      }
      // Serves as both the file to read and the name in the problem lines.
      const std::string path = economy::LevelTablePath(build->Name());
      auto text = _files.ReadText(path);
      if (!text) {
        Problem(path, fmt::format("missing: {} has no levels", build->Name()));
        continue;
      }
      std::optional<economy::LevelTable> table;
      {
        // The capture covers only the reading of this one table, so that the lines it holds can be
        // charged to this file. They must be handed over before the block ends and the capture
        // goes.
        log::Capture capture;
        table = economy::ReadLevelTable(*text, path, *_resources);
        Reported(path, capture);
      }
      if (!table) {
        continue;
      }
      // Hands the table to the catalogue's own building, which makes it visible to each later
      // check through LevelsIOS and GetMaxLevel. This happens even for a table with faults, so one
      // wrong level does not silence the progression checks for the building.
      levelled->SetLevelsIOS(*table);
      if (table->empty()) {
        Problem(path, "no levels");
        continue;
      }
      // The building is at its top once its level reaches the number of entries, so the keys must run 0, 1, 2...
      // without a gap from the level it starts at; a missing level asks for nothing and is passed unnoticed.
      const int32_t first = table->begin()->first;
      const int32_t last = table->rbegin()->first;
      // A table may begin below the starting level, but not above it: the building would start at
      // a level that has no entry.
      if (first > levelled->Level()) {
        Problem(path, fmt::format("{} starts at level {} but its table begins at {}", build->Name(), levelled->Level(),
                                  first));
      }
      // The first test finds gaps, the second a shifted range. Keys 0, 1, 3 span four levels with
      // three entries and are reported as having gaps. Keys 1, 2, 3 have no gap, but 3 + 1 is not
      // 3, so the message asks for levels 0 to 2. Keys 0, 1, 2 pass both.
      if (last - first + 1 != static_cast<int32_t>(table->size())) {
        Problem(path, fmt::format("levels {} to {} have gaps", first, last));
      } else if (last + 1 != static_cast<int32_t>(table->size())) {
        Problem(path, fmt::format("the top level is the number of entries ({}), so the levels must run from 0 to {}",
                                  table->size(), table->size() - 1));
      }
      for (const auto& [level, requirements] : *table) {
        // Started afresh for each level: the same resource may come back at another level, but
        // within one level it may be listed once.
        std::set<std::string> seen;
        for (const auto& requirement : requirements) {
          const std::string& name = requirement.resource->Name();
          if (requirement.count <= 0) {
            Problem(path, fmt::format("level {} asks for {} {}", level, requirement.count, name));
          }
          if (!seen.insert(name).second) {
            Problem(path, fmt::format("level {} lists {} twice", level, name));
          }
        }
      }
      // Construction lasts through the base level, so a production building has to be able to rise
      // above it. With base level 1 and the single key 0 the top is 1 and the building is
      // reported; with keys 0 and 1 the top is 2 and it passes.
      if (levelled->GetMaxLevel() <= levelled->BaseBuildLevel() &&
          dynamic_cast<economy::ProductionBuild*>(build.get()) != nullptr) {
        Problem(path, fmt::format("{} never leaves construction: base level {}, top level {}", build->Name(),
                                  levelled->BaseBuildLevel(), levelled->GetMaxLevel()));
      }
    }
    // With an error code the iterator of a missing folder is simply at its end, so the loop below
    // does nothing. The missing tables have been reported one by one above.
    std::error_code error;
    // The opposite direction of the loop above: that one finds buildings without a table, this one
    // finds table files that no levelled building would ever read, such as one left behind by a
    // renaming.
    for (const auto& entry : std::filesystem::directory_iterator(_dir / "Save" / "BuildLevels", error)) {
      const std::string name = entry.path().stem().string();
      const Build* build = _builds->Find(name);
      if (entry.path().extension() == ".json" &&
          (build == nullptr || dynamic_cast<const LevelBuild*>(build) == nullptr)) {
        Problem(economy::LevelTablePath(name), "no levelled building of that name");
      }
    }
  }

  void CheckProductionBuildings() {
    for (const auto& build : _builds->AllBuilds()) {
      if (dynamic_cast<economy::ProductionBuild*>(build.get()) == nullptr) {
        continue;
      }
      // Filled completely before the ingredients are compared. With a single loop, a first product
      // made out of the second would slip through, because the second would not be in the set yet.
      std::set<std::string> products;
      for (const auto& output : build->OutResources()) {
        products.insert(output->Name());
        if (!output->HasRecipe()) {
          Problem("content/builds", fmt::format("{} makes {}, which has no recipe", build->Name(), output->Name()));
        }
      }
      // A building cannot deliver to itself: a product it also needs as an ingredient must come from elsewhere.
      std::set<std::string> ingredients;
      // Also collects the ingredients of all products together, as the construction test below
      // asks whether a requirement is an ingredient of any of them, not of one particular product.
      for (const auto& output : build->OutResources()) {
        for (const Resource* ingredient : output->IngredientResources()) {
          ingredients.insert(ingredient->Name());
          if (products.contains(ingredient->Name())) {
            Problem("content/builds", fmt::format("{} makes {} out of {}, its own product", build->Name(),
                                                  output->Name(), ingredient->Name()));
          }
        }
      }
      // Products are counted from the inputs by name, construction requirements included: a requirement that is
      // also an ingredient would let a vehicle load products made of the building's own construction stock.
      const auto* levelled = dynamic_cast<const LevelBuild*>(build.get());
      for (const auto& [level, needs] : levelled->LevelsIOS()) {
        for (const auto& need : needs) {
          // Only levels up to the base level are construction. With base level 1 the needs of
          // levels 0 and 1 may not be ingredients, while level 2 may ask for one.
          if (level <= levelled->BaseBuildLevel() && ingredients.contains(need.resource->Name())) {
            Problem(economy::LevelTablePath(build->Name()),
                    fmt::format("construction level {} asks for {}, which {} also takes as an ingredient", level,
                                need.resource->Name(), build->Name()));
          }
        }
      }
    }
  }

  // Fills _map and the obstacle set. An obstacle outside the bounds is reported but still kept,
  // and the map counts as loaded; false means that there is no map to check against.
  bool LoadMap() {
    std::string error;
    _map = economy::LoadMapContent(_files, &error);
    if (!_map) {
      Problem(MAP, error);
      return false;
    }
    for (const auto& obstacle : _map->obstacles) {
      _obstacles.insert(obstacle.cell);
      if (!_map->bounds.Contains(obstacle.cell)) {
        Problem(MAP, fmt::format("obstacle {} lies outside the bounds", CellText(obstacle.cell)));
      }
    }
    return true;
  }

  // Returns false only when there is no list to read. Single records that cannot be used are
  // reported and skipped, so the placement checks still run for the others. It needs the
  // catalogue, for the template behind each record's name.
  bool LoadPlacements() {
    auto root = ReadJson(SAVE_BUILDS);
    if (!root) {
      return false;
    }
    if (!root->is_array()) {
      Problem(SAVE_BUILDS, "not a list of building records");
      return false;
    }
    {
      log::Capture capture;
      _saved = economy::ReadSavedBuilds(*root, SAVE_BUILDS);
      Reported(SAVE_BUILDS, capture);
    }
    platform::HeadlessTileMap grid;
    for (const SavedBuild& record : _saved) {
      const Build* build = _builds->Find(record.name);
      if (build == nullptr) {
        Problem(SAVE_BUILDS, fmt::format("\"{}\" has no template in content/builds", record.name));
        continue;
      }
      // The first record of a name wins. _placements has one entry for each name, and a second
      // record could not be told apart from it in the later checks.
      if (_placements.contains(record.name)) {
        Problem(SAVE_BUILDS, fmt::format("\"{}\" is placed twice", record.name));
        continue;
      }
      Placement placement;
      placement.build = build;
      // The record stores a world position, not a cell. The same grid conversion is used for the
      // tutorial's pointer in CheckRoadTutorial, so both speak of the same cells. The third
      // coordinate is set to 0, since a placement lies on one layer.
      const platform::MapCell anchor =
          grid.WorldToCell({record.positionWorld.x, record.positionWorld.y, record.positionWorld.z});
      placement.anchor = {anchor.x, anchor.y, 0};
      placement.entrance = record.entrancePosition;
      // The record has no road cell of its own. It follows from the saved entrance and the
      // template's entrance direction, so changing the direction in content/builds moves this cell
      // even when Save/builds stays as it is.
      placement.road = hexmap::HexHelper::GetNeighbor(record.entrancePosition, build->EntranceDirection());
      for (Cell cell : record.positions) {
        if (cell != placement.entrance && cell != placement.road) {
          placement.covered.push_back(cell);
        }
      }
      for (const auto& stock : record.inResources) {
        // Entries of the stock can be empty and are passed over; only a name the catalogue does
        // not know is a problem.
        if (stock && _resources->Get(stock->name) == nullptr) {
          Problem(SAVE_BUILDS,
                  fmt::format("\"{}\" starts with {}, which the catalogue lacks", record.name, stock->name));
        }
      }
      _placements.emplace(record.name, placement);
    }
    // The opposite direction again: each template needs a record. A building without one is
    // reported but does not stop the load; TerritoryOf then counts it as standing in the starting
    // area.
    for (const auto& build : _builds->AllBuilds()) {
      if (!_placements.contains(build->Name())) {
        Problem(SAVE_BUILDS, fmt::format("{} has no place on the map", build->Name()));
      }
    }
    return true;
  }

  // Cells that no road may use: the obstacle layer and every building's covered cells.
  bool Blocked(Cell cell) const { return _obstacles.contains(cell) || _covered.contains(cell); }

  // Works in two passes. The first must have entered the covered cells of all buildings before the
  // second asks whether an entrance or road cell is covered; in one pass the answer would depend
  // on the order of the names.
  void CheckPlacements() {
    for (const auto& [name, placement] : _placements) {
      for (Cell cell : placement.covered) {
        // emplace leaves an existing entry alone, so the first building by name stays the owner
        // and the message can name both.
        auto [owner, fresh] = _covered.emplace(cell, name);
        if (!fresh) {
          Problem(SAVE_BUILDS, fmt::format("{} and {} both cover {}", owner->second, name, CellText(cell)));
        }
      }
    }
    CellMap<std::string> roadCells;
    for (const auto& [name, placement] : _placements) {
      // An init-capture, since clang before 16 cannot capture a structured binding.
      auto check = [this, &name = name](Cell cell, std::string_view what) {
        if (!_map->bounds.Contains(cell)) {
          Problem(SAVE_BUILDS, fmt::format("{}: {} {} lies outside the map", name, what, CellText(cell)));
        }
        if (_obstacles.contains(cell)) {
          Problem(SAVE_BUILDS, fmt::format("{}: {} {} is on an obstacle", name, what, CellText(cell)));
        }
      };
      check(placement.anchor, "its place");
      for (Cell cell : placement.covered) {
        check(cell, "covered cell");
      }
      // `covered` leaves out a building's own entrance and road cell, so an owner found here is
      // another building that blocks the way in.
      for (auto [cell, what] : {std::pair{placement.entrance, "entrance"}, std::pair{placement.road, "road cell"}}) {
        check(cell, what);
        auto owner = _covered.find(cell);
        if (owner != _covered.end()) {
          Problem(SAVE_BUILDS, fmt::format("{}: {} {} is covered by {}", name, what, CellText(cell), owner->second));
        }
      }
      // Two buildings whose entrances open onto the same cell are reported once for each further
      // building, together with the one that took the cell first.
      auto [other, fresh] = roadCells.emplace(placement.road, name);
      if (!fresh) {
        Problem(SAVE_BUILDS,
                fmt::format("{} and {} share the road cell {}", other->second, name, CellText(placement.road)));
      }
    }
  }

  // Every building stands in exactly the area that lists it; the lab that opens the territories stands at the start.
  void CheckAreas() {
    // Building name to the number of the area that lists it first. It is compared below with the
    // area the building stands in.
    std::map<std::string, int32_t> listed;
    auto list = [&](const economy::MapArea& area) {
      for (const auto& name : area.builds) {
        // Not entered in `listed`: without a placement there is no position to compare the listing
        // with.
        if (!_placements.contains(name)) {
          Problem(MAP, fmt::format("area {} lists {}, which has no place in Save/builds", area.number, name));
          continue;
        }
        auto [previous, fresh] = listed.emplace(name, area.number);
        if (!fresh) {
          Problem(MAP, fmt::format("{} is listed in areas {} and {}", name, previous->second, area.number));
        }
      }
      if (!area.Contains(area.centre)) {
        Problem(MAP, fmt::format("the centre of area {} lies outside its outline", area.number));
      }
    };
    // The starting area is kept apart from the territories in the map, so it has to be passed to
    // the same check separately.
    list(_map->startingArea);
    for (const auto& territory : _map->territories) {
      list(territory);
    }
    for (auto& [name, placement] : _placements) {
      // Where a building stands is decided by the centre of its anchor cell, not by the lists. The
      // territory is stored from the position even when the lists disagree, and the progression
      // checks then reckon with the real place.
      const economy::MapArea* area = _map->AreaAt(economy::MapCellCentre(placement.anchor));
      placement.territory = area != nullptr ? area->number : -1;
      auto entry = listed.find(name);
      if (area == nullptr) {
        Problem(MAP, fmt::format("{} at {} stands in no area", name, CellText(placement.anchor)));
      } else if (entry == listed.end()) {
        Problem(MAP, fmt::format("{} stands in area {}, which does not list it", name, area->number));
      } else if (entry->second != area->number) {
        Problem(MAP, fmt::format("{} stands in area {} but area {} lists it", name, area->number, entry->second));
      }
    }
    // A closed territory's overlay takes every tap inside its outline: a building half under it could not be reached
    // by a road, or tapped, until a territory it does not belong to opens.
    for (const auto& [name, placement] : _placements) {
      // The entrance and the road cell are added back here, since `covered` leaves them out and
      // both have to be reached by a road as well.
      std::vector<Cell> cells = placement.covered;
      cells.push_back(placement.entrance);
      cells.push_back(placement.road);
      for (const Cell cell : cells) {
        const economy::MapArea* area = _map->AreaAt(economy::MapCellCentre(cell));
        const int32_t number = area != nullptr ? area->number : -1;
        // Buildings that stand in no area were reported in the loop above and are skipped. The
        // break after the message limits the report to the first stray cell of a building.
        if (placement.territory >= 0 && number != placement.territory) {
          Problem(MAP, fmt::format("{} stands in area {}, but its cell {} lies in {}", name, placement.territory,
                                   CellText(cell), number >= 0 ? fmt::format("area {}", number) : "no area"));
          break;
        }
      }
    }
    // contains is asked before operator[], which would otherwise add an empty placement under the
    // lab's name. A territory of -1 passes here, because a lab outside the areas has been reported
    // already.
    if (_placements.contains(std::string(EXPLORATION_LAB)) && _placements[std::string(EXPLORATION_LAB)].territory > 0) {
      Problem(MAP, "the exploration lab must stand in the starting area: it opens the territories");
    }
  }

  // A search over free cells inside the map; `extra` are further cells to avoid. The number of cells of the path
  // (both ends included), or none without one.
  std::optional<int> PathLength(Cell from, Cell to, const CellSet& extra = {}) const {
    // A breadth-first search. A step to a neighbour costs the same everywhere, so the first time
    // `to` is taken from the queue its distance is the shortest. The map also marks the cells
    // already seen. The start counts as 1, so two neighbouring cells give 2 and a search from a
    // cell to itself gives 1.
    CellMap<int> distance{{from, 1}};
    std::deque<Cell> open{from};
    while (!open.empty()) {
      const Cell cell = open.front();
      open.pop_front();
      if (cell == to) {
        return distance[cell];
      }
      // The goal is exempt from the blocked test, and the start is not tested at all, so a path
      // may begin or end on a blocked cell. Callers that mind must test the ends themselves, as
      // the water factory and road tutorial checks do. The bounds hold for the goal too.
      for (Cell next : hexmap::HexHelper::NeighborsOffset(cell)) {
        if (distance.contains(next) || !_map->bounds.Contains(next) ||
            (next != to && (Blocked(next) || extra.contains(next)))) {
          continue;
        }
        distance[next] = distance[cell] + 1;
        open.push_back(next);
      }
    }
    return std::nullopt;
  }

  // Checks each saved road cell by itself and its links to its neighbours, and fills _roadCells
  // for the road tutorial. It relies on CheckPlacements having filled _covered, because Blocked
  // would otherwise know only the obstacles.
  void CheckRoads() {
    auto text = _files.ReadText(SAVE_ROADS);
    if (!text) {
      Problem(SAVE_ROADS, "missing");
      return;
    }
    std::optional<hexmap::RoadTable> table;
    {
      log::Capture capture;
      table = hexmap::RoadTableFromJson(*text);
      Reported(SAVE_ROADS, capture);
    }
    if (!table) {
      Problem(SAVE_ROADS, "not a readable roads record");
      return;
    }
    CellSet entrances;
    for (const auto& [name, placement] : _placements) {
      entrances.insert(placement.entrance);
    }
    for (const auto& [cell, road] : *table) {
      // Entered before the tests, so a cell with a fault still counts as a road later and is not
      // reported a second time as a missing one.
      _roadCells.insert(cell);
      if (!_map->bounds.Contains(cell) || Blocked(cell)) {
        Problem(SAVE_ROADS,
                fmt::format("road cell {} is outside the map, on an obstacle or under a building", CellText(cell)));
      }
      // Left out when the road content could not be loaded. That was reported in LoadCatalogues,
      // and without its levels each road cell would look wrong.
      if (_roadContent &&
          std::none_of(_roadContent->levels.begin(), _roadContent->levels.end(),
                       [level = road.Level](const roads::RoadLevel& known) { return known.Level == level; })) {
        Problem(SAVE_ROADS,
                fmt::format("road cell {} has level {}, which content/road_levels lacks", CellText(cell), road.Level));
      }
      // A link has to be recorded at both ends: if a cell lists its neighbour, the neighbour must
      // be a road too and list the cell in return. The distance is tested first, so a link to a
      // cell further away gives that one message and the way back is not examined.
      for (Cell neighbor : road.Neighbors) {
        const hexmap::Road* back = table->Find(neighbor);
        if (hexmap::HexHelper::OffsetDistance(cell, neighbor) != 1) {
          Problem(SAVE_ROADS,
                  fmt::format("{} is linked to {}, which is not next to it", CellText(cell), CellText(neighbor)));
        } else if (back == nullptr ||
                   std::find(back->Neighbors.begin(), back->Neighbors.end(), cell) == back->Neighbors.end()) {
          Problem(SAVE_ROADS, fmt::format("{} is linked to {}, but not back", CellText(cell), CellText(neighbor)));
        }
      }
    }
  }

  void CheckWaterFactory() {
    const std::string factoryName(WATER_FACTORY);
    // The map names an entrance of its own for the water factory, apart from the one in its
    // building record. Both are tested below for a road to the same end cell.
    const Cell moved = _map->waterFactoryEntrance;
    const Cell end = _map->waterFactoryRoadEnd;
    for (auto [cell, what] : {std::pair{moved, "entrance"}, std::pair{end, "roadEnd"}}) {
      if (!_map->bounds.Contains(cell) || Blocked(cell)) {
        Problem(MAP, fmt::format("waterFactory.{} {} is outside the map, on an obstacle or under a building", what,
                                 CellText(cell)));
      }
    }
    // The checks below measure from the factory's present entrance and anchor, which only a
    // placement can give. The two cells from the map have been tested by now.
    auto factory = _placements.find(factoryName);
    if (factory == _placements.end()) {
      return;
    }
    // The bridge may still stand when either road is asked for.
    if (!PathLength(factory->second.entrance, end)) {
      Problem(MAP, fmt::format("no road can join the water factory's entrance {} to waterFactory.roadEnd {}",
                               CellText(factory->second.entrance), CellText(end)));
    }
    // The same search from the entrance the map names. A blocked start would not stop PathLength,
    // which is why both cells are tested separately above.
    if (!PathLength(moved, end)) {
      Problem(MAP, fmt::format("no road can join waterFactory.entrance {} to waterFactory.roadEnd {}", CellText(moved),
                               CellText(end)));
    }
    // Up to three cells from the anchor counts as beside the building. The distance is taken from
    // the anchor and not from its edge, since the building covers cells around it.
    if (hexmap::HexHelper::OffsetDistance(moved, factory->second.anchor) > 3) {
      Problem(MAP, fmt::format("waterFactory.entrance {} is not beside the water factory at {}", CellText(moved),
                               CellText(factory->second.anchor)));
    }
    if (!_placements.contains(std::string(WATER_BRIDGE))) {
      Problem(SAVE_BUILDS, "the water factory has no bridge to wait for");
    }
  }

  void CheckRoadTutorial() {
    const economy::RoadTutorialCells& cells = _map->roadTutorial;
    // The tutorial's road is drawn from an existing one. The reckoning of the Stone below also
    // depends on this, as the start cell is not counted as a new one.
    if (!_roadCells.contains(cells.start)) {
      Problem(MAP, fmt::format("roadTutorial.start {} is not a road of Save/roads", CellText(cells.start)));
    }
    for (auto [cell, what] :
         {std::pair{cells.start, "start"}, std::pair{cells.hint, "hint"}, std::pair{cells.target, "target"}}) {
      if (!_map->bounds.Contains(cell) || Blocked(cell)) {
        Problem(MAP, fmt::format("roadTutorial.{} {} is outside the map, on an obstacle or under a building", what,
                                 CellText(cell)));
      }
      // Areas are numbered by the lab level that opens them, with 0 for the starting area. At lab
      // level 2 cells in areas 0, 1 and 2 are open, and one in area 3 is reported. A cell in no
      // area is reported with the same message.
      const economy::MapArea* area = _map->AreaAt(economy::MapCellCentre(cell));
      if (area == nullptr || area->number > ROAD_TUTORIAL_LAB_LEVEL) {
        Problem(MAP, fmt::format("roadTutorial.{} {} lies in a territory still closed when the tutorial runs", what,
                                 CellText(cell)));
      }
    }
    platform::HeadlessTileMap grid;
    // The pointer is stored as a world position beside the target cell. Nothing else ties the two
    // together, so moving the target without the pointer is caught here.
    const platform::MapCell pointed =
        grid.WorldToCell({cells.pointerTarget.x, cells.pointerTarget.y, cells.pointerTarget.z});
    if (Cell{pointed.x, pointed.y, 0} != cells.target) {
      Problem(MAP, fmt::format("roadTutorial.pointerTarget points at {}, not at the target {}",
                               CellText({pointed.x, pointed.y, 0}), CellText(cells.target)));
    }
    // The length includes the start, which already is a road, so one less is what has to be built:
    // a path of 6 cells asks for 5 Stone. As the search returns the shortest path, a problem here
    // means that no route is cheap enough, not just the obvious one.
    auto length = PathLength(cells.start, cells.target);
    if (!length) {
      Problem(MAP, fmt::format("no road can join roadTutorial.start {} to its target {}", CellText(cells.start),
                               CellText(cells.target)));
    } else if (*length - 1 > ROAD_TUTORIAL_STONE) {
      Problem(MAP, fmt::format("the tutorial's road needs {} new cells but the tutorial grants {} Stone", *length - 1,
                               ROAD_TUTORIAL_STONE));
    }
  }

  // Roads are paid from the central storage, which only ever holds its starting stock and what its levels add.
  void CheckStorageHoldsRoadResources() {
    // The missing road content was reported when it failed to load.
    if (!_roadContent) {
      return;
    }
    // These three count as held by the storage whatever the files say. A further resource paid for
    // roads has to be in the storage's starting stock or be added here.
    std::set<std::string> stock = {std::string(economy::ResourceManager::NAME_STONE),
                                   std::string(economy::ResourceManager::NAME_ALUMINUM),
                                   std::string(economy::ResourceManager::NAME_IRON_CONCRETE)};
    for (const SavedBuild& record : _saved) {
      if (record.name == STORAGE) {
        for (const auto& entry : record.inResources) {
          if (entry) {
            stock.insert(entry->name);
          }
        }
      }
    }
    // A road level without a resource is passed over. The comparison is by name only; whether the
    // storage can hold the amount is not looked at.
    for (const roads::RoadLevel& level : _roadContent->levels) {
      if (level.Resource != nullptr && !stock.contains(level.Resource->Name())) {
        Problem(roads::RoadContent::FILE, fmt::format("road level {} is paid in {}, which the storage never holds",
                                                      level.Level, level.Resource->Name()));
      }
    }
  }

  // A building without a placement or outside the areas counts as standing in the starting area.
  // It has been reported already where placements were checked, and a -1 or a missing entry would
  // otherwise add progression problems that are only its consequence.
  int32_t TerritoryOf(const Build& build) const {
    auto placement = _placements.find(build.Name());
    return placement != _placements.end() ? std::max(placement->second.territory, 0) : 0;
  }

  // What the buildings standing at this colony level, in the open territories, can make, as far as their own
  // construction allows: a deposit gives its outputs once built, a production building its products once built and
  // once their ingredients can be had.
  std::set<std::string> Producible(int32_t colony, int32_t lab) const {
    // Repeats whole passes over the buildings until one adds nothing, because a building can come
    // before its supplier in the catalogue. If planks need wood and their building is listed
    // first, the first pass adds wood, the second planks, and the third ends the loop. Names are
    // only added, so it must end.
    std::set<std::string> made;
    // Captures `made` by reference, so its answer changes while the set grows. A building turned
    // down in one pass can be accepted in the next.
    auto has = [&](const std::vector<economy::ResourceCount>& needs) {
      return std::all_of(needs.begin(), needs.end(),
                         [&](const economy::ResourceCount& need) { return made.contains(need.resource->Name()); });
    };
    for (bool grew = true; grew;) {
      grew = false;
      for (const auto& build : _builds->AllBuilds()) {
        // The central control is exempt from the colony level, because its own level is the colony
        // level. Points of interest are left out altogether, so nothing in the progression may
        // count on what they give.
        if ((build->Name() != CENTRAL_CONTROL && build->ColonyLevel() > colony) || TerritoryOf(*build) > lab ||
            dynamic_cast<const economy::PoiBuild*>(build.get()) != nullptr) {
          continue;
        }
        if (const auto* levelled = dynamic_cast<const LevelBuild*>(build.get())) {
          // Goes through the needs of each level from the starting one to the base level. With
          // start 0 and base 1 the needs of levels 0 and 1 must be in `made` before the building
          // gives anything. A level without an entry asks for nothing, and a building that starts
          // above its base level is built at once.
          bool built = true;
          for (int32_t level = levelled->Level(); level <= levelled->BaseBuildLevel() && built; ++level) {
            auto needs = levelled->LevelsIOS().find(level);
            built = needs == levelled->LevelsIOS().end() || has(needs->second);
          }
          if (!built) {
            continue;
          }
        }
        const bool production = dynamic_cast<const economy::ProductionBuild*>(build.get()) != nullptr;
        // Buildings that are not production buildings give their outputs without looking at
        // ingredients. For a production building the ingredients are tested for each product on
        // its own, so one product may be available long before another.
        for (const auto& output : build->OutResources()) {
          if (made.contains(output->Name())) {
            continue;
          }
          bool makes = !production;
          if (production) {
            makes = std::all_of(output->IngredientResources().begin(), output->IngredientResources().end(),
                                [&](const Resource* ingredient) { return made.contains(ingredient->Name()); });
          }
          if (makes) {
            made.insert(output->Name());
            grew = true;
          }
        }
      }
    }
    return made;
  }

  // The names that this level asks for and `made` lacks. An empty answer means that the level can
  // be passed, and that is also the answer for a level without an entry. Amounts are not compared.
  std::vector<std::string> Missing(const LevelBuild& build, int32_t level, const std::set<std::string>& made) const {
    std::vector<std::string> missing;
    auto needs = build.LevelsIOS().find(level);
    if (needs != build.LevelsIOS().end()) {
      for (const auto& need : needs->second) {
        if (!made.contains(need.resource->Name())) {
          missing.push_back(need.resource->Name());
        }
      }
    }
    return missing;
  }

  static std::string Join(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
      text += (text.empty() ? "" : ", ") + name;
    }
    return text;
  }

  // The colony and the lab grow together: each rises whenever what it asks for can be made by then. Both must reach
  // their top, and every other building must be buildable when it appears and able to reach its top in the end.
  void CheckProgression() {
    // These are the catalogue's own objects, so the loop over the buildings further down can
    // recognise them by comparing pointers.
    auto* central = dynamic_cast<LevelBuild*>(_builds->Find(CENTRAL_CONTROL));
    auto* lab = dynamic_cast<LevelBuild*>(_builds->Find(EXPLORATION_LAB));
    if (central == nullptr || lab == nullptr) {
      Problem("content/builds", "the central control and the exploration lab must be levelled buildings");
      return;
    }
    std::vector<Stage> stages;
    Stage stage{central->Level(), lab->Level(), {}};
    // Each round records the present stage and then raises each of the two by at most one level.
    // Both decide on what could be made at the start of the round, but the lab already sees the
    // colony's new level: from colony 0 and lab 0 a round may lead straight to 1 and 1. Each rise
    // is bounded by a top level, so the loop ends, and its final stage is the highest reachable.
    for (;;) {
      stage.producible = Producible(stage.colony, stage.lab);
      stages.push_back(stage);
      bool rose = false;
      if (stage.colony < central->GetMaxLevel() && Missing(*central, stage.colony, stage.producible).empty()) {
        ++stage.colony;
        rose = true;
      }
      if (lab->ColonyLevel() <= stage.colony && stage.lab < lab->GetMaxLevel() &&
          Missing(*lab, stage.lab, stage.producible).empty()) {
        ++stage.lab;
        rose = true;
      }
      if (!rose) {
        break;
      }
    }
    // The final stage stands for the end of the game in the tests below: anything not in its
    // `producible` can never be made.
    const Stage& last = stages.back();
    const std::string levels = "Save/BuildLevels/";
    if (last.colony < central->GetMaxLevel()) {
      Problem(levels + std::string(CENTRAL_CONTROL),
              fmt::format("the colony stops at level {}: nothing open by then makes {}", last.colony,
                          Join(Missing(*central, last.colony, last.producible))));
    }
    if (last.lab < lab->GetMaxLevel()) {
      Problem(levels + std::string(EXPLORATION_LAB),
              fmt::format("the lab stops at level {}: nothing open by then makes {}", last.lab,
                          Join(Missing(*lab, last.lab, last.producible))));
    }
    // Lab level n opens territory n, so the lab's top level must be at least the number of
    // territories, or the last ones stay closed.
    if (_map && static_cast<int32_t>(_map->territories.size()) > lab->GetMaxLevel()) {
      Problem(MAP,
              fmt::format("{} territories, but the lab opens only {}", _map->territories.size(), lab->GetMaxLevel()));
    }
    for (const auto& build : _builds->AllBuilds()) {
      auto* levelled = dynamic_cast<LevelBuild*>(build.get());
      if (levelled == nullptr || levelled == central || levelled == lab) {
        continue;
      }
      const int32_t territory = TerritoryOf(*build);
      // The stages are in rising order, so the first one that satisfies both conditions is the
      // earliest moment the building can stand.
      auto appears = std::find_if(stages.begin(), stages.end(), [&](const Stage& s) {
        return s.colony >= build->ColonyLevel() && s.lab >= territory;
      });
      if (appears == stages.end()) {
        Problem(levels + build->Name(), fmt::format("{} never opens: it needs colony level {} and territory {}",
                                                    build->Name(), build->ColonyLevel(), territory));
        continue;
      }
      // Construction levels are judged by what can be made when the building appears, later levels
      // by what can be made at the end. With base level 1, levels 0 and 1 must be affordable at
      // once, while level 2 may wait for resources from territories that open later.
      for (const auto& [level, needs] : levelled->LevelsIOS()) {
        const bool construction = level <= levelled->BaseBuildLevel();
        const auto missing = Missing(*levelled, level, construction ? appears->producible : last.producible);
        if (!missing.empty()) {
          Problem(levels + build->Name(),
                  fmt::format("level {} asks for {}, which nothing open {} makes", level, Join(missing),
                              construction ? "when the building appears" : "at the end"));
        }
      }
    }
  }

  // What a quest names must exist and have the level it asks for. The main line must be playable in its order: each
  // quest's buildings stand by the colony level and open the territories the quests before it reached (the central
  // control's and the lab's levels they ask for), and every level it asks a building to pass can be made with what
  // stands then. The global list runs beside the main line at any point of it, so it names only buildings that stand
  // from the start: the game counts a quest whose building is not on the map as fulfilled and would skip it.
  // The dialogs' and hints' terms need texts, their camera buildings must exist, and the road tutorial's hints point
  // at the cells the map gives that tutorial.
  void CheckTutorials() {
    constexpr std::string_view FILE = progression::TutorialContent::FILE;
    std::string error;
    std::optional<progression::TutorialContent> content;
    {
      // The loader's own log lines are caught and dropped, since the reason for a failure comes
      // back in `error`.
      log::Capture capture;
      content = progression::LoadTutorialContent(_files, &error);
    }
    if (!content) {
      // Problem puts the file name in front, so the part of the message up to the first colon and
      // space is cut off to avoid naming the file twice.
      Problem(FILE, error.substr(error.find(": ") + 2));
      return;
    }
    for (const auto* lines : {&content->startDialogs, &content->roadDialogs, &content->explorationDialogs}) {
      for (const progression::TutorialDialog& line : *lines) {
        _contentTerms.insert(line.text);
      }
    }
    // The place of a hint list is the value of its TutorialType, which is why the index can be
    // turned into the type and its name for the message.
    for (std::size_t type = 0; type < content->hints.size(); ++type) {
      const std::string_view name = services::TutorialName(static_cast<services::TutorialType>(type));
      for (const progression::TutorialHint& hint : content->hints.at(type)) {
        _contentTerms.insert(hint.text);
        // A hint without a camera building is allowed; only a name that the catalogue lacks is
        // reported.
        if (!hint.cameraBuild.empty() && _builds->Find(hint.cameraBuild) == nullptr) {
          Problem(FILE, fmt::format("{}: \"CameraBuild\" {} is no catalogue building", name, hint.cameraBuild));
        }
      }
    }
    // Returns only now, so that the texts of dialogs and hints have been collected for CheckTerms
    // even when the map could not be read.
    if (!_map) {
      return;
    }
    const auto& road = content->Hints(services::TutorialType::ROAD_CREATE);
    const economy::RoadTutorialCells& cells = _map->roadTutorial;
    // Indexes count from 0 and the messages from 1: index 1 is reported as hint 2. The first hint,
    // index 0, is not tied to a cell of the map and is not tested here.
    const std::array<std::pair<std::size_t, Cell>, 3> expected = {
        {{1, cells.start}, {2, cells.hint}, {3, cells.target}}};
    for (const auto& [index, cell] : expected) {
      // Compared letter by letter with the hint's target, so for the cell (4, 7) the tutorial file
      // must say exactly "cell:4:7".
      const std::string want = fmt::format("cell:{}:{}", cell.x, cell.y);
      if (index >= road.size() || road.at(index).target != want) {
        Problem(FILE, fmt::format("ROAD_CREATE hint {} must point at {} (the map's road tutorial)", index + 1, want));
      }
    }
  }

  // Tests each quest on its own first and then plays the main line in its order, carrying the
  // colony level, the lab level, the experience and the level of each building from quest to
  // quest. It needs the level tables, and for territories the areas, to be in place.
  void CheckQuests() {
    constexpr std::string_view FILE = progression::QuestContent::FILE;
    std::string error;
    std::optional<progression::QuestContent> content;
    {
      log::Capture capture;
      content = progression::LoadQuestContent(_files, &error);
    }
    if (!content) {
      Problem(FILE, error.substr(error.find(": ") + 2));
      return;
    }
    // No message here, since CheckProgression has run before and reported it.
    auto* central = dynamic_cast<LevelBuild*>(_builds->Find(CENTRAL_CONTROL));
    auto* lab = dynamic_cast<LevelBuild*>(_builds->Find(EXPLORATION_LAB));
    if (central == nullptr || lab == nullptr) {
      return;
    }
    // Without a map the lab's top level takes the place of the number of territories. The test of
    // the lab quests then adds nothing to the test of the top level, instead of reporting each of
    // them.
    const int32_t territories = _map ? static_cast<int32_t>(_map->territories.size()) : lab->GetMaxLevel();
    // Turns the names of a quest into catalogue buildings in the order from, to. Empty names are
    // passed over and unknown ones reported, so a result that is shorter than expected tells the
    // caller that something is missing.
    auto named = [&](const progression::Quest& quest, const std::string& where) {
      std::vector<const Build*> builds;
      for (const std::string* name : {&quest.BuildFrom, &quest.BuildTo}) {
        if (name->empty()) {
          continue;
        }
        const Build* build = _builds->Find(*name);
        if (build == nullptr) {
          Problem(FILE, fmt::format("{} names {}, which the catalogue lacks", where, *name));
          continue;
        }
        builds.push_back(build);
      }
      return builds;
    };
    // The checks of one quest on its own; false when it cannot be followed further.
    auto checkQuest = [&](const progression::Quest& quest, const std::string& where, bool inMain) {
      // The texts are collected before the first return, so a quest that fails a check below still
      // has its terms looked up in CheckTerms.
      _contentTerms.insert(quest.Text);
      for (const auto& line : quest.Dialog) {
        _contentTerms.insert(line.Text);
      }
      const std::vector<const Build*> builds = named(quest, where);
      // False also in the global list, where such a quest is allowed: it asks nothing of a
      // building, so there is nothing to follow.
      if (quest.Type == progression::QuestType::Begin) {
        if (inMain) {
          Problem(FILE, fmt::format("{} is a Begin quest, which only the end of the main list fulfils", where));
        }
        return false;
      }
      // A road quest joins two buildings and the others concern one. The indexing of `builds`
      // below depends on this test.
      if (builds.size() != (quest.Type == progression::QuestType::Road ? 2U : 1U)) {
        return false;
      }
      const auto* levelled = dynamic_cast<const LevelBuild*>(builds[0]);
      switch (quest.Type) {
        case progression::QuestType::Build:
          if (levelled == nullptr) {
            Problem(FILE, fmt::format("{}: {} has no levels", where, quest.BuildFrom));
            return false;
          }
          if (quest.Level > levelled->GetMaxLevel()) {
            Problem(FILE, fmt::format("{} asks for level {} of {}, whose top is {}", where, quest.Level,
                                      quest.BuildFrom, levelled->GetMaxLevel()));
            return false;
          }
          // A lab quest is also a quest for a territory: level 3 opens territory 3, so the map
          // must have at least three. The lab's own top level is tested just before.
          if (quest.BuildFrom == EXPLORATION_LAB && quest.Level > territories) {
            Problem(FILE, fmt::format("{} opens territory {}, but the map has {}", where, quest.Level, territories));
            return false;
          }
          return true;
        case progression::QuestType::Garage:
          if (dynamic_cast<const economy::GarageBuild*>(builds[0]) == nullptr) {
            Problem(FILE, fmt::format("{}: {} is not a garage", where, quest.BuildFrom));
            return false;
          }
          // The garage asks for a vehicle at every level from 1 below its top.
          if (quest.Level < 1 || quest.Level >= levelled->GetMaxLevel()) {
            Problem(FILE, fmt::format("{}: the garage offers a vehicle at levels 1 to {}, not {}", where,
                                      levelled->GetMaxLevel() - 1, quest.Level));
            return false;
          }
          return true;
        case progression::QuestType::Road:
          for (const Build* build : builds) {
            // A road runs from entrance to entrance, and those come from the building records. A
            // building known only to the catalogue has none.
            if (!_placements.contains(build->Name())) {
              Problem(FILE, fmt::format("{}: {} has no place and entrance in the default world", where, build->Name()));
              return false;
            }
          }
          if (builds[0] == builds[1]) {
            Problem(FILE, fmt::format("{} joins {} to itself", where, quest.BuildFrom));
            return false;
          }
          return true;
        case progression::QuestType::Begin:
          break;
      }
      return false;
    };

    // The lab's levels also wait for the profile level that opens them, and the profile only grows with the
    // building level-ups the player has made by then.
    std::map<int32_t, int64_t> labOpensAt;
    // A file that is missing or cannot be read leaves labOpensAt empty, so no lab level waits for
    // experience here. The fault itself is reported by CheckProfileLevels, which is why `ignored`
    // is not looked at.
    if (const auto text = _files.ReadText(std::string(progression::ProfileContent::LEVELS_FILE))) {
      std::string ignored;
      // Accepts each resource name, because only the experience and the lab levels matter here.
      // CheckProfileLevels reads the same table with the real test.
      const auto known = [](std::string_view) { return true; };
      if (const auto table = progression::ParseProfileLevels(*text, known, &ignored)) {
        int64_t threshold = 0;
        for (const auto& [level, entry] : *table) {
          // Experience adds up over the levels: with entries of 0, 10 and 20, a lab level opened
          // by the third waits for 30. try_emplace keeps the first level that opens a lab level,
          // should a later one name it again.
          threshold += entry.Exp;
          if (entry.ExplorationLabLevel > 0) {
            labOpensAt.try_emplace(entry.ExplorationLabLevel, threshold);
          }
        }
      }
    }

    // The main line, played in order.
    int32_t colony = central->Level();
    int32_t labLevel = lab->Level();
    int64_t experience = 0;
    // The level each building has been brought to by the quests so far. A quest for level 2
    // followed by one for level 4 makes the second walk only levels 2 and 3, so no requirement is
    // tested twice and no experience counted twice.
    std::map<std::string, int32_t> reached;
    for (std::size_t i = 0; i < content->main.size(); ++i) {
      const progression::Quest& quest = content->main[i];
      const std::string where = fmt::format("main quest {} ({})", i + 1, quest.Text);
      // A quest that fails on its own is not played, so it raises no level. Later quests that
      // build on it can therefore bring problems of their own.
      if (!checkQuest(quest, where, true)) {
        continue;
      }
      bool open = true;
      for (const Build* build : named(quest, where)) {
        const int32_t territory = TerritoryOf(*build);
        if ((build != central && build->ColonyLevel() > colony) || territory > labLevel) {
          Problem(FILE, fmt::format("{} asks for {}, which stands from colony level {} in territory {}; the quests "
                                    "before it reach colony level {} and territory {}",
                                    where, build->Name(), build->ColonyLevel(), territory, colony, labLevel));
          open = false;
        }
      }
      // A road quest changes no level and gives no experience in this reckoning, and a quest whose
      // building does not stand yet cannot be walked.
      if (!open || quest.Type == progression::QuestType::Road) {
        continue;
      }
      const auto& levelled = dynamic_cast<const LevelBuild&>(*_builds->Find(quest.BuildFrom));
      auto [at, added] = reached.try_emplace(levelled.Name(), levelled.Level());
      // A garage quest is fulfilled once its level's requirements are in and the vehicle is being chosen.
      const int32_t last = quest.Type == progression::QuestType::Garage ? quest.Level : quest.Level - 1;
      // Passing level n leads to level n + 1. A build quest for level 3 from level 1 walks levels
      // 1 and 2; a garage quest for level 3 also walks level 3, because the requirements of that
      // level have to be in.
      for (int32_t level = at->second; level <= last; ++level) {
        // Worked out anew for each level, since a quest for the central control or the lab raises
        // the colony or opens a territory partway, and what can be made grows with it.
        const auto missing = Missing(levelled, level, Producible(colony, labLevel));
        if (!missing.empty()) {
          Problem(FILE, fmt::format("{}: level {} of {} asks for {}, which nothing open by then makes", where, level,
                                    levelled.Name(), Join(missing)));
          break;
        }
        // The experience is compared before this level-up is added, since the player must have it
        // in order to start the step. A shortage is reported without leaving the loop, so the
        // levels after it are still checked.
        if (&levelled == lab) {
          const auto opens = labOpensAt.find(level + 1);
          if (opens != labOpensAt.end() && opens->second > experience) {
            Problem(FILE, fmt::format("{}: lab level {} waits for {} experience, but the level-ups the quests before "
                                      "it ask for give {}",
                                      where, level + 1, opens->second, experience));
          }
        }
        // The last level a garage quest names is its vehicle choice, which is no level-up.
        if (level < quest.Level) {
          experience += progression::Profile::LEVEL_UP_EXPERIENCE;
        }
        // Only these two buildings move the state of the whole colony. The maximum keeps a level
        // from falling back.
        if (&levelled == central) {
          colony = std::max(colony, level + 1);
        } else if (&levelled == lab) {
          labLevel = std::max(labLevel, level + 1);
        }
      }
      // A later quest may ask for a lower level than an earlier one; the building keeps the
      // higher.
      at->second = std::max(at->second, quest.Level);
    }

    // These quests can come up at any time, so they are compared with the starting level of the
    // central control and the starting area, not with the levels the main line reached.
    for (std::size_t i = 0; i < content->global.size(); ++i) {
      const progression::Quest& quest = content->global[i];
      const std::string where = fmt::format("global quest {} ({})", i + 1, quest.Text);
      if (!checkQuest(quest, where, false)) {
        continue;
      }
      for (const Build* build : named(quest, where)) {
        if ((build != central && build->ColonyLevel() > central->Level()) || TerritoryOf(*build) > 0) {
          Problem(FILE, fmt::format("{} names {}, which does not stand from the start", where, build->Name()));
        }
      }
    }
    if (content->global.empty() || content->global.back().Type != progression::QuestType::Begin) {
      Problem(FILE, "the global list must end with a Begin quest, the goal after the main line");
    }
    // Optional. Passing true makes a Begin quest count as a fault here as well. The result is not
    // needed, since nothing is played after it.
    if (content->storage) {
      checkQuest(*content->storage, fmt::format("the storage quest ({})", content->storage->Text), true);
    }
  }

  // Every colony building that draws electricity draws its level; at their top levels they must all fit in what the
  // power stations provide at theirs.
  void CheckElectricity() {
    const economy::GlobalResource* electricity =
        economy::FindGlobalResource(_globals, economy::GlobalResource::NAME_ELECTRICITY);
    // Without this global resource there is nothing to compare.
    if (electricity == nullptr) {
      return;
    }
    int64_t supply = electricity->DefaultCapacity();
    int64_t demand = 0;
    for (const auto& build : _builds->AllBuilds()) {
      if (const auto* station = dynamic_cast<const economy::PowerStationBuild*>(build.get())) {
        // A station adds its increase once for each level it rises. With a default capacity of 10
        // and one station that gives 5 a level from 0 to 3, the supply is 10 + 5 * 3 = 25. The
        // cast comes before the product, so the multiplication is done in 64 bits.
        supply +=
            static_cast<int64_t>(station->LevelUpResourceIncrease()) * (station->GetMaxLevel() - station->Level());
      }
      const auto* colony = dynamic_cast<const economy::ColonyBuild*>(build.get());
      // The demand is the sum of the top levels, as a building draws its level. Power stations are
      // left out, since they stand on the supply side, and so are buildings whose top does not lie
      // above their base level.
      if (colony != nullptr && colony->UseElectricity() &&
          dynamic_cast<const economy::PowerStationBuild*>(build.get()) == nullptr &&
          colony->GetMaxLevel() > colony->BaseBuildLevel()) {
        demand += colony->GetMaxLevel();
      }
    }
    if (demand > supply) {
      Problem("content/builds", fmt::format("at their top levels the buildings draw {} electricity, the power stations "
                                            "give {}",
                                            demand, supply));
    }
  }

  // The profile's table: levels 1 to N without gaps, each exploration-lab level opened once and in the lab's order,
  // and more experience in the table than every building level-up of the world gives, so that neither play nor a
  // profile rebuilt from building levels runs off its end.
  void CheckProfileLevels() {
    const std::string file(progression::ProfileContent::LEVELS_FILE);
    // The names in the table may be ordinary or global resources, so both catalogues are asked.
    // When the global resources failed to load, only the ordinary ones are known here.
    const progression::KnownResource known = [this](std::string_view name) {
      return _resources->Get(name) != nullptr || economy::FindGlobalResource(_globals, name) != nullptr;
    };
    const auto text = _files.ReadText(file);
    if (!text) {
      Problem(file, "missing");
      return;
    }
    std::string error;
    const auto table = progression::ParseProfileLevels(*text, known, &error);
    if (!table) {
      // The reader names the file itself.
      _problems.push_back(error);
      return;
    }
    // The pictures file is read against the table, which is sound by now: what it reports is its own fault.
    if (!progression::LoadProfileContent(_files, known, &error)) {
      _problems.push_back(error);
    }
    const auto& levels = *table;
    int32_t expected = 1;
    // Stops at the first gap, because each level after it would differ from the expected one too.
    // Levels 1, 2, 4 give one message, that 4 follows 2.
    for (const auto& [level, entry] : levels) {
      if (level != expected) {
        Problem(file,
                fmt::format("levels 1 to {} have gaps: {} follows {}", levels.rbegin()->first, level, expected - 1));
        break;
      }
      ++expected;
    }
    const auto* lab = dynamic_cast<const LevelBuild*>(_builds->Find(EXPLORATION_LAB));
    const int32_t labTop = lab != nullptr ? lab->GetMaxLevel() : 0;
    // Lab level to the profile level that opens it, the table turned round. It serves to find a
    // second opening and then to test the order.
    std::map<int32_t, int32_t> opens;
    for (const auto& [level, entry] : levels) {
      const int32_t labLevel = entry.ExplorationLabLevel;
      // 0 means that this profile level opens no lab level.
      if (labLevel == 0) {
        continue;
      }
      if (labLevel > labTop) {
        Problem(file, fmt::format("level {} opens lab level {}, but the lab stops at {}", level, labLevel, labTop));
      } else if (!opens.emplace(labLevel, level).second) {
        Problem(file,
                fmt::format("lab level {} is opened twice, at levels {} and {}", labLevel, opens[labLevel], level));
      }
    }
    int32_t previous = 0;
    // Goes through the lab's levels in their own order and asks that the profile levels opening
    // them rise as well. If lab level 1 opens at 4 and lab level 2 at 3, the second is reported. A
    // lab level that nothing opens leaves `previous` alone, so the next one is compared with the
    // last that was found.
    for (int32_t labLevel = 1; labLevel <= labTop; ++labLevel) {
      auto at = opens.find(labLevel);
      if (at == opens.end()) {
        Problem(file, fmt::format("no level opens lab level {}", labLevel));
        continue;
      }
      if (at->second < previous) {
        Problem(file, fmt::format("lab level {} opens at level {}, before lab level {} at {}", labLevel, at->second,
                                  labLevel - 1, previous));
      }
      previous = at->second;
    }

    // Two reckonings of the experience the world can give. levelUps counts the level-ups from the
    // levels in Save/builds to the tops. topLevels adds up the tops themselves, without points of
    // interest, for a profile that is rebuilt from building levels.
    int64_t levelUps = 0;
    int64_t topLevels = 0;
    for (const auto& build : _builds->AllBuilds()) {
      const auto* levelled = dynamic_cast<const LevelBuild*>(build.get());
      if (levelled == nullptr) {
        continue;
      }
      // The template's level applies when Save/builds has no record of the building; otherwise the
      // record's level does, as that is where the default world starts.
      int32_t start = levelled->Level();
      for (const SavedBuild& saved : _saved) {
        if (saved.name == build->Name()) {
          start = saved.level;
        }
      }
      levelUps += std::max(0, levelled->GetMaxLevel() - start);
      if (dynamic_cast<const economy::PoiBuild*>(build.get()) == nullptr) {
        topLevels += levelled->GetMaxLevel();
      }
    }
    // The larger of the two is used, so the table has to be long enough for both ways of reaching
    // a profile level.
    const int64_t experience = std::max(levelUps, topLevels - progression::ProfileView::START_LEVEL_SUM) *
                               progression::ProfileView::EXPERIENCE_PER_LEVEL_UP;
    int64_t total = 0;
    for (const auto& [level, entry] : levels) {
      total += entry.Exp;
    }
    // Equality is a fault as well: the table must hold more than the world gives, so that the last
    // level-up still lies inside it.
    if (total <= experience) {
      Problem(file, fmt::format("the table ends at {} experience, but the world's building level-ups give {}", total,
                                experience));
    }
  }

  // The vehicle catalogue and its level table are someone else's files; when they are there, what they name must
  // exist.
  void CheckVehicles() {
    // A missing vehicles file is no problem. Fields of an unexpected kind are mostly skipped
    // rather than reported, as the check is about names that lead nowhere, not about the form of
    // the file.
    if (auto root = ReadJson("content/vehicles", false)) {
      // An absent list becomes a null value, and looping over that does nothing.
      const json::Json harvests = root->is_object() && root->contains("harvests") ? (*root)["harvests"] : json::Json();
      for (const auto& harvest : harvests) {
        for (std::string_view key : {"title", "description"}) {
          if (auto term = json::GetString(harvest, key)) {
            _contentTerms.insert(*term);
          }
        }
        // contains comes first here and below, because operator[] of a constant nlohmann object
        // needs the key to be there.
        if (!harvest.contains("tiers") || !harvest["tiers"].is_array()) {
          continue;
        }
        for (const auto& tier : harvest["tiers"]) {
          if (tier.contains("priceResources") && tier["priceResources"].is_array()) {
            for (const auto& name : tier["priceResources"]) {
              // An entry that is not a string is a fault too and is shown as its JSON text, since
              // it has no name to print.
              if (!name.is_string() || _resources->Get(name.get<std::string>()) == nullptr) {
                Problem("content/vehicles", fmt::format("a tier's price names {}, which the catalogue lacks",
                                                        name.is_string() ? name.get<std::string>() : name.dump()));
              }
            }
          }
        }
      }
    }
    // The keys of this object are the levels, used as text in the message.
    if (auto root = ReadJson("Save/HarvestLevels", false); root && root->is_object()) {
      for (const auto& [level, entry] : root->items()) {
        if (!entry.is_object() || !entry.contains("Price") || !entry["Price"].is_array()) {
          continue;
        }
        for (const auto& price : entry["Price"]) {
          const json::Json resource =
              price.is_object() && price.contains("Resource") ? price["Resource"] : json::Json();
          // An entry without a readable resource name gives none here and is reported as priced in
          // "nothing".
          auto name = resource.is_object() ? json::GetString(resource, "Name") : std::nullopt;
          if (!name || _resources->Get(*name) == nullptr) {
            Problem("Save/HarvestLevels", fmt::format("level {} is priced in {}, which the catalogue lacks", level,
                                                      name.value_or("nothing")));
          }
        }
      }
    }
  }

  // Collects the terms from the code, the content and the catalogues in one set, so a term used in
  // many places is looked up and reported once. English is the only language tested.
  void CheckTerms() {
    auto english = ReadJson(ENGLISH);
    if (!english) {
      return;
    }
    if (!english->is_object()) {
      Problem(ENGLISH, "not an object of term texts");
      return;
    }
    std::set<std::string> terms(_contentTerms.begin(), _contentTerms.end());
    for (std::string_view term : CODE_TERMS) {
      terms.insert(std::string(term));
    }
    for (const auto& resource : _resources->AllResources()) {
      terms.insert(resource->Title());
    }
    for (const auto& resource : _globals) {
      terms.insert(resource->Title());
    }
    for (const auto& build : _builds->AllBuilds()) {
      terms.insert(build->Title());
      terms.insert(build->Description());
      // Points of interest have a description for each level on top of their title and
      // description.
      if (const auto* poi = dynamic_cast<const economy::PoiBuild*>(build.get())) {
        for (const auto& [level, term] : poi->levelDescription) {
          terms.insert(term);
        }
      }
    }
    terms.erase("");
    for (const auto& term : terms) {
      auto text = json::GetString(*english, term);
      if (!text || text->empty()) {
        Problem(ENGLISH, fmt::format("no text for \"{}\"", term));
      }
    }
    // Goes through the file itself, and so also covers entries that nothing above names. Such
    // unused terms are not reported; only the kind of their value is tested.
    for (const auto& [term, text] : english->items()) {
      if (!text.is_string()) {
        Problem(ENGLISH, fmt::format("the text of \"{}\" is not a string", term));
      }
    }
  }

  std::filesystem::path _dir;
  platform::FolderDataFiles _files;
  std::vector<std::string> _problems;
  // Declared before the road content and the buildings that are loaded against it, and so
  // destroyed after them. Keep this order, as recipes, requirements and road prices refer to
  // resources by pointer.
  std::unique_ptr<economy::ResourceManager> _resources;
  economy::GlobalResourceList _globals;
  std::unique_ptr<economy::BuildCatalogue> _builds;
  std::optional<roads::RoadContent> _roadContent;
  // Empty when the map could not be read. CheckProgression, CheckQuests and CheckTutorials also
  // run in that case and must test it before use.
  std::optional<MapContent> _map;
  // The usable records of Save/builds, including those whose name has no template or comes twice;
  // _placements holds only the ones that passed.
  std::vector<SavedBuild> _saved;
  // By building name. CheckAreas writes the territory into these entries; the other checks only
  // read them.
  std::map<std::string, Placement> _placements;
  CellSet _obstacles;
  // Each covered cell with the name of the building that took it first. Filled by CheckPlacements,
  // and until then Blocked answers from the obstacles alone.
  CellMap<std::string> _covered;
  CellSet _roadCells;
  // The terms that quests, tutorials and vehicles name, gathered along the way for CheckTerms.
  std::set<std::string> _contentTerms;
};

}  // namespace

// A new validator for each call, so nothing carries over from one folder to the next. An empty
// list means that no check found a fault.
std::vector<std::string> ValidateContent(const std::filesystem::path& dataDir) {
  return Validator(dataDir).Run();
}

// The arguments start after the command's name, so argv[0] is already the folder. Returns 0 when
// nothing was found, 1 when there are problems and 2 when the call itself is wrong, which lets a
// script tell bad content from a bad path.
int RunValidate(int argc, char** argv, std::ostream& out) {
  if (argc > 1) {
    out << "usage: quorvale-tool " << VALIDATE_USAGE << "\n";
    return 2;
  }
  // Without an argument the folder "data" below the current directory is taken.
  const std::filesystem::path dir = argc == 1 ? std::filesystem::path(argv[0]) : std::filesystem::path("data");
  // Tested up front, because otherwise a mistyped path would look like content with its first
  // catalogue missing and return 1 instead of 2.
  if (!std::filesystem::is_directory(dir)) {
    out << dir.string() << ": not a folder\n";
    return 2;
  }
  const auto problems = ValidateContent(dir);
  for (const auto& problem : problems) {
    out << problem << "\n";
  }
  if (!problems.empty()) {
    out << problems.size() << " problem" << (problems.size() == 1 ? "" : "s") << " in " << dir.string() << "\n";
    return 1;
  }
  out << dir.string() << ": the content holds together\n";
  return 0;
}

}  // namespace quorvale::tool
