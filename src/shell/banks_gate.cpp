/*
 * Checks a price against the balance and writes the balance back only when it covers the whole
 * price.
 */
#include "shell/banks_gate.h"

#include "base/log.h"
#include "economy/global_resource.h"
#include "shell/alert_manager.h"

namespace quorvale::shell {

BanksGate::BanksGate(economy::GlobalResource& banks, AlertManager& alerts, OpenShop openShop)
    : _banks(banks), _alerts(alerts), _openShop(std::move(openShop)) {}

int32_t BanksGate::Banks() const {
  return _banks.Count();
}

services::Payment BanksGate::RemoveBanks(int32_t count) {
  // A negative count also counts as paid and leaves the balance alone, so it can't add Banks.
  if (count <= 0) {
    return {true, 0};
  }
  const int32_t held = _banks.Count();
  if (held < count) {
    log::Info("Not enough Banks: {} asked, {} held", count, held);
    // With 30 held and 50 asked, the shop callback gets 50 while the returned payment reports 20
    // missing. The action captures this gate, which must still exist when the button is pressed.
    _alerts.ShowAlert("Confirmation", "NotEnoughBanks", "AlertDialogOkShop", [this, count] {
      if (_openShop) {
        _openShop("popup", count);
      }
    });
    return {false, count - held};
  }
  _banks.SetCount(held - count);
  return {true, 0};
}

}  // namespace quorvale::shell
