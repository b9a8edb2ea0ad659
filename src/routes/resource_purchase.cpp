#include "routes/resource_purchase.h"

#include <string>

#include "common/epoch.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/resource.h"
#include "routes/route_controller.h"
#include "services/analytics.h"
#include "services/hard_currency.h"

namespace quorvale::routes {

namespace {

void Fill(economy::Build& build, economy::Resource& res) {
  build.AddResource(res, res.Capacity() - res.Count());
}

}  // namespace

services::CommandResult ResourcePurchase::BuyResource(economy::Build& build, economy::Resource& res) {
  const int32_t price = res.GetBuyPrice();
  if (price < 0) {
    return services::CommandResult::Refused(std::string(REFUSED_BAD_PRICE));
  }
  if (price > 0) {
    const services::Payment payment = _hardCurrency.RemoveBanks(price);
    if (!payment) {
      return services::CommandResult::Refused(std::string(REFUSED_NOT_ENOUGH_BANKS),
                                              {{std::string(economy::GlobalResource::NAME_BANKS), payment.missing}});
    }
  }
  Fill(build, res);
  services::HardItems items;
  items.build = build.Name();
  items.resource = res.Name();
  _analytics.SpendHard("buy", items, _game.ProfileLevel(), price, _hardCurrency.Banks());
  return services::CommandResult::Done();
}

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
  _builds.SetLastDateAdInf(now);
  return services::CommandResult::Done();
}

}  // namespace quorvale::routes
