#include "platform/runtime/desktop_store.h"

#include "base/log.h"

namespace quorvale::platform {

void UnavailableStore::Initialize(std::vector<StoreProductDefinition> /*products*/, StoreListener& listener) {
  _listener = &listener;
  listener.OnInitializeFailed(REASON, MESSAGE);
}

void UnavailableStore::Purchase(std::string_view id, OnComplete /*onComplete*/, OnFailed onFailed) {
  log::Info("Purchase of {} refused: {}", id, MESSAGE);
  if (onFailed) {
    onFailed(StoreProduct{std::string(id), {}, {}, {}, {}}, REASON);
  }
}

void UnavailableStore::Restore() {
  if (_listener != nullptr) {
    _listener->OnRestored(false);
  }
}

void LocalTestStore::Initialize(std::vector<StoreProductDefinition> products, StoreListener& listener) {
  _listener = &listener;
  _products.clear();
  for (const StoreProductDefinition& definition : products) {
    _products[definition.id] =
        StoreProduct{definition.id, definition.id, std::string(PRICE), std::string(CURRENCY), {}};
  }
  _initialized = true;
  log::Info("Local test store: {} products, purchases complete at once and nothing is charged", _products.size());
  listener.OnInitialized();
}

const StoreProduct* LocalTestStore::GetProduct(std::string_view id) const {
  if (!_initialized) {
    return nullptr;
  }
  auto it = _products.find(id);
  return it == _products.end() ? nullptr : &it->second;
}

void LocalTestStore::Purchase(std::string_view id, OnComplete onComplete, OnFailed onFailed) {
  const StoreProduct* known = GetProduct(id);
  if (known == nullptr) {
    if (onFailed) {
      onFailed(StoreProduct{std::string(id), {}, {}, {}, {}}, "ProductUnavailable");
    }
    return;
  }
  StoreProduct product = *known;
  product.transactionId = "test-" + std::to_string(++_transactions);
  log::Info("Test purchase of {}, nothing is charged", id);
  if (onComplete) {
    onComplete(product);
  }
}

void LocalTestStore::Restore() {
  if (_listener != nullptr) {
    _listener->OnRestored(_initialized);
  }
}

}  // namespace quorvale::platform
