#pragma once

#include <string_view>

#include "common/stored_keys.h"
#include "game/net/network_manager.h"
#include "platform/device.h"
#include "platform/preference_store.h"

namespace quorvale::game {

// Shares the player's referral link, which another part of the game leaves under "ReferrerUrl".
class ReferrerManager {
 public:
  static constexpr std::string_view REFERRER_URL_KEY = keys::REFERRER_URL;

  ReferrerManager(const NetworkManager& network, const platform::PreferenceStore& store, platform::Device& device);

  void Init() {}
  // The invitation dialog's button: hands the link to the share sheet, when a saved game is held and a link is set.
  // False when there was nothing to share.
  bool ShareReferrerLink();

 private:
  const NetworkManager& _network;
  const platform::PreferenceStore& _store;
  platform::Device& _device;
};

}  // namespace quorvale::game
