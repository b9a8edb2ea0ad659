/*
 * Hands the stored referral link to the device for sharing, once the network manager holds a saved
 * game and the link is not empty; either check failing is logged and returns false.
 */
#include "game/net/referrer_manager.h"

#include <string>

#include "base/log.h"

namespace quorvale::game {

ReferrerManager::ReferrerManager(const NetworkManager& network, const platform::PreferenceStore& store,
                                 platform::Device& device)
    : _network(network), _store(store), _device(device) {}

bool ReferrerManager::ShareReferrerLink() {
  if (!_network.Save()) {
    log::Info("Referrer: no saved game yet; nothing to share");
    return false;
  }
  const std::string url = _store.GetString(REFERRER_URL_KEY, "");
  if (url.empty()) {
    log::Info("Referrer: no referral link to share");
    return false;
  }
  _device.Share(url);
  // True means only that the link was handed over.
  return true;
}

}  // namespace quorvale::game
