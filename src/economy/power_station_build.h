#pragma once

#include <cstdint>

#include "economy/colony_build.h"

namespace quorvale::economy {

// Each level-up raises the electricity capacity, before the level changes.
class PowerStationBuild : public ColonyBuild {
 public:
  PowerStationBuild() = default;
  std::string_view KindName() const override { return "PowerStationBuild"; }

  // The "Electricity" record, or null when none is wired.
  GlobalResource* GetResource() const;
  int32_t LevelUpResourceIncrease() const { return _levelUpResourceIncrease; }
  void SetLevelUpResourceIncrease(int32_t increase) {
    MarkChanged();
    _levelUpResourceIncrease = increase;
  }

  void LevelUp() override;
  std::unique_ptr<Build> Clone() const override;

 protected:
  PowerStationBuild(const PowerStationBuild&) = default;

 private:
  int32_t _levelUpResourceIncrease = 0;
};

}  // namespace quorvale::economy
