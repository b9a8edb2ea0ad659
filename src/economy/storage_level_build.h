#pragma once

#include "economy/colony_build.h"

namespace quorvale::economy {

// Carries the level of the central storage, which follows it.
class StorageLevelBuild : public ColonyBuild {
 public:
  StorageLevelBuild() = default;
  std::string_view KindName() const override { return "StorageLevelBuild"; }

  std::unique_ptr<Build> Clone() const override;

 protected:
  StorageLevelBuild(const StorageLevelBuild&) = default;
};

}  // namespace quorvale::economy
