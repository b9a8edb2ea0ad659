/*
 * Sets up the small economy that building tests run in: a catalogue parsed from text, global
 * records and a manual clock. The fixture's constructor joins catalogue and globals in one
 * services record, and Make gives a building a pointer to that record. Slots are copies a test may
 * change, while R and Table refer to the catalogue's own records, so neither buildings nor tables
 * may be used once the fixture is gone.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/epoch.h"
#include "economy/build.h"
#include "economy/build_services.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "economy/resource_manager.h"
#include "platform/testing/manual_clock.h"

namespace quorvale::economy::testing {

// Recipes name their ingredients by text, and each ingredient stands earlier in the list than its
// product. Water alone states a capacity.
inline constexpr std::string_view kBuildCatalogue = R"({
  "resources": [
    {"name": "Stone", "title": "Resource/Stone", "type": "SOLID"},
    {"name": "Wood", "title": "Resource/Wood", "type": "SOLID"},
    {"name": "Sand", "title": "Resource/Sand", "type": "LOOSE"},
    {"name": "Oil", "title": "Resource/Oil", "type": "LIQUID"},
    {"name": "Water", "title": "Resource/Water", "type": "LIQUID", "capacity": 80},
    {"name": "Fuel", "title": "Resource/Fuel", "type": "LIQUID",
     "recipe": [{"resource": "Oil", "count": 2}, {"resource": "Water", "count": 1}]},
    {"name": "Glass", "title": "Resource/Glass", "type": "SOLID", "recipe": [{"resource": "Sand", "count": 2}]},
    {"name": "Aluminum", "title": "Resource/Aluminum", "type": "SOLID"},
    {"name": "IronConcrete", "title": "Resource/IronConcrete", "type": "SOLID"},
    {"name": "SimpleComponent", "title": "Resource/SimpleComponent", "type": "SOLID", "visible": false},
    {"name": "UniqueComponent", "title": "Resource/UniqueComponent", "type": "SOLID", "visible": false},
    {"name": "ComplexComponent", "title": "Resource/ComplexComponent", "type": "SOLID", "visible": false},
    {"name": "SuperComponent", "title": "Resource/SuperComponent", "type": "SOLID", "visible": false},
    {"name": "AnyResource", "title": "Resource/AnyResource", "type": "SOLID"}
  ],
  "pools": [["Stone", "Wood", "Sand"], [], []]
})";

class FakeGlobals : public GlobalResourcesAccess {
 public:
  FakeGlobals() {
    // The pairs hold pointers, so the loop sets up the members themselves and not copies.
    for (auto [record, name] :
         {std::pair{&people, "People"}, std::pair{&electricity, "Electricity"}, std::pair{&banks, "Banks"}}) {
      record->SetName(name);
      record->SetCapacity(10);
    }
    // Must follow the loop, which gives banks 10 like the others.
    banks.SetCapacity(1000);
  }
  GlobalResource* People() override { return &people; }
  GlobalResource* Electricity() override { return &electricity; }
  GlobalResource* Banks() override { return &banks; }

  GlobalResource people;
  GlobalResource electricity;
  GlobalResource banks;
};

// A catalogue, global records and a clock at a fixed second; buildings made here are wired to them.
class BuildFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kNow = 1'700'000'000;

  // The clock takes milliseconds. Multiplying by 1000.0 makes the product a double, 1.7e12, where
  // an int32 product would overflow.
  BuildFixture() : clock(kNow * 1000.0), scopedClock(clock) { services = {catalogue.get(), &globals}; }

  template <typename T>
  std::unique_ptr<T> Make(std::string name = "Test") {
    auto build = std::make_unique<T>();
    build->SetName(std::move(name));
    build->SetServices(&services);
    return build;
  }

  // A catalogue copy as a slot.
  std::unique_ptr<Resource> Slot(std::string_view name, int32_t count, int32_t capacity, bool inResource) {
    // The name must be one the catalogue holds, because the result is used unchecked.
    auto slot = catalogue->GetByName(name, count, true, inResource);
    slot->SetCapacity(capacity);
    return slot;
  }
  ResourceList List(std::vector<std::unique_ptr<Resource>> slots) {
    ResourceList list;
    for (auto& slot : slots) {
      list.push_back(std::move(slot));
    }
    return list;
  }
  ResourceList One(std::unique_ptr<Resource> slot) {
    ResourceList list;
    list.push_back(std::move(slot));
    return list;
  }
  const Resource& R(std::string_view name) { return *catalogue->Get(name); }
  LevelTable Table(std::vector<std::pair<int32_t, std::vector<std::pair<std::string_view, int32_t>>>> levels) {
    LevelTable table;
    for (const auto& [level, requirements] : levels) {
      // Indexing makes the entry before any requirement is read, so a level given without
      // requirements still appears, with an empty list.
      auto& entries = table[level];
      for (const auto& [name, count] : requirements) {
        entries.push_back(ResourceCount{catalogue->Get(name), count});
      }
    }
    return table;
  }

  std::unique_ptr<ResourceManager> catalogue = ResourceManager::FromText(kBuildCatalogue, "build catalogue");
  FakeGlobals globals;
  BuildServices services;
  // Declared before scopedClock, which is built from it and is destroyed first.
  platform::testing::ManualClock clock;
  common::Epoch::ScopedClock scopedClock;
};

// Keeps order and gaps: a null slot becomes "<absent>", so a test can compare a whole list at
// once.
inline std::vector<std::string> Names(const ResourceList& list) {
  std::vector<std::string> names;
  for (const auto& resource : list) {
    names.push_back(resource ? resource->Name() : "<absent>");
  }
  return names;
}

}  // namespace quorvale::economy::testing
