/*
 * Stands in for a platform store by queuing requests until the test answers them. Initialize keeps
 * the definitions and the listener, which the initialisation and restore answers then call, so it
 * must come first. Purchases wait in a queue and are answered oldest first through their own
 * callbacks, whether or not initialisation has completed.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/store.h"

namespace quorvale::platform::testing {

// A store a test drives by hand: it answers initialisation, purchases and restores only when told to.
class FakeStore final : public Store {
 public:
  struct Pending {
    std::string id;
    OnComplete onComplete;
    OnFailed onFailed;
  };

  void Initialize(std::vector<StoreProductDefinition> products, StoreListener& listener) override {
    // The parameter hides the member map of the same name, which stays unfilled until
    // CompleteInitialization.
    definitions = std::move(products);
    _listener = &listener;
    ++initializeCalls;
  }
  bool IsInitialized() const override { return _initialized; }
  const StoreProduct* GetProduct(std::string_view id) const override {
    if (!_initialized) {
      return nullptr;
    }
    auto it = products.find(std::string(id));
    return it == products.end() ? nullptr : &it->second;
  }
  void Purchase(std::string_view id, OnComplete onComplete, OnFailed onFailed) override {
    pending.push_back({std::string(id), std::move(onComplete), std::move(onFailed)});
  }
  void Restore() override { ++restoreCalls; }

  // Every catalogue product becomes known with the given price.
  void CompleteInitialization(const std::string& price = "1.99") {
    for (const auto& definition : definitions) {
      products[definition.id] = StoreProduct{definition.id, "Title " + definition.id, price, "EUR", {}};
    }
    // Set before the listener is told, so its handler can already look products up.
    _initialized = true;
    _listener->OnInitialized();
  }
  void FailInitialization(std::string_view reason) { _listener->OnInitializeFailed(reason, {}); }
  void AnswerRestore(bool done) { _listener->OnRestored(done); }
  // Completes the oldest pending purchase.
  void CompleteNext(const std::string& transactionId = "T1") {
    // Taken off the queue before the callback runs, so a callback that purchases again simply
    // appends a new entry.
    Pending next = TakeNext();
    // Works on a copy, so the transaction id never reaches the catalogue entry; an unknown id
    // yields a product with only its id.
    StoreProduct product = products.count(next.id) != 0 ? products[next.id] : StoreProduct{next.id, {}, {}, {}, {}};
    product.transactionId = transactionId;
    next.onComplete(product);
  }
  void FailNext(std::string_view reason) {
    Pending next = TakeNext();
    next.onFailed(StoreProduct{next.id, {}, {}, {}, {}}, reason);
  }

  std::vector<StoreProductDefinition> definitions;
  std::map<std::string, StoreProduct> products;
  std::vector<Pending> pending;
  int initializeCalls = 0;
  int restoreCalls = 0;

 private:
  // Needs at least one pending purchase, since front() on an empty vector is undefined.
  Pending TakeNext() {
    Pending next = std::move(pending.front());
    pending.erase(pending.begin());
    return next;
  }

  StoreListener* _listener = nullptr;
  bool _initialized = false;
};

}  // namespace quorvale::platform::testing
