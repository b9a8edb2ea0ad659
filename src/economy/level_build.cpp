/*
 * Moves a building through numbered levels as its inputs are delivered. AddResource hands accepted
 * goods on to CheckLevelUp, which flags a level-up once the inputs are full; LevelUp is a separate
 * call that swaps in the next inputs and raises the level. Requirements come from a table parsed
 * from JSON and keyed by level. Level limits, fresh inputs and the merge after a load are all
 * worked out from that table, so it has to be in place before a save is applied.
 */
#include "economy/level_build.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "economy/resource_manager.h"
#include "economy/saved_build.h"
#include "platform/data_files.h"

namespace quorvale::economy {

void LevelBuild::SetLevel(int32_t level) {
  MarkChanged();
  if (level != _level) {
    _level = level;
    OnLevelUpped.Emit(level);
  }
  OnLevelUp.Emit(_level);
}

void LevelBuild::SetNeedLevelUp(bool need) {
  MarkChanged();
  _needLevelUp = need;
  if (need) {
    OnNeedLevelUp.Emit();
  }
}

ResourceList LevelBuild::GetLevelResources(int32_t level) const {
  ResourceList out;
  auto it = _levelsIOS->find(level);
  // A level without an entry needs nothing: the result is an empty list, as happens on reaching
  // the last level.
  if (it == _levelsIOS->end()) {
    return out;
  }
  const ResourceManager& catalogue = Catalogue();
  for (const ResourceCount& requirement : it->second) {
    if (!requirement.resource) {
      continue;
    }
    auto record = catalogue.GetByName(requirement.resource->Name(), 0, true, true);
    record->SetCapacity(requirement.count);
    out.push_back(std::move(record));
  }
  return out;
}

bool LevelBuild::IsMaxLevel() const {
  // The maximum is the number of table entries, so levels are expected to run from 0 without gaps:
  // keys 0, 1 and 2 give a maximum of 3.
  return _level >= GetMaxLevel();
}

void LevelBuild::CheckLevelUp() {
  bool full = true;
  for (const auto& input : InResources()) {
    if (input && input->Count() < input->Capacity()) {
      full = false;
      break;
    }
  }
  // An empty input list counts as full, so the level limit is what stops a finished building from
  // asking again.
  if (CanLevelUp() && full && !IsMaxLevel()) {
    SetNeedLevelUp(true);
    OnResourceCountChanged.Emit();
  } else {
    _needLevelUp = false;
    MarkChanged();
  }
}

void LevelBuild::LevelUp() {
  MarkChanged();
  _needLevelUp = false;
  // Runs before SetLevel so that OnLevelUp listeners already find the new inputs. Going from 2 to
  // 3 installs the entry under 3, which is what leads on to 4.
  SetInResources(GetLevelResources(_level + 1));
  SetLevel(_level + 1);
  OnResourceCountChanged.Emit();
}

void LevelBuild::MergeWithLevelResources() {
  ResourceList required = GetLevelResources(_level);
  ResourceList merged;
  for (auto& input : MutableInResources()) {
    if (!input) {
      continue;
    }
    if (const Resource* requirement = FindResource(required, input->Name())) {
      // Only the capacity changes: 8 delivered of 10 becomes 8 of 5 if the table now asks for 5.
      input->SetCapacity(requirement->Capacity());
      merged.push_back(std::move(input));
    }
  }
  for (auto& requirement : required) {
    if (!FindResource(merged, requirement->Name())) {
      merged.push_back(std::move(requirement));
    }
  }
  SetInResources(std::move(merged));
}

const std::string& LevelBuild::GetSprite() const {
  // With a base level of 2, levels 0 to 2 show the base sprite and level 3 is the first to use the
  // ordinary one.
  return _level > _baseBuildLevel ? Build::GetSprite() : _baseSprite;
}

int32_t LevelBuild::AddResource(const Resource& resource, int32_t count) {
  int32_t added = Build::AddResource(resource, count);
  if (added > 0) {
    CheckLevelUp();
  }
  return added;
}

void LevelBuild::CopyValues(const SavedBuild& saved) {
  Build::CopyValues(saved);
  SetLevel(saved.level);
  SetNeedLevelUp(saved.needLevelUp);
  // A save without inputs gets the full requirements of its level, which is why the level is
  // restored first.
  if (InResources().empty()) {
    SetInResources(GetLevelResources(_level));
  }
}

std::unique_ptr<Build> LevelBuild::Clone() const {
  std::unique_ptr<LevelBuild> clone(new LevelBuild(*this));
  clone->ResetPlacement();
  return clone;
}

std::string LevelTablePath(std::string_view buildName) {
  return "Save/BuildLevels/" + std::string(buildName);
}

namespace {

std::optional<int32_t> ParseLevelKey(std::string_view key) {
  int32_t level = 0;
  auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), level);
  // The whole key must be consumed: "12" is level 12, while "3a" stops early and is refused.
  if (error != std::errc() || end != key.data() + key.size() || key.empty()) {
    return std::nullopt;
  }
  return level;
}

}  // namespace

std::optional<LevelTable> ReadLevelTable(std::string_view text, std::string_view what,
                                         const ResourceManager& resources) {
  auto root = json::Parse(text, what);
  if (!root) {
    return std::nullopt;
  }
  if (!root->is_object()) {
    log::Warn("{}: a level table is an object of levels, read as unreadable", what);
    return std::nullopt;
  }
  LevelTable table;
  for (const auto& [key, requirements] : root->items()) {
    auto level = ParseLevelKey(key);
    if (!level) {
      log::Warn("{}: \"{}\" is not a level, skipped", what, key);
      continue;
    }
    if (!requirements.is_array()) {
      log::Warn("{}: level {} is not a list of requirements, skipped", what, key);
      continue;
    }
    // Created before the requirements are checked, so a level whose list is empty or wholly
    // skipped still counts towards the maximum level.
    std::vector<ResourceCount>& entries = table[*level];
    for (const auto& requirement : requirements) {
      const json::Json* resource =
          requirement.is_object() && requirement.contains("Resource") ? &requirement.at("Resource") : nullptr;
      auto name = resource && resource->is_object() ? json::GetString(*resource, "Name") : std::nullopt;
      auto count = requirement.is_object() ? json::GetInt(requirement, "Count") : std::nullopt;
      if (!name || !count) {
        log::Warn("{}: a requirement of level {} has no resource name or count, skipped", what, key);
        continue;
      }
      const Resource* record = resources.Get(*name);
      if (!record) {
        log::Warn("{}: level {} requires unknown resource \"{}\", skipped", what, key, *name);
        continue;
      }
      // The table keeps a pointer to the catalogue's record, not a copy, so the catalogue has to
      // outlive it.
      entries.push_back(ResourceCount{record, *count});
    }
  }
  return table;
}

bool LoadLevelTable(LevelBuild& build, const platform::DataFiles& files, const ResourceManager& resources) {
  // The name forms the path, so it must be set before loading.
  std::string path = LevelTablePath(build.Name());
  auto text = files.ReadText(path);
  if (!text) {
    log::Warn("{}: level table missing, {} has no levels", path, build.Name());
    return false;
  }
  auto table = ReadLevelTable(*text, path, resources);
  if (!table) {
    return false;
  }
  build.SetLevelsIOS(std::move(*table));
  return true;
}

}  // namespace quorvale::economy
