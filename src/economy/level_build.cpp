#include "economy/level_build.h"

#include "economy/resource_manager.h"
#include "economy/saved_build.h"
#include "platform/data_files.h"

namespace quorvale::economy {

void LevelBuild::SetLevel(int32_t level) {
  if (level != _level) {
    _level = level;
    OnLevelUpped.Emit(level);
  }
  OnLevelUp.Emit(_level);
}

void LevelBuild::SetNeedLevelUp(bool need) {
  _needLevelUp = need;
  if (need) {
    OnNeedLevelUp.Emit();
  }
}

ResourceList LevelBuild::GetLevelResources(int32_t) const {
  return {};
}

bool LevelBuild::IsMaxLevel() const {
  return _level >= GetMaxLevel();
}

void LevelBuild::CheckLevelUp() {}

void LevelBuild::LevelUp() {}

const std::string& LevelBuild::GetSprite() const {
  return _level > _baseBuildLevel ? Build::GetSprite() : _baseSprite;
}

int32_t LevelBuild::AddResource(const Resource& resource, int32_t count) {
  return Build::AddResource(resource, count);
}

void LevelBuild::CopyValues(const SavedBuild& saved) {
  Build::CopyValues(saved);
}

std::unique_ptr<Build> LevelBuild::Clone() const {
  std::unique_ptr<LevelBuild> clone(new LevelBuild(*this));
  clone->ResetPlacement();
  return clone;
}

std::string LevelTablePath(std::string_view buildName) {
  return "Save/BuildLevels/" + std::string(buildName);
}

std::optional<LevelTable> ReadLevelTable(std::string_view, std::string_view, const ResourceManager&) {
  return std::nullopt;
}

bool LoadLevelTable(LevelBuild&, const platform::DataFiles&, const ResourceManager&) {
  return false;
}

}  // namespace quorvale::economy
