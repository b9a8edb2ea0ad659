// Stored building lists come back from the preference store and the server; whatever they hold must rebuild into a
// list without crashing, and what was rebuilt must survive its own round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "economy/resource_json.h"
#include "economy/resource_manager.h"
#include "platform/testing/table_localization.h"

namespace {

using quorvale::economy::ResourceList;
using quorvale::economy::ResourceManager;

// Builds the catalogue on the first call and keeps it for the life of the process, so later inputs
// don't pay for parsing it again. A catalogue that fails to load aborts, since no input could be
// judged without it.
const ResourceManager& Catalogue() {
  static const auto manager = ResourceManager::FromText(R"({"resources": [
      {"name": "Stone", "title": "Resource/Stone", "type": "SOLID"},
      {"name": "Oil", "title": "Resource/Oil", "type": "LIQUID", "infinity": true},
      {"name": "Fuel", "title": "Resource/Fuel", "type": "LIQUID", "recipe": [{"resource": "Oil", "count": 2}]}]})",
                                                        "fuzz catalogue");
  if (!manager) {
    std::abort();
  }
  return *manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = quorvale::json::Parse(text, "fuzz");
  if (!parsed) {
    return 0;
  }
  const ResourceManager& manager = Catalogue();
  ResourceList list = manager.GetSavedResources(*parsed, true, "fuzz");
  // JSON that isn't an array has to give an empty list, and an array can give at most one slot per
  // element; five elements may never become six.
  if (list.size() > (parsed->is_array() ? parsed->size() : 0)) {
    std::abort();
  }
  quorvale::platform::testing::TableLocalization terms;
  // The sizes are compared before the loop because it indexes both lists with the same i. Writing
  // has to keep empty slots too, or every later resource would move to another position.
  ResourceList again = manager.GetSavedResources(quorvale::economy::ToJson(list, terms), true, "fuzz");
  if (again.size() != list.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (static_cast<bool>(list[i]) != static_cast<bool>(again[i])) {
      std::abort();
    }
    // Two empty slots already count as equal, so only filled ones are compared here. The last two
    // conditions look at more than the round trip: the rebuilt entry must report InResource, and
    // its name must be one the catalogue knows.
    if (list[i] && (list[i]->Name() != again[i]->Name() || list[i]->Count() != again[i]->Count() ||
                    list[i]->Capacity() != again[i]->Capacity() || list[i]->Visible() != again[i]->Visible() ||
                    list[i]->InfinityDate() != again[i]->InfinityDate() || !again[i]->InResource() ||
                    manager.Get(list[i]->Name()) == nullptr)) {
      std::abort();
    }
  }
  return 0;
}
