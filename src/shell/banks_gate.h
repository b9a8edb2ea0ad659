#pragma once

#include <functional>
#include <string_view>

#include "services/hard_currency.h"

namespace quorvale::economy {
class GlobalResource;
}

namespace quorvale::shell {

class AlertManager;

// Spending "Banks": a price of 0 always succeeds; a price above the balance deducts nothing and opens the
// not-enough alert, whose button leads to the shop (source "popup", the price as the need).
class BanksGate final : public services::HardCurrency {
 public:
  using OpenShop = std::function<void(std::string_view source, int32_t needBanks)>;

  BanksGate(economy::GlobalResource& banks, AlertManager& alerts, OpenShop openShop);

  int32_t Banks() const override;
  services::Payment RemoveBanks(int32_t count) override;

 private:
  economy::GlobalResource& _banks;
  AlertManager& _alerts;
  OpenShop _openShop;
};

}  // namespace quorvale::shell
