#pragma once

#include <cstdint>
#include <string_view>

#include "services/command_result.h"

namespace quorvale::economy {
class Build;
class BuildController;
class Resource;
}  // namespace quorvale::economy
namespace quorvale::services {
class Analytics;
class HardCurrency;
}  // namespace quorvale::services

namespace quorvale::routes {

class RouteGameState;

// What the resource selection sells or grants for a building's resource: an input filled for Banks, and the fills and
// unlimited hours that a watched advertisement brings. Each checks, applies and reports, and answers done or why not.
class ResourcePurchase {
 public:
  static constexpr std::string_view REFUSED_NOT_ENOUGH_BANKS = "NotEnoughBanks";
  static constexpr std::string_view REFUSED_BAD_PRICE = "BadPrice";

  ResourcePurchase(economy::BuildController& builds, services::Analytics& analytics,
                   services::HardCurrency& hardCurrency, const RouteGameState& game)
      : _builds(builds), _analytics(analytics), _hardCurrency(hardCurrency), _game(game) {}

  // Fills the building's record to its capacity for the resource's buy price in Banks (which is 0 when it is full).
  services::CommandResult BuyResource(economy::Build& build, economy::Resource& res);
  // An advertisement's reward: the input filled to its capacity, free.
  services::CommandResult GrantFill(economy::Build& build, economy::Resource& res);
  // An advertisement's reward: the record has no limit for `seconds` from now, and an input is filled too.
  services::CommandResult GrantInfinity(economy::Build& build, economy::Resource& res, int32_t seconds);

 private:
  economy::BuildController& _builds;
  services::Analytics& _analytics;
  services::HardCurrency& _hardCurrency;
  const RouteGameState& _game;
};

}  // namespace quorvale::routes
