#pragma once

#include <cstdint>
#include <string_view>

#include "roads/road_editing_collaborators.h"
#include "services/tutorial_triggers.h"

namespace quorvale::game {

// What a later version of the game builds is wired to one of these: each logs its first use once and does nothing.

// The step tutorials: none runs, and each counts as seen, so no controller waits for one.
class TutorialPlaceholder final : public services::TutorialTriggers {
 public:
  bool Active() const override { return false; }
  services::TutorialType Type() const override { return services::TutorialType::NONE; }
  int StepIndex() const override { return 0; }
  bool IsShown(services::TutorialType) const override { return true; }
  void Show(services::TutorialType type) override;

 private:
  bool _logged = false;
};

// The shop window.
class ShopPlaceholder final {
 public:
  void ShowShop(std::string_view source, int32_t needBanks);

 private:
  bool _logged = false;
};

// Buildings' screens.

// Roads.

// The territories: every cell counts as open, since the map has no closed territory in this version.
class TerritoryPlaceholder final : public roads::TerritoryGate {
 public:
  bool IsOpen() const override;

 private:
  mutable bool _logged = false;
};

// Routes and vehicles.

// Heads-up display and shell.

}  // namespace quorvale::game
