#pragma once

#include "services/analytics.h"
#include "services/hard_currency.h"
#include "services/shop_window.h"
#include "services/sounds.h"
#include "services/toasts.h"
#include "services/tutorial_triggers.h"

namespace quorvale::services {

// The cross-cutting services as the composition root hands them to each subsystem; each lives as long as the scene.
struct Services {
  Analytics& analytics;
  Toasts& toasts;
  Sounds& sounds;
  TutorialTriggers& tutorials;
  HardCurrency& hardCurrency;
  ShopWindow& shop;
};

}  // namespace quorvale::services
