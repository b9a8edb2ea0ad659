/*
 * Maps a data name to a file under the root folder and reads it whole. ReadText and Exists both go
 * through Find, so they agree on which names are valid and which file wins.
 */
#include "platform/fs/folder_data_files.h"

#include <array>
#include <fstream>
#include <system_error>
#include <utility>

#include "base/log.h"
#include "platform/data_path.h"

namespace quorvale::platform {

namespace {

// Order is precedence: Find returns the first match, so .json hides a .txt of the same name.
constexpr std::array<std::string_view, 2> EXTENSIONS = {".json", ".txt"};

}  // namespace

FolderDataFiles::FolderDataFiles(std::filesystem::path root) : _root(std::move(root)) {}

std::optional<std::filesystem::path> FolderDataFiles::Find(std::string_view path) const {
  if (!IsDataPath(path)) {
    log::Warn("Data file \"{}\" refused: not a path inside the data folder", path);
    return std::nullopt;
  }
  for (std::string_view extension : EXTENSIONS) {
    std::string name(path);
    name += extension;
    std::filesystem::path file = _root / std::filesystem::path(name);
    // With an error code, an unreadable entry counts as not found instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
      return file;
    }
  }
  return std::nullopt;
}

std::optional<std::string> FolderDataFiles::ReadText(std::string_view path) const {
  auto file = Find(path);
  if (!file) {
    return std::nullopt;
  }
  std::error_code error;
  auto size = std::filesystem::file_size(*file, error);
  std::ifstream in(*file, std::ios::binary);
  std::string text;
  // On error the size is not usable, so nothing is allocated. An empty file yields an empty
  // string, not nullopt.
  if (!error && in) {
    text.resize(size);
    in.read(text.data(), static_cast<std::streamsize>(size));
  }
  if (error || !in || static_cast<std::uintmax_t>(in.gcount()) != size) {
    log::Warn("Data file \"{}\" could not be read from {}", path, file->string());
    return std::nullopt;
  }
  return text;
}

bool FolderDataFiles::Exists(std::string_view path) const {
  return Find(path).has_value();
}

}  // namespace quorvale::platform
