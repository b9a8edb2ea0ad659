#include "economy/build_catalogue.h"

#include <nlohmann/json.hpp>

#include "economy/resource_manager.h"
#include "platform/data_files.h"

namespace quorvale::economy {

BuildCatalogue::BuildCatalogue(const ResourceManager& resources) {
  _services.resources = &resources;
}
std::unique_ptr<BuildCatalogue> BuildCatalogue::Load(const platform::DataFiles&, const ResourceManager&, std::string*) {
  return nullptr;
}
std::unique_ptr<BuildCatalogue> BuildCatalogue::FromText(std::string_view, std::string_view, const ResourceManager&,
                                                         std::string*) {
  return nullptr;
}
int BuildCatalogue::LoadLevelTables(const platform::DataFiles&) {
  return 0;
}
Build* BuildCatalogue::Find(std::string_view name) const {
  for (const auto& build : _allBuilds) {
    if (build->Name() == name) {
      return build.get();
    }
  }
  return nullptr;
}
int BuildCatalogue::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < _allBuilds.size(); ++i) {
    if (_allBuilds[i]->Name() == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}
bool BuildCatalogue::Load(const json::Json&, std::string&) {
  return false;
}

}  // namespace quorvale::economy
