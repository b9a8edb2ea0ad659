#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvale::platform {

// Read-only text files shipped with the game, named by a relative path without extension ("Save/builds",
// "content/resources"). A path that tries to leave the data folder is refused as missing.
class DataFiles {
 public:
  virtual ~DataFiles() = default;
  virtual std::optional<std::string> ReadText(std::string_view path) const = 0;
  virtual bool Exists(std::string_view path) const = 0;
};

}  // namespace quorvale::platform
