/*
 * Works out where the player's data lives; it only builds paths and creates no folder.
 */
#include "platform/fs/profile_folder.h"

#include <cstdlib>

namespace quorvale::platform {

std::filesystem::path DefaultProfileFolder() {
  // Only an absolute value counts: unset, empty or relative ones such as "data" fall through to
  // the next choice.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "quorvale";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::filesystem::path(home) / ".local" / "share" / "quorvale";
  }
  return std::filesystem::current_path() / "quorvale-profile";
}

std::filesystem::path PreferenceStoreFile(const std::filesystem::path& profileFolder) {
  return profileFolder / "prefs.sqlite";
}

}  // namespace quorvale::platform
