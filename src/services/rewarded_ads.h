#pragma once

#include <functional>
#include <string_view>

namespace quorvale::services {

// The one entry point of every offer that pays for watching an advertisement (the shop's free item, the hourly
// colonist, a vehicle upgrade, a building's input filled).
class RewardedAds {
 public:
  virtual ~RewardedAds() = default;
  // `onEarnedReward` runs only when an advertisement was watched to its end.
  virtual void ShowAd(std::string_view eventName, std::function<void()> onEarnedReward) = 0;
  // Whether an advertisement can be shown at all; screens grey their advert buttons out and say why when not.
  virtual bool Available() const { return true; }
};

}  // namespace quorvale::services
