#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data_files.h"

namespace quorvale::platform {

// Data files read from a folder on disk. "Save/builds" is the file Save/builds.json, or Save/builds.txt when there
// is no .json one; anything else under that name is not a data file.
class FolderDataFiles final : public DataFiles {
 public:
  explicit FolderDataFiles(std::filesystem::path root);

  std::optional<std::string> ReadText(std::string_view path) const override;
  bool Exists(std::string_view path) const override;

 private:
  std::optional<std::filesystem::path> Find(std::string_view path) const;

  std::filesystem::path _root;
};

}  // namespace quorvale::platform
