#pragma once

#include <cstdint>
#include <string_view>

#include "services/command_result.h"
#include "services/services.h"

namespace quorvale::platform {
class Localization;
}

namespace quorvale::economy {

class Build;
class GlobalResource;
class LevelBuild;
class PanelProfile;
class Resource;

// A colony building whose level-up needs spare electricity: not a power station (which makes it) and not a garage
// whose level-up hands over a chosen vehicle.
bool NeedsSpareElectricity(const Build& build);
// The profile level that unlocks the exploration lab's next level; 0 when none does.
int32_t ExplorationUnlockLevel(const LevelBuild& lab, const PanelProfile& profile);

// The changes the building panels ask for. Each checks, applies, tells the player and analytics through the services,
// and answers done or why not; the panel only shows the answer.
class BuildCommands {
 public:
  // Reasons of a refusal.
  static constexpr std::string_view TUTORIAL_ACTIVE = "TutorialActive";
  static constexpr std::string_view MAX_LEVEL = "MaxLevel";
  static constexpr std::string_view NOT_ENOUGH_ELECTRICITY = "NotEnoughElectricity";
  static constexpr std::string_view LOCKED = "Locked";
  static constexpr std::string_view NOT_READY = "NotReady";
  static constexpr std::string_view NOT_ENOUGH_BANKS = "NotEnoughBanks";

  // What the shortfall of a locked level-up and of a missing spare unit are named.
  static constexpr std::string_view SHORT_PROFILE_LEVEL = "ProfileLevel";
  static constexpr std::string_view SHORT_ELECTRICITY = "Electricity";
  static constexpr std::string_view SHORT_BANKS = "Banks";

  static constexpr std::string_view TERM_MAX_LEVEL = "BuildMaxLevel";
  static constexpr std::string_view TERM_NOT_ENOUGH_ELECTRICITY = "NotEnoughElectricity";
  static constexpr std::string_view TERM_UPGRADE_PROFILE_LEVEL = "UpgradeProfileLevel";
  static constexpr float TOAST_SECONDS = 2;
  static constexpr std::string_view BUY_PLACEMENT = "buy";

  BuildCommands(const platform::Localization& localization, services::Services services, const PanelProfile& profile,
                const GlobalResource& electricity);

  // The player's level-up of a building whose requirements are delivered (a point of interest's start needs none).
  // The building may leave the map while it levels, so callers must not touch it afterwards unless they know it
  // stays.
  services::CommandResult LevelUp(LevelBuild& build);
  // Fills what `resource`, an input of `build`, still lacks, paid with Banks at its buy price.
  services::CommandResult BuyResource(Build& build, Resource& resource);

 private:
  const platform::Localization& _localization;
  services::Services _services;
  const PanelProfile& _profile;
  const GlobalResource& _electricity;
};

}  // namespace quorvale::economy
