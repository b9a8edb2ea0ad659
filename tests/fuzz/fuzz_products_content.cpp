// The product catalogue is content read at start; whatever the file holds must load or be refused, never crash,
// and what loads must name only products it has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "monetisation/product_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto catalogue = quorvale::monetisation::ProductCatalogue::FromText(text, "fuzz products");
  if (catalogue) {
    for (const auto& offer : catalogue->specialOffers) {
      if (catalogue->Find(offer.product) == nullptr) {
        std::abort();
      }
    }
    if (catalogue->StoreDefinitions().size() != catalogue->products.size()) {
      std::abort();
    }
  }
  return 0;
}
