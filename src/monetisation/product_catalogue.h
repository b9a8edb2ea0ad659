#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store.h"

namespace quorvale::platform {
class DataFiles;
}

namespace quorvale::monetisation {

// One thing a product pays: a subtype ("Banks", "Simple", "Complex", "Unique", "Super") and how much.
struct Payout {
  std::string subtype;
  double quantity = 0;
};

// Where the shop lists a product: on its first page, among the further items, or only on an offer's page.
enum class ShopPage { Main, More, Offer };

struct Product {
  std::string id;
  platform::ProductKind kind = platform::ProductKind::Consumable;
  // The localization term of the product's name in the shop.
  std::string title;
  ShopPage page = ShopPage::Main;
  std::vector<Payout> payouts;
};

enum class SpecialOfferCondition { ProfileLevel = 0, BuildLevelRestart = 1 };

// An offer the player's progress triggers, as authored.
struct SpecialOfferDefinition {
  std::string name;
  std::string product;
  std::string icon;
  int32_t lifeTime = 0;
  SpecialOfferCondition condition = SpecialOfferCondition::ProfileLevel;
  int32_t conditionLevel = 0;
  std::string conditionBuild;
};

// One page of the rotating series.
struct RotatingOffer {
  std::string product;
  std::string icon;
};

// The authored product catalogue, the rotating offers and the triggered offers.
struct ProductCatalogue {
  static constexpr std::string_view FILE = "content/products";

  std::vector<Product> products;
  std::vector<RotatingOffer> rotatingOffers;
  std::vector<SpecialOfferDefinition> specialOffers;

  const Product* Find(std::string_view id) const;
  std::vector<platform::StoreProductDefinition> StoreDefinitions() const;

  // Refuses malformed JSON, products without an id or with a repeated one, unknown kinds, payouts without a subtype
  // or with a negative quantity, and offers naming a product the catalogue lacks. The error names the file and the
  // member at fault; it is also logged.
  static std::optional<ProductCatalogue> FromText(std::string_view text, std::string_view what,
                                                  std::string* error = nullptr);
  static std::optional<ProductCatalogue> Load(const platform::DataFiles& files, std::string* error = nullptr);
};

}  // namespace quorvale::monetisation
