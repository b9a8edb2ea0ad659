#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data_files.h"

namespace quorvale::platform::testing {

// Data files held in memory. A path that is not a plain data path (IsDataPath: a ".." part, a leading '/', ...)
// reads as missing, as it does from disk, even when a test added text under it.
class MemoryDataFiles : public DataFiles {
 public:
  void Add(std::string_view path, std::string_view text) { _files[std::string(path)] = std::string(text); }
  void Remove(std::string_view path);

  std::optional<std::string> ReadText(std::string_view path) const override;
  bool Exists(std::string_view path) const override;

 private:
  std::map<std::string, std::string, std::less<>> _files;
};

}  // namespace quorvale::platform::testing
