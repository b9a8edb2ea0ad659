#pragma once

#include "economy/level_build.h"

namespace quorvale::economy {

// A levelled building of the colony; past its construction phase it may draw electricity equal to its level.
class ColonyBuild : public LevelBuild {
 public:
  ColonyBuild() = default;
  std::string_view KindName() const override { return "ColonyBuild"; }

  // Authored only: the template's value always applies.
  bool UseElectricity() const { return useElectricity; }
  void SetUseElectricity(bool use) {
    MarkChanged();
    useElectricity = use;
  }

  void CopyValues(const SavedBuild& saved) override;
  std::unique_ptr<Build> Clone() const override;
  // Keeps what has been delivered across changes of the level table: inputs still required are kept and re-capped,
  // the others dropped, new requirements appended empty.
  virtual void MergeResources();

 protected:
  ColonyBuild(const ColonyBuild&) = default;

 private:
  bool useElectricity = true;
};

}  // namespace quorvale::economy
