/*
 * Performs two player actions on a building, levelling it up and buying a resource with hard
 * currency, and answers each with a done or refused result. LevelUp runs its checks in a fixed
 * order and returns at the first that fails, before the building is levelled, attaching a
 * shortfall where there is one to measure. BuyResource takes payment first and adds stock only
 * once that has succeeded. Toasts, sounds, payments and analytics go through the services given at
 * construction.
 */
#include "economy/build_commands.h"

#include <string>
#include <vector>

#include "common/fill.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/build_resources_panel_collaborators.h"
#include "economy/colony_build.h"
#include "economy/garage_build.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "economy/poi_build.h"
#include "economy/power_station_build.h"
#include "economy/resource.h"
#include "platform/localization.h"

namespace quorvale::economy {

using services::CommandResult;
using services::SoundId;
using services::ToastPosition;

namespace {

// A point of interest starts its search on a tap; everything else levels once its requirements are all in.
bool ReadyToLevelUp(const LevelBuild& build) {
  const auto* poi = dynamic_cast<const PoiBuild*>(&build);
  return build.NeedLevelUp() || (poi != nullptr && poi->GetStatus() == PoiBuild::Status::BeforeStart);
}

// Absent slots are skipped and full ones left out; an input holding 3 of 10 is listed as 7 short.
std::vector<services::Shortfall> MissingRequirements(const LevelBuild& build) {
  std::vector<services::Shortfall> missing;
  for (const auto& input : build.InResources()) {
    if (input && input->Count() < input->Capacity()) {
      missing.push_back({input->Name(), input->Capacity() - input->Count()});
    }
  }
  return missing;
}

}  // namespace

// True for a colony building that uses electricity, except a power station or a garage on a
// harvest quest. The casts return null for other kinds, so a building that is no ColonyBuild gives
// false.
bool NeedsSpareElectricity(const Build& build) {
  const auto* colony = dynamic_cast<const ColonyBuild*>(&build);
  if (colony == nullptr || !colony->UseElectricity() || dynamic_cast<const PowerStationBuild*>(&build) != nullptr) {
    return false;
  }
  const auto* garage = dynamic_cast<const GarageBuild*>(&build);
  return garage == nullptr || !garage->IsHarvestQuest();
}

int32_t ExplorationUnlockLevel(const LevelBuild& lab, const PanelProfile& profile) {
  // The lab is judged by the level it is about to reach: at level 2 it asks for the unlock level
  // of 3.
  return profile.ExplorationLabUnlockLevel(lab.Level() + 1);
}

BuildCommands::BuildCommands(const platform::Localization& localization, services::Services services,
                             const PanelProfile& profile, const GlobalResource& electricity)
    : _localization(localization), _services(services), _profile(profile), _electricity(electricity) {}

CommandResult BuildCommands::LevelUp(LevelBuild& build) {
  if (_services.tutorials.Active()) {
    return CommandResult::Refused(std::string(TUTORIAL_ACTIVE));
  }
  if (build.IsMaxLevel()) {
    _services.toasts.ShowTerm(TERM_MAX_LEVEL, ToastPosition::Bottom, TOAST_SECONDS);
    return CommandResult::Refused(std::string(MAX_LEVEL));
  }
  // A count equal to the capacity already refuses, as no unit is spare. The shortfall is what it
  // takes to leave one spare: 10 of 10 gives 1, 12 of 10 gives 3.
  if (NeedsSpareElectricity(build) && _electricity.Count() >= _electricity.Capacity()) {
    _services.toasts.ShowTerm(TERM_NOT_ENOUGH_ELECTRICITY, ToastPosition::Bottom, TOAST_SECONDS);
    _services.sounds.Play(SoundId::Notification);
    _services.analytics.BuildLevelUpNotEnoughtElectricity(_electricity.Capacity());
    return CommandResult::Refused(
        std::string(NOT_ENOUGH_ELECTRICITY),
        {{std::string(SHORT_ELECTRICITY), _electricity.Count() - _electricity.Capacity() + 1}});
  }
  const bool lab = build.Name() == BuildController::NAME_EXPLORATION_LAB;
  if (lab) {
    const int32_t unlock = ExplorationUnlockLevel(build, _profile);
    // A profile at level 4 facing an unlock level of 6 is refused with a shortfall of 2; an equal
    // level passes.
    if (_profile.Level() < unlock) {
      std::string text = common::Fill(_localization.Get(TERM_UPGRADE_PROFILE_LEVEL), "{level}", std::to_string(unlock));
      _services.toasts.ShowMessage(std::move(text), ToastPosition::Bottom, TOAST_SECONDS);
      _services.sounds.Play(SoundId::Notification);
      return CommandResult::Refused(std::string(LOCKED),
                                    {{std::string(SHORT_PROFILE_LEVEL), unlock - _profile.Level()}});
    }
  }
  // The button only shows on a ready building; a press that arrives anyway (a script, a stale tap) takes nothing.
  if (!ReadyToLevelUp(build)) {
    return CommandResult::Refused(std::string(NOT_READY), MissingRequirements(build));
  }

  // The garage's state is read before LevelUp runs, so the sound chosen afterwards reflects the
  // garage as it was when pressed.
  const auto* garage = dynamic_cast<const GarageBuild*>(&build);
  // A garage still waiting for the vehicle choice only asks for it again.
  const bool handsOverVehicle = garage != nullptr && garage->IsHarvestQuest() && !garage->AwaitsHarvestChoice();
  build.LevelUp();
  _services.sounds.Play(lab                ? SoundId::OpenTerritory
                        : handsOverVehicle ? SoundId::HarvestAdded
                                           : SoundId::BuildUpgrade);
  return CommandResult::Done();
}

CommandResult BuildCommands::BuyResource(Build& build, Resource& resource) {
  // The price is taken once, before the stock changes, so the sum charged and the sum reported
  // agree. A price of zero or less skips the payment.
  const int32_t price = resource.GetBuyPrice();
  if (price > 0) {
    const services::Payment payment = _services.hardCurrency.RemoveBanks(price);
    if (!payment) {
      return CommandResult::Refused(std::string(NOT_ENOUGH_BANKS), {{std::string(SHORT_BANKS), payment.missing}});
    }
  }
  // Requests the gap up to capacity, 7 for an entry holding 3 of 10.
  build.AddResource(resource, resource.Capacity() - resource.Count());
  services::HardItems items;
  items.build = build.Name();
  items.resource = resource.Name();
  // The balance is read after the payment, so it is what the player has left.
  _services.analytics.SpendHard(BUY_PLACEMENT, items, _profile.Level(), price, _services.hardCurrency.Banks());
  return CommandResult::Done();
}

}  // namespace quorvale::economy
