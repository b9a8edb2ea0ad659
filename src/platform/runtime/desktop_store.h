#pragma once

#include <map>
#include <string>

#include "platform/store.h"

namespace quorvale::platform {

// The desktop has no payment service: initialisation fails, so the shop shows its purchase buttons as unavailable,
// and a purchase asked for anyway fails without granting anything.
class UnavailableStore final : public Store {
 public:
  static constexpr std::string_view REASON = "PurchasingUnavailable";
  static constexpr std::string_view MESSAGE = "no payment service is attached to this build";

  void Initialize(std::vector<StoreProductDefinition> products, StoreListener& listener) override;
  bool IsInitialized() const override { return false; }
  const StoreProduct* GetProduct(std::string_view) const override { return nullptr; }
  void Purchase(std::string_view id, OnComplete onComplete, OnFailed onFailed) override;
  void Restore() override;

 private:
  StoreListener* _listener = nullptr;
};

// A store that completes every purchase at once and charges nothing, so the purchase flow can be played and tested
// without a payment service. Only a developer's switch selects it.
class LocalTestStore final : public Store {
 public:
  static constexpr std::string_view PRICE = "0.00";
  static constexpr std::string_view CURRENCY = "XTS";
  static constexpr std::string_view NOTICE_TERM = "Shop/TestPurchaseNotice";

  void Initialize(std::vector<StoreProductDefinition> products, StoreListener& listener) override;
  bool IsInitialized() const override { return _initialized; }
  const StoreProduct* GetProduct(std::string_view id) const override;
  void Purchase(std::string_view id, OnComplete onComplete, OnFailed onFailed) override;
  void Restore() override;
  std::string_view PurchaseNoticeTerm() const override { return NOTICE_TERM; }

 private:
  bool _initialized = false;
  StoreListener* _listener = nullptr;
  std::map<std::string, StoreProduct, std::less<>> _products;
  int _transactions = 0;
};

}  // namespace quorvale::platform
