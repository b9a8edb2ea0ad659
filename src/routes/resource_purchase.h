#pragma once

#include <cstdint>
#include <string_view>

#include "services/command_result.h"

namespace quorvale::economy {
class Build;
class BuildController;
class Resource;
}  // namespace quorvale::economy
namespace quorvale::routes {

// What the resource selection grants for a building's resource when a watched advertisement brings a reward: fills and
// unlimited hours. (Buying a fill with Banks is the building's own command.)
class ResourcePurchase {
 public:
  explicit ResourcePurchase(economy::BuildController& builds) : _builds(builds) {}

  // An advertisement's reward: the input filled to its capacity, free.
  services::CommandResult GrantFill(economy::Build& build, economy::Resource& res);
  // An advertisement's reward: the record has no limit for `seconds` from now, and an input is filled too.
  services::CommandResult GrantInfinity(economy::Build& build, economy::Resource& res, int32_t seconds);

 private:
  economy::BuildController& _builds;
};

}  // namespace quorvale::routes
