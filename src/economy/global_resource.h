#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "economy/resource.h"

namespace quorvale::economy {

// People, electricity and the "Banks" currency: quantities of the whole game rather than of a building.
class GlobalResource : public Resource {
 public:
  static constexpr std::string_view NAME_PEOPLE = "People";
  static constexpr std::string_view NAME_ELECTRICITY = "Electricity";
  static constexpr std::string_view NAME_BANKS = "Banks";

  GlobalResource() = default;

  std::unique_ptr<Resource> Copy() const override { return CopyGlobal(); }
  std::unique_ptr<GlobalResource> CopyGlobal() const;

  // The capacity a new game starts with.
  int32_t DefaultCapacity() const { return _defaultCapacity; }
  void SetDefaultCapacity(int32_t capacity) {
    MarkChanged();
    _defaultCapacity = capacity;
  }

 protected:
  GlobalResource(const GlobalResource&) = default;

 private:
  int32_t _defaultCapacity = 10;
};

// Owned by the game controller, in authored order.
using GlobalResourceList = std::vector<std::unique_ptr<GlobalResource>>;

// The entry of that name, or null.
GlobalResource* FindGlobalResource(const GlobalResourceList& resources, std::string_view name);

}  // namespace quorvale::economy
