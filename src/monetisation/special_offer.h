#pragma once

#include <cstdint>
#include <string>

#include "monetisation/product_catalogue.h"

namespace quorvale::monetisation {

// An offer the player's progress triggers: its authored definition and where it stands.
struct SpecialOffer {
  SpecialOfferDefinition definition;
  bool Active = false;
  int32_t TimeEnd = 0;
  // When it is due to be shown; 0 for never.
  int32_t TimeShow = 0;
  // It has already been extended once.
  bool AddedTime = false;

  void Reset() {
    Active = false;
    TimeEnd = 0;
    TimeShow = 0;
    AddedTime = false;
  }
};

}  // namespace quorvale::monetisation
