#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/build.h"
#include "economy/resource_count.h"

namespace quorvale::platform {
class DataFiles;
}

namespace quorvale::economy {

// Requirements per level: the entry under L is what must be delivered at level L to reach L + 1.
using LevelTable = std::map<int32_t, std::vector<ResourceCount>>;

// A building that advances through numbered levels by having its requirements delivered. The levels up to the base
// level are its construction phase.
class LevelBuild : public Build {
 public:
  LevelBuild() = default;
  std::string_view KindName() const override { return "LevelBuild"; }

  const std::string& BaseSprite() const { return _baseSprite; }
  void SetBaseSprite(std::string path) {
    MarkChanged();
    _baseSprite = std::move(path);
  }
  int32_t Level() const { return _level; }
  // Raises OnLevelUpped when the value changes, then OnLevelUp in every case.
  void SetLevel(int32_t level);
  int32_t BaseBuildLevel() const { return _baseBuildLevel; }
  void SetBaseBuildLevel(int32_t level) {
    MarkChanged();
    _baseBuildLevel = level;
  }
  const std::map<int32_t, std::string>& LevelSprites() const { return _levelSprites; }
  void SetLevelSprites(std::map<int32_t, std::string> sprites) {
    MarkChanged();
    _levelSprites = std::move(sprites);
  }
  const std::map<int32_t, std::string>& LevelTemplate() const { return _levelTemplate; }
  void SetLevelTemplate(std::map<int32_t, std::string> templates) {
    MarkChanged();
    _levelTemplate = std::move(templates);
  }

  // Shared by a template and all its clones: setting it on the template reaches clones made before.
  const LevelTable& LevelsIOS() const { return *_levelsIOS; }
  void SetLevelsIOS(LevelTable table) {
    MarkChanged();
    *_levelsIOS = std::move(table);
  }

  bool NeedLevelUp() const { return _needLevelUp; }
  // Raises OnNeedLevelUp when set to true.
  void SetNeedLevelUp(bool need);

  // Fresh requirement records for a level: inputs whose capacity is the amount required and whose count is 0.
  ResourceList GetLevelResources(int32_t level) const;
  virtual bool IsMaxLevel() const;
  int32_t GetMaxLevel() const { return static_cast<int32_t>(_levelsIOS->size()); }
  bool IsBaseBuild() const { return _baseBuildLevel >= _level; }
  bool IsBaseEdgeBuild() const { return _level == _baseBuildLevel + 1; }
  void CheckLevelUp();
  virtual void LevelUp();

  bool CanLevelUp() const override { return !IsMaxLevel(); }
  const std::string& GetSprite() const override;
  int32_t AddResource(const Resource& resource, int32_t count) override;
  void CopyValues(const SavedBuild& saved) override;
  std::unique_ptr<Build> Clone() const override;

  Signal<int> OnLevelUp;
  Signal<int> OnLevelUpped;
  Signal<> OnNeedLevelUp;

 protected:
  LevelBuild(const LevelBuild&) = default;
  // Reconciles the inputs with the current level's requirements, keeping what has been delivered: inputs still
  // required are kept and re-capped (even below their count), the others dropped, new requirements appended empty.
  void MergeWithLevelResources();

 private:
  std::string _baseSprite;
  int32_t _level = 0;
  int32_t _baseBuildLevel = 0;
  std::map<int32_t, std::string> _levelSprites;
  std::map<int32_t, std::string> _levelTemplate;
  std::shared_ptr<LevelTable> _levelsIOS = std::make_shared<LevelTable>();
  bool _needLevelUp = false;
};

// The data-file path of a template's level table ("Save/BuildLevels/" + name).
std::string LevelTablePath(std::string_view buildName);
// A level table from its data-file text: {"0": [{"Resource": {"Name": "Stone"}, "Count": 10}, ...], ...}. Names
// resolve through the catalogue. Keys that are not levels, requirements of the wrong shape and unknown resources are
// logged and skipped; none when the text itself is unreadable (logged).
std::optional<LevelTable> ReadLevelTable(std::string_view text, std::string_view what,
                                         const ResourceManager& resources);
// Reads the template's table file into its LevelsIOS. False (logged, table unchanged) when the file is missing or
// unreadable.
bool LoadLevelTable(LevelBuild& build, const platform::DataFiles& files, const ResourceManager& resources);

}  // namespace quorvale::economy
