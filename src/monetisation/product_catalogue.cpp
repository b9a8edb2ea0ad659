/*
 * Turns the JSON product catalogue into typed products, rotating offers and special offers, and
 * answers lookups on the result. Reading is all or nothing: the first invalid entry logs a message
 * naming its place, passes that message to the caller if asked, and yields no catalogue. Products
 * are read before both offer lists because every offer must name a product already in the
 * catalogue. Load fetches the text from the data files and hands it to FromText, which does all
 * the checking.
 */
#include "monetisation/product_catalogue.h"

#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "platform/data_files.h"

namespace quorvale::monetisation {

namespace {

// Returns nullopt so that a caller can log, report and leave in a single return statement. The
// text is logged before it is moved into the caller's string, and error may be null when only the
// log matters.
std::nullopt_t Fail(std::string_view what, const std::string& reason, std::string* error) {
  std::string text = fmt::format("{}: {}", what, reason);
  log::Error("{}", text);
  if (error != nullptr) {
    *error = std::move(text);
  }
  return std::nullopt;
}

// The match is exact, capitals included; any other text gives none, which the caller reports as an
// error.
std::optional<platform::ProductKind> KindFromText(std::string_view text) {
  if (text == "consumable") {
    return platform::ProductKind::Consumable;
  }
  if (text == "nonConsumable") {
    return platform::ProductKind::NonConsumable;
  }
  if (text == "subscription") {
    return platform::ProductKind::Subscription;
  }
  return std::nullopt;
}

std::optional<ShopPage> PageFromText(std::string_view text) {
  if (text == "main") {
    return ShopPage::Main;
  }
  if (text == "more") {
    return ShopPage::More;
  }
  if (text == "offer") {
    return ShopPage::Offer;
  }
  return std::nullopt;
}

// An optional text member: absent gives the fallback, present must be a string.
bool OptionalText(const json::Json& object, std::string_view key, std::string& out) {
  // When the member is absent, out keeps what the caller put there, so defaults must be set before
  // the call.
  auto it = object.find(key);
  if (it == object.end()) {
    return true;
  }
  // A member that is present but null is not a string either, so it fails instead of taking the
  // fallback.
  if (!it->is_string()) {
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

// The pointer leads into products and holds only until that list is changed. An unknown id gives
// null, which the offer checks below rely on.
const Product* ProductCatalogue::Find(std::string_view id) const {
  for (const Product& product : products) {
    if (product.id == id) {
      return &product;
    }
  }
  return nullptr;
}

// Passes on only id and kind, in catalogue order; titles, pages and payouts stay with the game.
std::vector<platform::StoreProductDefinition> ProductCatalogue::StoreDefinitions() const {
  std::vector<platform::StoreProductDefinition> definitions;
  definitions.reserve(products.size());
  for (const Product& product : products) {
    definitions.push_back({product.id, product.kind});
  }
  return definitions;
}

// The what text only labels messages. On success the error string is left untouched, so callers
// should judge by the returned optional.
std::optional<ProductCatalogue> ProductCatalogue::FromText(std::string_view text, std::string_view what,
                                                           std::string* error) {
  auto root = json::Parse(text, what);
  if (!root || !root->is_object()) {
    return Fail(what, "not a JSON object", error);
  }
  // This list is required, though it may be empty; the two offer lists further down may be missing
  // altogether.
  auto productsIt = root->find("products");
  if (productsIt == root->end() || !productsIt->is_array()) {
    return Fail(what, "\"products\" must be a list", error);
  }
  ProductCatalogue catalogue;
  std::set<std::string, std::less<>> ids;
  for (std::size_t i = 0; i < productsIt->size(); ++i) {
    const json::Json& entry = (*productsIt)[i];
    // The position goes into every message about this entry, for example products[2], since an
    // entry may have no usable id to name it by.
    const std::string where = fmt::format("products[{}]", i);
    if (!entry.is_object()) {
      return Fail(what, where + " is not an object", error);
    }
    Product product;
    auto id = json::GetString(entry, "id");
    if (!id || id->empty()) {
      return Fail(what, where + ": \"id\" must be a product id", error);
    }
    product.id = *id;
    // The insert both records the id and detects a repeat: its second member is false when the id
    // was already there. Ids have to be unique because Find stops at the first match.
    if (!ids.insert(product.id).second) {
      return Fail(what, fmt::format("{}: \"id\" {} is listed twice", where, product.id), error);
    }
    auto kindText = json::GetString(entry, "kind");
    // A missing kind and an unknown one both end up as none and share one message.
    auto kind = kindText ? KindFromText(*kindText) : std::nullopt;
    if (!kind) {
      return Fail(what, where + ": \"kind\" must be consumable, nonConsumable or subscription", error);
    }
    product.kind = *kind;
    // Defaults go in first, and OptionalText overwrites them only when the entry has its own. A
    // product with id gems and no title gets Shop/Product/gems and lands on the main page.
    product.title = "Shop/Product/" + product.id;
    std::string pageText = "main";
    if (!OptionalText(entry, "title", product.title) || !OptionalText(entry, "page", pageText)) {
      return Fail(what, where + ": \"title\" and \"page\" must be texts", error);
    }
    auto page = PageFromText(pageText);
    if (!page) {
      return Fail(what, where + ": \"page\" must be main, more or offer", error);
    }
    product.page = *page;
    auto payouts = entry.find("payouts");
    // A product without payouts is valid and keeps an empty list.
    if (payouts != entry.end()) {
      if (!payouts->is_array()) {
        return Fail(what, where + ": \"payouts\" must be a list", error);
      }
      for (std::size_t p = 0; p < payouts->size(); ++p) {
        const json::Json& payout = (*payouts)[p];
        const std::string at = fmt::format("{}.payouts[{}]", where, p);
        if (!payout.is_object()) {
          return Fail(what, at + " is not an object", error);
        }
        auto subtype = json::GetString(payout, "subtype");
        if (!subtype || subtype->empty()) {
          return Fail(what, at + ": \"subtype\" must be a text", error);
        }
        // The fallback of -1 sends a missing quantity into the same rejection as a negative one.
        // Accepted values run from 0 to 1e9, both included; the negated comparison would turn away
        // a NaN as well.
        const double quantity = json::GetNumber(payout, "quantity").value_or(-1.0);
        if (!(quantity >= 0) || quantity > 1e9) {
          return Fail(what, at + ": \"quantity\" must be a number from 0", error);
        }
        product.payouts.push_back({*subtype, quantity});
      }
    }
    // Added only once every check has passed; the id set holds its own copy, so moving the product
    // does not disturb it.
    catalogue.products.push_back(std::move(product));
  }

  if (auto rotating = root->find("rotatingOffers"); rotating != root->end()) {
    if (!rotating->is_array()) {
      return Fail(what, "\"rotatingOffers\" must be a list", error);
    }
    for (std::size_t i = 0; i < rotating->size(); ++i) {
      const json::Json& entry = (*rotating)[i];
      const std::string where = fmt::format("rotatingOffers[{}]", i);
      // An entry that is not an object gives none here and falls under the same message as a
      // missing or unknown product.
      auto product = entry.is_object() ? json::GetString(entry, "product") : std::nullopt;
      if (!product || catalogue.Find(*product) == nullptr) {
        return Fail(what, where + ": \"product\" must name a catalogue product", error);
      }
      // The icon starts empty and stays so when the entry names none. Nothing here stops several
      // rotating offers from naming the same product.
      RotatingOffer offer{*product, {}};
      if (!OptionalText(entry, "icon", offer.icon)) {
        return Fail(what, where + ": \"icon\" must be a picture path", error);
      }
      catalogue.rotatingOffers.push_back(std::move(offer));
    }
  }

  if (auto offers = root->find("specialOffers"); offers != root->end()) {
    if (!offers->is_array()) {
      return Fail(what, "\"specialOffers\" must be a list", error);
    }
    // Offer names are checked among themselves only, so an offer may share its name with a product
    // id.
    std::set<std::string, std::less<>> names;
    for (std::size_t i = 0; i < offers->size(); ++i) {
      const json::Json& entry = (*offers)[i];
      const std::string where = fmt::format("specialOffers[{}]", i);
      if (!entry.is_object()) {
        return Fail(what, where + " is not an object", error);
      }
      SpecialOfferDefinition offer;
      auto name = json::GetString(entry, "name");
      // The order matters: the name is read only once it is known to exist, and an empty one is
      // refused before it reaches the set.
      if (!name || name->empty() || !names.insert(*name).second) {
        return Fail(what, where + ": \"name\" must be a name no other offer has", error);
      }
      offer.name = *name;
      auto product = json::GetString(entry, "product");
      if (!product || catalogue.Find(*product) == nullptr) {
        return Fail(what, where + ": \"product\" must name a catalogue product", error);
      }
      offer.product = *product;
      auto lifeTime = json::GetInt(entry, "lifeTime");
      auto level = json::GetInt(entry, "conditionLevel");
      // Zero is refused for the life time but allowed for the level below, so an offer always
      // lasts at least a second yet may apply from level 0.
      if (!lifeTime || *lifeTime <= 0) {
        return Fail(what, where + ": \"lifeTime\" must be seconds from 1", error);
      }
      if (!level || *level < 0) {
        return Fail(what, where + ": \"conditionLevel\" must be a level from 0", error);
      }
      offer.lifeTime = *lifeTime;
      offer.conditionLevel = *level;
      auto condition = json::GetString(entry, "condition");
      // A missing condition equals neither text, so it reaches the error branch without a check of
      // its own.
      if (condition == "ProfileLevel") {
        offer.condition = SpecialOfferCondition::ProfileLevel;
      } else if (condition == "BuildLevelRestart") {
        offer.condition = SpecialOfferCondition::BuildLevelRestart;
      } else {
        return Fail(what, where + ": \"condition\" must be ProfileLevel or BuildLevelRestart", error);
      }
      // Both members may be absent and then keep the values a new definition starts with; only a
      // value of another type is an error.
      if (!OptionalText(entry, "icon", offer.icon) || !OptionalText(entry, "conditionBuild", offer.conditionBuild)) {
        return Fail(what, where + ": \"icon\" and \"conditionBuild\" must be texts", error);
      }
      catalogue.specialOffers.push_back(std::move(offer));
    }
  }
  return catalogue;
}

// A file that cannot be read is reported as missing, apart from the errors about its content. FILE
// serves both as the path and as the label in every message.
std::optional<ProductCatalogue> ProductCatalogue::Load(const platform::DataFiles& files, std::string* error) {
  auto text = files.ReadText(FILE);
  if (!text) {
    return Fail(FILE, "missing", error);
  }
  return FromText(*text, FILE, error);
}

}  // namespace quorvale::monetisation
