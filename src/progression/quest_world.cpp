/*
 * Answers the quests' questions from the game's controllers, asking them afresh on each call, and
 * turns their events into two signals. The constructor hooks up the forwarding; a selected
 * resource, a full deselection and a deleted harvest all arrive as SelectionChanged without
 * details, so a listener asks again through Selected() or Delivers() what is true now.
 * GameQuestInput passes the input gate and taps through in the same way.
 */
#include "progression/quest_world.h"

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/build_resources_panel.h"
#include "progression/profile.h"
#include "roads/input_controller.h"
#include "roads/road_controller.h"
#include "routes/harvest.h"
#include "routes/move_controller.h"
#include "routes/resource_selection_screen.h"
#include "routes/route_controller.h"
#include "routes/routes_view.h"

namespace quorvale::progression {

GameQuestWorld::GameQuestWorld(Game game) : _game(std::move(game)) {
  _connections.push_back(_game.roads.RoadUpdated.Connect([this] { RoadUpdated.Emit(); }));
  _connections.push_back(_game.selection.onSelectResource.Connect(
      [this](const economy::Resource&, economy::Build&) { SelectionChanged.Emit(); }));
  _connections.push_back(_game.selection.onDeselectAllResources.Connect([this] { SelectionChanged.Emit(); }));
  _connections.push_back(
      _game.routes.OnDeleteHarvest.Connect([this](routes::MoveController&) { SelectionChanged.Emit(); }));
}

const economy::Build* GameQuestWorld::GetBuild(std::string_view name) const {
  return _game.builds.GetBuild(name);
}

std::vector<const economy::Build*> GameQuestWorld::Builds() const {
  std::vector<const economy::Build*> builds;
  // The controller keeps ownership, so these pointers hold only while the buildings exist there.
  for (const auto& build : _game.builds.Builds()) {
    builds.push_back(build.get());
  }
  return builds;
}

bool GameQuestWorld::HasRoad(const economy::Build& from, const economy::Build& to) const {
  return _game.roads.HasRoad(from, to);
}

bool GameQuestWorld::Delivers(const economy::Build& to, std::string_view resource) const {
  for (const auto& harvest : _game.routes.GetHarvests()) {
    // The building is matched by address and the resource by name; a harvest off its route does
    // not count.
    if (harvest->IsOnRoute() && harvest->ToBuild() == &to && harvest->Resource()->Name() == resource) {
      return true;
    }
  }
  return false;
}

std::optional<QuestWorld::Selection> GameQuestWorld::Selected() const {
  const economy::Resource* resource = _game.selection.SelectedResource();
  const economy::BuildResourcesPanel* panel = _game.selection.SelectedBuildResView();
  // A selection needs both the resource and its panel, as the panel supplies the building.
  if (resource == nullptr || panel == nullptr) {
    return std::nullopt;
  }
  return Selection{panel->GetBuild(), resource->Name(), resource->InResource()};
}

bool GameQuestWorld::VehicleListOpen() const {
  return _game.vehicleList.IsOpen();
}

std::optional<hexmap::WorldPos> GameQuestWorld::TerritoryCentre(int32_t number) const {
  // Numbers start at 1: with three centres, 3 reads index 2, while 0 and 4 give none. Without the
  // lower bound, 0 would wrap round to a huge index.
  if (number < 1 || static_cast<std::size_t>(number) > _game.territoryCentres.size()) {
    return std::nullopt;
  }
  return _game.territoryCentres[static_cast<std::size_t>(number) - 1];
}

void GameQuestWorld::HighlightPanel(const economy::Build& build) {
  // A building whose view is of another kind is passed over without effect.
  if (auto* panel = dynamic_cast<economy::BuildResourcesPanel*>(_game.builds.FindBuildView(build))) {
    panel->Highlight();
  }
}

int32_t GameQuestWorld::ProfileLevel() const {
  return _game.profile.Level();
}

bool GameQuestInput::Enabled() const {
  return _input.Enabled();
}

bool GameQuestInput::Click() const {
  return _input.Click();
}

}  // namespace quorvale::progression
