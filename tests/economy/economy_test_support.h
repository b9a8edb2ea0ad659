#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/resource_manager.h"
#include "platform/clock.h"
#include "platform/localization.h"

namespace quorvale::economy::testing {

// A one-language term table; a missing term reads as its key, as the real facility does.
class TermTable final : public platform::Localization {
 public:
  explicit TermTable(std::map<std::string, std::string, std::less<>> terms = {}) : _terms(std::move(terms)) {}
  std::string Get(std::string_view term) const override {
    auto it = _terms.find(term);
    return it == _terms.end() ? std::string(term) : it->second;
  }
  std::string CurrentLanguage() const override { return "English"; }
  bool SetLanguage(std::string_view language) override { return language == "English"; }
  std::vector<std::string> Languages() const override { return {"English"}; }

 private:
  std::map<std::string, std::string, std::less<>> _terms;
};

class FixedClock final : public platform::Clock {
 public:
  explicit FixedClock(double unixSeconds) : _millis(unixSeconds * 1000.0) {}
  double UnixMillis() const override { return _millis; }
  int32_t BaseUtcOffsetSeconds() const override { return 0; }
  int32_t CurrentUtcOffsetSeconds() const override { return 0; }

 private:
  double _millis;
};

// Enough of a catalogue for the storage, garage and stored-list rules; "Fuel" has a recipe.
inline constexpr std::string_view kSmallCatalogue = R"({
  "resources": [
    {"name": "Stone", "title": "Resource/Stone", "type": "SOLID", "buyPrice": 1.5},
    {"name": "Aluminum", "title": "Resource/Aluminum", "type": "SOLID"},
    {"name": "IronConcrete", "title": "Resource/IronConcrete", "type": "SOLID"},
    {"name": "Oil", "title": "Resource/Oil", "type": "LIQUID", "infinity": true},
    {"name": "Water", "title": "Resource/Water", "type": "LIQUID", "capacity": 80},
    {"name": "Fuel", "title": "Resource/Fuel", "type": "LIQUID",
     "recipe": [{"resource": "Oil", "count": 2}, {"resource": "Water", "count": 1}]},
    {"name": "SimpleComponent", "title": "Resource/SimpleComponent", "type": "SOLID", "visible": false},
    {"name": "UniqueComponent", "title": "Resource/UniqueComponent", "type": "SOLID", "visible": false},
    {"name": "ComplexComponent", "title": "Resource/ComplexComponent", "type": "SOLID", "visible": false},
    {"name": "SuperComponent", "title": "Resource/SuperComponent", "type": "SOLID", "visible": false},
    {"name": "AnyResource", "title": "Resource/AnyResource", "type": "SOLID"}
  ],
  "pools": [["Stone", "Oil", "Water"], ["Aluminum"], []]
})";

inline std::unique_ptr<ResourceManager> SmallCatalogue() {
  return ResourceManager::FromText(kSmallCatalogue, "small catalogue");
}

}  // namespace quorvale::economy::testing
