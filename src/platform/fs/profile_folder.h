#pragma once

#include <filesystem>

namespace quorvale::platform {

// The player's data folder: $XDG_DATA_HOME/quorvale, else ~/.local/share/quorvale, else ./quorvale-profile.
std::filesystem::path DefaultProfileFolder();

// The preference store's file inside a profile folder.
std::filesystem::path PreferenceStoreFile(const std::filesystem::path& profileFolder);

}  // namespace quorvale::platform
