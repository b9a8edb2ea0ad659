/*
 * Builds one overlay per territory of the map, derives from the exploration lab's level which of
 * them are closed, and feeds them the pointer each frame. Nothing is closed before Wire has run:
 * with no overlays, any point counts as open and Update returns at once. Wire creates the overlays
 * and hands over to Init, which sets them from the lab and subscribes to its level-ups. A level-up
 * travels through OpenTerritory to the overlay, and the overlay's end callback raises
 * OnOpenTerritory. The code relies on index i holding level i + 1.
 */
#include "progression/territory_manager.h"

#include <utility>

#include "economy/build.h"
#include "economy/build_catalogue.h"
#include "economy/build_controller.h"
#include "economy/colony_build.h"
#include "economy/resource.h"
#include "platform/camera.h"
#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "roads/input_controller.h"

namespace quorvale::progression {

TerritoryManager::TerritoryManager(Platform platform, const roads::InputController& input,
                                   const economy::MapContent& map)
    : _platform(platform), _input(input), _areas(map.territories) {
  _updater = _platform.frameLoop.AddUpdater([this](float) { Update(); });
}

TerritoryManager::~TerritoryManager() = default;

void TerritoryManager::Wire(economy::BuildController& buildController) {
  _buildController = &buildController;
  const economy::BuildCatalogue& catalogue = buildController.AllBuilds();
  // Wiring again destroys the earlier overlays, so pointers obtained from GetController or
  // Territories do not survive it.
  _closeTerritories.clear();
  for (const economy::MapArea& area : _areas) {
    std::vector<TerritoryContent> contents;
    for (const std::string& name : area.builds) {
      const economy::Build* build = catalogue.Find(name);
      if (build == nullptr) {
        // A name the catalogue lacks adds no entry and does not stop the rest.
        continue;
      }
      if (build->OutResources().empty()) {
        contents.push_back({{}, _platform.localization.Get(build->Title())});
        continue;
      }
      // Entries are not merged: two buildings that make the same resource give two equal entries.
      for (const auto& resource : build->OutResources()) {
        contents.push_back({resource->Sprite(), {}});
      }
    }
    // The callback looks the lab up at the moment of the click, so a lab placed or replaced after
    // wiring is still found.
    _closeTerritories.push_back(std::make_unique<TerritoryController>(
        TerritoryController::Platform{_platform.scheduler, _platform.tweens, _platform.camera, _platform.localization},
        _input, area, std::move(contents), [this]() -> std::optional<hexmap::WorldPos> {
          const economy::ColonyBuild* lab =
              _buildController != nullptr ? _buildController->GetExplorationLab() : nullptr;
          return lab != nullptr ? std::optional(lab->PositionWorld()) : std::nullopt;
        }));
  }
  // Init numbers the overlays too, but it returns early without a lab, and GetController and the
  // label need the numbers even then.
  for (std::size_t i = 0; i < _closeTerritories.size(); ++i) {
    _closeTerritories[i]->SetLevel(static_cast<int32_t>(i) + 1);
  }
  _buildLoaded = buildController.BuildLoaded.Connect([this] { Init(); });
  Init();
}

void TerritoryManager::Init() {
  _labLevelUp = {};
  economy::ColonyBuild* lab = _buildController != nullptr ? _buildController->GetExplorationLab() : nullptr;
  // Recorded even when null, before the early return: Update compares against it and would
  // otherwise run Init again every frame.
  _lab = lab;
  if (lab == nullptr) {
    return;
  }
  _labLevelUp = lab->OnLevelUpped.Connect([this](int level) { OpenTerritory(level); });
  for (std::size_t i = 0; i < _closeTerritories.size(); ++i) {
    TerritoryController& overlay = *_closeTerritories[i];
    // Activating first resets a half-played opening, which SetActive(false) alone does not do. A
    // lab at level 3 then opens indices 0 to 2, territories 1 to 3.
    overlay.SetActive(true);
    overlay.SetLevel(static_cast<int32_t>(i) + 1);
    if (lab->Level() - 1 >= static_cast<int32_t>(i)) {
      overlay.SetActive(false);
    }
  }
}

bool TerritoryManager::IsOpen() const {
  return IsOpenAt(PointerWorld());
}

bool TerritoryManager::IsOpen(int number) const {
  if (number == 0) {
    return true;
  }
  const TerritoryController* overlay = GetController(number);
  return overlay != nullptr && !overlay->Active();
}

bool TerritoryManager::IsOpenAt(hexmap::WorldPos point) const {
  return OverlayAt(point) == nullptr;
}

std::vector<int> TerritoryManager::OpenNumbers() const {
  std::vector<int> open;
  for (const auto& overlay : _closeTerritories) {
    if (!overlay->Active()) {
      open.push_back(overlay->Level());
    }
  }
  return open;
}

void TerritoryManager::OpenTerritory(int level) {
  if (level < 1 || static_cast<std::size_t>(level) > _closeTerritories.size()) {
    return;
  }
  // The range check above makes this index valid; level 1 is index 0.
  TerritoryController& overlay = *_closeTerritories[static_cast<std::size_t>(level) - 1];
  // Set before the opening starts. The overlay calls it after turning inactive, so listeners
  // already see the territory as open; if it was not active to begin with, no opening plays and no
  // signal is raised.
  overlay.OnOpenEnd = [this, level] { OnOpenTerritory.Emit(level); };
  overlay.OpenTerritory();
}

TerritoryController* TerritoryManager::GetController(int level) const {
  for (const auto& overlay : _closeTerritories) {
    if (overlay->Level() == level) {
      return overlay.get();
    }
  }
  return nullptr;
}

// Skips the animation and OnOpenTerritory. The next Init closes again whatever lies above the
// lab's level.
void TerritoryManager::OpenAllTerritories() {
  for (const auto& overlay : _closeTerritories) {
    overlay->SetActive(false);
  }
}

TerritoryController* TerritoryManager::OverlayAt(hexmap::WorldPos point) const {
  // Inactive overlays contain no point; where outlines overlap, the lowest territory wins.
  for (const auto& overlay : _closeTerritories) {
    if (overlay->Contains(point)) {
      return overlay.get();
    }
  }
  return nullptr;
}

hexmap::WorldPos TerritoryManager::PointerWorld() const {
  const platform::Camera::Vec3 world = _input.camera().ScreenToWorld(_input.input().PointerPosition());
  return {world[0], world[1], 0.0F};
}

void TerritoryManager::Update() {
  if (_closeTerritories.empty()) {
    return;
  }
  // A lab placed after the load (or a new one after a restart) is followed from the frame it appears.
  if (_buildController != nullptr && _buildController->GetExplorationLab() != _lab) {
    Init();
  }
  // An interface element under the pointer hides the map, overlays included.
  TerritoryController* under = _input.input().InterfaceHasFocus() ? nullptr : OverlayAt(PointerWorld());
  // At most one overlay is hovered. The others are told false each frame, which SetHovered ignores
  // unless it is a change.
  for (const auto& overlay : _closeTerritories) {
    overlay->SetHovered(overlay.get() == under);
  }
  if (under != nullptr && _input.Click()) {
    under->Click();
  }
}

}  // namespace quorvale::progression
