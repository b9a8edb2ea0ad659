#pragma once

#include <cstdint>
#include <string_view>

namespace quorvale::services {

// Opens the shop's main page; `source` says who asked (analytics), `needBanks` how many Banks were missing (0 or
// -1 when none).
class ShopWindow {
 public:
  virtual ~ShopWindow() = default;
  virtual void ShowShop(std::string_view source, int32_t needBanks) = 0;
};

}  // namespace quorvale::services
