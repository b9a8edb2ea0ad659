/*
 * Offers a small catalogue and short names for the platform's test clock and translation table,
 * for tests that need resources but no building.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/resource_manager.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/table_localization.h"

namespace quorvale::economy::testing {

using TermTable = platform::testing::TableLocalization;
// Set in milliseconds since 1970.
using FixedClock = platform::testing::ManualClock;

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

// Each call parses the text anew, so a test owns its catalogue and shares no records with others;
// keep the returned pointer for as long as records from it are in use. Unlike most kinds here,
// Stone has a price, Oil is unlimited and Water holds 80. The third pool is empty, and Fuel takes
// 2 Oil and 1 Water.
inline std::unique_ptr<ResourceManager> SmallCatalogue() {
  // The second argument is the source name that a content error would show.
  return ResourceManager::FromText(kSmallCatalogue, "small catalogue");
}

}  // namespace quorvale::economy::testing
