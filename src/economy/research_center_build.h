#pragma once

#include <cstdint>
#include <map>

#include "economy/colony_build.h"

namespace quorvale::economy {

// Grants Banks when it leaves a level.
class ResearchCenterBuild : public ColonyBuild {
 public:
  ResearchCenterBuild() = default;
  std::string_view KindName() const override { return "ResearchCenterBuild"; }

  // The "Banks" record, or null when none is wired.
  GlobalResource* Banks() const;
  const std::map<int32_t, int32_t>& LevelBanks() const { return _levelBanks; }
  void SetLevelBanks(std::map<int32_t, int32_t> banks) { _levelBanks = std::move(banks); }
  // Banks granted when leaving `level`; 0 without an entry.
  int32_t GetLevelBanks(int32_t level) const;

  void LevelUp() override;
  std::unique_ptr<Build> Clone() const override;

 protected:
  ResearchCenterBuild(const ResearchCenterBuild&) = default;

 private:
  std::map<int32_t, int32_t> _levelBanks;
};

}  // namespace quorvale::economy
