#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "economy/build.h"
#include "economy/build_services.h"

namespace quorvale::platform {
class DataFiles;
}

namespace quorvale::economy {

class ResourceManager;

// The authored building templates, in content order ("CentralControl" first when present). Map buildings are clones
// of these; the catalogue's services reach every template and clone, so it outlives them all.
class BuildCatalogue {
 public:
  explicit BuildCatalogue(const ResourceManager& resources);
  BuildCatalogue(const BuildCatalogue&) = delete;
  BuildCatalogue& operator=(const BuildCatalogue&) = delete;

  // Reads "content/builds". Null on a content error, which is logged with the building and member at fault and also
  // written to `error` when given; the game cannot start without its templates.
  static std::unique_ptr<BuildCatalogue> Load(const platform::DataFiles& files, const ResourceManager& resources,
                                              std::string* error = nullptr);
  static std::unique_ptr<BuildCatalogue> FromText(std::string_view text, std::string_view what,
                                                  const ResourceManager& resources, std::string* error = nullptr);

  // Reads "Save/BuildLevels/<Name>" into every levelled template. A missing or unreadable file is logged and leaves
  // that table empty. Returns how many tables were read.
  int LoadLevelTables(const platform::DataFiles& files);

  const std::vector<std::unique_ptr<Build>>& AllBuilds() const { return _allBuilds; }
  // The template of that name, or null.
  Build* Find(std::string_view name) const;
  // Its index in AllBuilds, or -1.
  int IndexOf(std::string_view name) const;

  // Wires the global resources into every template and clone.
  void SetGlobalResources(GlobalResourcesAccess* globals) { _services.globals = globals; }
  const BuildServices& Services() const { return _services; }

 private:
  bool Load(const json::Json& root, std::string& error);

  BuildServices _services;
  std::vector<std::unique_ptr<Build>> _allBuilds;
};

}  // namespace quorvale::economy
