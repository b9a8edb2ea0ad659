#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvale::platform {

enum class ProductKind { Consumable, NonConsumable, Subscription };

// What the game asks the store to sell: the catalogue's identifiers and kinds.
struct StoreProductDefinition {
  std::string id;
  ProductKind kind = ProductKind::Consumable;
};

// A product as the store knows it once initialised, with the texts in the player's language.
struct StoreProduct {
  std::string id;
  std::string title;
  std::string localizedPrice;
  std::string currencyCode;
  // The receipt of the purchase that just completed; empty otherwise.
  std::string transactionId;
};

// What the store reports on its own, outside any one purchase.
class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized() = 0;
  // `message` is the store's own explanation, empty when it gave none.
  virtual void OnInitializeFailed(std::string_view reason, std::string_view message) = 0;
  // A purchase the store could not finish, outside the purchase's own completion.
  virtual void OnPurchaseFailed(std::string_view productId, std::string_view reason) = 0;
  virtual void OnRestored(bool done) = 0;
};

// The platform store for in-app purchases. Purchases complete through the callbacks given with them (the purchase
// buttons' handlers); initialisation and restore answer the listener.
class Store {
 public:
  using OnComplete = std::function<void(const StoreProduct& product)>;
  using OnFailed = std::function<void(const StoreProduct& product, std::string_view reason)>;

  virtual ~Store() = default;
  // The listener must outlive the store's use of it.
  virtual void Initialize(std::vector<StoreProductDefinition> products, StoreListener& listener) = 0;
  virtual bool IsInitialized() const = 0;
  // Null for an id the store does not sell, and for every id before initialisation.
  virtual const StoreProduct* GetProduct(std::string_view id) const = 0;
  virtual void Purchase(std::string_view id, OnComplete onComplete, OnFailed onFailed) = 0;
  virtual void Restore() = 0;
  // A term shown to the player with every completed purchase; empty for a store that really charges.
  virtual std::string_view PurchaseNoticeTerm() const { return {}; }
};

}  // namespace quorvale::platform
