#pragma once

#include <cstdint>

namespace quorvale::services {

// How a payment in "Banks" ended.
struct Payment {
  bool paid = false;
  // How many Banks were missing when it was refused; 0 when paid.
  int32_t missing = 0;

  explicit operator bool() const { return paid; }
};

// The one gate for spending the hard currency "Banks": it deducts the whole price, or deducts nothing and tells the
// player that the Banks are not enough (the alert that leads to the shop).
class HardCurrency {
 public:
  virtual ~HardCurrency() = default;
  virtual int32_t Banks() const = 0;
  virtual Payment RemoveBanks(int32_t count) = 0;
};

}  // namespace quorvale::services
