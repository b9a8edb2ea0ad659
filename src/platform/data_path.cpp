/*
 * Walks the path one '/'-separated part at a time; a leading, trailing or doubled slash shows up
 * as an empty part.
 */
#include "platform/data_path.h"

namespace quorvale::platform {

bool IsDataPath(std::string_view path) {
  if (path.empty()) {
    return false;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") {
      return false;
    }
    // The explicit length 2 keeps the NUL in the set; a plain literal would end before it.
    if (part.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
      return false;
    }
    if (end == std::string_view::npos) {
      return true;
    }
    start = end + 1;
  }
}

}  // namespace quorvale::platform
