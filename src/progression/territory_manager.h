#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/signal.h"
#include "economy/map_content.h"
#include "progression/territory_controller.h"
#include "roads/road_editing_collaborators.h"

namespace quorvale::economy {
class BuildController;
}
namespace quorvale::platform {
class FrameLoop;
}

namespace quorvale::progression {

// The closed-territory overlays of the map, in the order the exploration lab opens them: territory i + 1 at index i.
// Which are open follows from the lab's level alone, so nothing is stored; it is worked out again at every start and
// every load of the buildings.
class TerritoryManager final : public roads::TerritoryGate {
 public:
  struct Platform {
    platform::Scheduler& scheduler;
    platform::Tweens& tweens;
    platform::Camera& camera;
    const platform::Localization& localization;
    platform::FrameLoop& frameLoop;
  };

  TerritoryManager(Platform platform, const roads::InputController& input, const economy::MapContent& map);
  ~TerritoryManager() override;
  TerritoryManager(const TerritoryManager&) = delete;
  TerritoryManager& operator=(const TerritoryManager&) = delete;

  // Gives the manager the buildings: the overlays learn what lies inside, and they are set up again from the lab's
  // level now and whenever the buildings are loaded.
  void Wire(economy::BuildController& buildController);
  void Init();

  // False while the pointer is over a closed territory's overlay.
  bool IsOpen() const override;
  // Territory `number` is open (0, the starting area, always is); a number the map lacks is not.
  bool IsOpen(int number) const;
  // No closed overlay covers the point.
  bool IsOpenAt(hexmap::WorldPos point) const;
  // The open territories' numbers, ascending.
  std::vector<int> OpenNumbers() const;

  // Plays the opening of territory `level`; nothing when the map has fewer territories.
  void OpenTerritory(int level);
  // The overlay of territory `level`, or null.
  TerritoryController* GetController(int level) const;
  void OpenAllTerritories();
  void NewGame() {}

  const std::vector<std::unique_ptr<TerritoryController>>& Territories() const { return _closeTerritories; }

  // Raised with the territory's number once its opening has finished.
  Signal<int> OnOpenTerritory;

 private:
  TerritoryController* OverlayAt(hexmap::WorldPos point) const;
  hexmap::WorldPos PointerWorld() const;
  void Update();

  Platform _platform;
  const roads::InputController& _input;
  std::vector<economy::MapArea> _areas;
  std::vector<std::unique_ptr<TerritoryController>> _closeTerritories;
  economy::BuildController* _buildController = nullptr;
  // The lab whose level-ups are followed; only compared, never read, since it may have left the map.
  const void* _lab = nullptr;
  Connection _buildLoaded;
  Connection _labLevelUp;
  Connection _updater;
};

}  // namespace quorvale::progression
