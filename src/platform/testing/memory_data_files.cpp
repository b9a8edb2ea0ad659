/*
 * Looks texts up by path in a map; ReadText and Exists apply the same path check, so they agree on
 * what is there.
 */
#include "platform/testing/memory_data_files.h"

#include "platform/data_path.h"

namespace quorvale::platform::testing {

// Skips the path check; an unknown path changes nothing.
void MemoryDataFiles::Remove(std::string_view path) {
  if (auto it = _files.find(path); it != _files.end()) {
    _files.erase(it);
  }
}

std::optional<std::string> MemoryDataFiles::ReadText(std::string_view path) const {
  if (!IsDataPath(path)) {
    return std::nullopt;
  }
  if (auto it = _files.find(path); it != _files.end()) {
    return it->second;
  }
  return std::nullopt;
}

bool MemoryDataFiles::Exists(std::string_view path) const {
  return IsDataPath(path) && _files.contains(path);
}

}  // namespace quorvale::platform::testing
