#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "economy/build.h"
#include "economy/garage_build.h"
#include "economy/level_build.h"
#include "economy/resource.h"
#include "progression/quests_controller.h"

namespace quorvale::testing {

// A map of a few buildings as the quests see it: roads as named pairs, deliveries as named routes, a selection and
// the vehicle list as plain switches.
class FakeQuestWorld final : public progression::QuestWorld {
 public:
  // A levelled building at `level` whose inputs are the named requirements, each 0 of `capacity`.
  economy::LevelBuild& AddLevelled(const std::string& name, int32_t level, std::vector<std::string> inputs = {},
                                   int32_t capacity = 10) {
    auto build = std::make_unique<economy::LevelBuild>();
    build->SetLevel(level);
    build->SetInResources(Resources(inputs, capacity, true));
    return Add(name, std::move(build));
  }
  economy::GarageBuild& AddGarage(const std::string& name, int32_t level) {
    auto build = std::make_unique<economy::GarageBuild>();
    build->SetLevel(level);
    return Add(name, std::move(build));
  }
  // A building that gives the named outputs.
  economy::Build& AddProducer(const std::string& name, std::vector<std::string> outputs) {
    auto build = std::make_unique<economy::Build>();
    build->SetOutResources(Resources(outputs, 100, false));
    return Add(name, std::move(build));
  }
  void Remove(const std::string& name) {
    // Destroys the building, so references and pointers to it end here. Roads and deliveries are
    // kept by name and stay: a building added later under the same name has them again.
    std::erase_if(_builds, [&](const auto& build) { return build->Name() == name; });
  }
  template <typename T>
  T& Get(const std::string& name) {
    // The name must belong to a building, because the result is dereferenced. A building of
    // another type than T makes the reference cast throw std::bad_cast. Dropping const is allowed
    // since the buildings were created non-const.
    return dynamic_cast<T&>(*const_cast<economy::Build*>(GetBuild(name)));
  }

  // Joins two buildings by road and reports the change as the road controller does.
  void JoinByRoad(const std::string& a, const std::string& b) {
    // HasRoad looks up an ordered pair, so both directions are stored. A pair inserted straight
    // into `roads` counts one way only.
    roads.insert({a, b});
    roads.insert({b, a});
    RoadUpdated.Emit();
  }
  void Select(const std::string& build, const std::string& resource, bool input) {
    // The selection is in place before the signal, so a listener that calls Selected() sees the
    // new one. An unknown building name gives a selection with a null build.
    selected = Selection{GetBuild(build), resource, input};
    SelectionChanged.Emit();
  }
  void DeselectAll() {
    selected.reset();
    SelectionChanged.Emit();
  }

  const economy::Build* GetBuild(std::string_view name) const override {
    for (const auto& build : _builds) {
      // Names are not checked for duplicates on adding; the building added first wins.
      if (build->Name() == name) {
        return build.get();
      }
    }
    return nullptr;
  }
  std::vector<const economy::Build*> Builds() const override {
    std::vector<const economy::Build*> builds;
    for (const auto& build : _builds) {
      builds.push_back(build.get());
    }
    return builds;
  }
  bool HasRoad(const economy::Build& from, const economy::Build& to) const override {
    // Only a direct pair counts: joining a to b and b to c gives no road from a to c.
    return roads.contains({from.Name(), to.Name()});
  }
  bool Delivers(const economy::Build& to, std::string_view resource) const override {
    // The source of the route plays no part; one entry for the target and resource is enough.
    return deliveries.contains({to.Name(), std::string(resource)});
  }
  std::optional<Selection> Selected() const override { return selected; }
  bool VehicleListOpen() const override { return vehicleListOpen; }
  std::optional<hexmap::WorldPos> TerritoryCentre(int32_t number) const override {
    auto found = territories.find(number);
    return found != territories.end() ? std::optional(found->second) : std::nullopt;
  }
  void HighlightPanel(const economy::Build& build) override { highlighted.push_back(build.Name()); }
  int32_t ProfileLevel() const override { return profileLevel; }

  std::set<std::pair<std::string, std::string>> roads;
  // (target building, resource) of every running route.
  std::set<std::pair<std::string, std::string>> deliveries;
  std::optional<Selection> selected;
  bool vehicleListOpen = false;
  std::map<int32_t, hexmap::WorldPos> territories;
  std::vector<std::string> highlighted;
  int32_t profileLevel = 1;

 private:
  template <typename T>
  T& Add(const std::string& name, std::unique_ptr<T> build) {
    build->SetName(name);
    // The reference is taken before the pointer is moved away. It stays valid as `_builds` grows,
    // because the vector moves the pointers and not the buildings.
    T& added = *build;
    _builds.push_back(std::move(build));
    return added;
  }
  static economy::ResourceList Resources(const std::vector<std::string>& names, int32_t capacity, bool input) {
    economy::ResourceList list;
    for (const auto& name : names) {
      auto resource = std::make_unique<economy::Resource>();
      resource->SetName(name);
      resource->SetCapacity(capacity);
      resource->SetInResource(input);
      list.push_back(std::move(resource));
    }
    return list;
  }

  std::vector<std::unique_ptr<economy::Build>> _builds;
};

// The input gate and this frame's tap as a test sets them.
class FakeQuestInput final : public progression::QuestTapInput {
 public:
  bool Enabled() const override { return enabled; }
  // A closed gate hides the tap: with `click` true and `enabled` false this is false. Reading does
  // not clear `click`, so a test resets it to end the tap.
  bool Click() const override { return enabled && click; }

  bool enabled = true;
  bool click = false;
};

class RecordingDialogs final : public progression::DialogPlayer {
 public:
  // Each call copies its lines into an entry of its own, so dialogs of two and three lines leave
  // two entries, in playing order.
  void ShowDialog(const std::vector<progression::DialogLine>& lines) override { played.push_back(lines); }

  std::vector<std::vector<progression::DialogLine>> played;
};

}  // namespace quorvale::testing
