#pragma once

#include <string_view>

namespace quorvale::platform {

// True when `path` names something inside the data folder: relative, '/'-separated, every part a plain name (no
// "", "." or "..", no '\\' or NUL). Checked by the text alone, so a refusal never depends on what exists on disk.
bool IsDataPath(std::string_view path);

}  // namespace quorvale::platform
