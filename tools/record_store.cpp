#include "tools/record_store.h"

#include <cstdlib>
#include <system_error>
#include <utility>

namespace quorvale::tool {

std::optional<platform::PrefValue> RecordStore::Get(std::string_view key) const {
  const auto it = _values.find(key);
  return it == _values.end() ? std::nullopt : std::optional(it->second);
}

void RecordStore::Set(std::string_view key, platform::PrefValue value) {
  _values[std::string(key)] = std::move(value);
}

void RecordStore::DeleteKey(std::string_view key) {
  if (const auto it = _values.find(key); it != _values.end()) {
    _values.erase(it);
  }
}

std::vector<std::string> RecordStore::Keys() const {
  std::vector<std::string> keys;
  for (const auto& entry : _values) {
    keys.push_back(entry.first);
  }
  return keys;
}

std::filesystem::path FindData(const std::optional<std::string>& option) {
  if (option) {
    return *option;
  }
  if (const char* env = std::getenv("QUORVALE_DATA"); env != nullptr && env[0] != '\0') {
    return env;
  }
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const auto& candidate : {exe.parent_path() / "data", exe.parent_path().parent_path() / "src" / "data"}) {
      if (std::filesystem::is_directory(candidate / "content", ec)) {
        return candidate;
      }
    }
  }
  return std::filesystem::current_path(ec) / "data";
}

}  // namespace quorvale::tool
