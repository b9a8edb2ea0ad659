#pragma once

#include <cstdint>

namespace quorvale::economy {

class Resource;

// A production building's own price for an hour or a day of unlimited supply of one ingredient. Nothing charges it yet.
struct IngredientPrice {
  const Resource* resource = nullptr;
  int32_t priceHour = 0;
  int32_t priceDay = 0;
};

}  // namespace quorvale::economy
