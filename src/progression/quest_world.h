#pragma once

#include <vector>

#include "progression/quests_controller.h"

namespace quorvale::economy {
class BuildController;
}
namespace quorvale::roads {
class InputController;
class RoadController;
}  // namespace quorvale::roads
namespace quorvale::routes {
class ResourceSelectionScreen;
class RouteController;
class RoutesView;
}  // namespace quorvale::routes

namespace quorvale::progression {

class Profile;

// The quests' view of the running game: the building, road and route controllers, the selection on the panels, the
// vehicle list, the map's territories and the profile.
class GameQuestWorld final : public QuestWorld {
 public:
  struct Game {
    const economy::BuildController& builds;
    roads::RoadController& roads;
    routes::RouteController& routes;
    routes::ResourceSelectionScreen& selection;
    const routes::RoutesView& vehicleList;
    const Profile& profile;
    // Territory i + 1 at index i.
    std::vector<hexmap::WorldPos> territoryCentres;
  };

  explicit GameQuestWorld(Game game);

  const economy::Build* GetBuild(std::string_view name) const override;
  std::vector<const economy::Build*> Builds() const override;
  bool HasRoad(const economy::Build& from, const economy::Build& to) const override;
  bool Delivers(const economy::Build& to, std::string_view resource) const override;
  std::optional<Selection> Selected() const override;
  bool VehicleListOpen() const override;
  std::optional<hexmap::WorldPos> TerritoryCentre(int32_t number) const override;
  void HighlightPanel(const economy::Build& build) override;
  int32_t ProfileLevel() const override;

 private:
  Game _game;
  std::vector<Connection> _connections;
};

// The input controller's gate and taps as the cards read them.
class GameQuestInput final : public QuestTapInput {
 public:
  explicit GameQuestInput(const roads::InputController& input) : _input(input) {}
  bool Enabled() const override;
  bool Click() const override;

 private:
  const roads::InputController& _input;
};

}  // namespace quorvale::progression
