/*
 * Carries out two grants on a building's resource: a top-up by the missing amount, and an end date
 * for unlimited supply that also tops up an input.
 */
#include "routes/resource_purchase.h"

#include "common/epoch.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/resource.h"

namespace quorvale::routes {

namespace {

void Fill(economy::Build& build, economy::Resource& res) {
  // Only the gap is asked for: 30 held of 100 gives 70.
  build.AddResource(res, res.Capacity() - res.Count());
}

}  // namespace

services::CommandResult ResourcePurchase::GrantFill(economy::Build& build, economy::Resource& res) {
  Fill(build, res);
  return services::CommandResult::Done();
}

services::CommandResult ResourcePurchase::GrantInfinity(economy::Build& build, economy::Resource& res,
                                                        int32_t seconds) {
  const int32_t now = common::Epoch::Current();
  res.SetInfinityDate(now + seconds);
  if (res.InResource()) {
    Fill(build, res);
  }
  // Takes the moment of the grant, not the end date set above.
  _builds.SetLastDateAdInf(now);
  return services::CommandResult::Done();
}

}  // namespace quorvale::routes
