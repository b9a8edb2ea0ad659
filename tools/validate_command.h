#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvale::tool {

// Every fault found in the content of a data folder (the shape the game reads: content/, Save/, lang/), one line per
// fault, each naming the file and what is wrong. Empty when the content holds together.
std::vector<std::string> ValidateContent(const std::filesystem::path& dataDir);

inline constexpr std::string_view VALIDATE_USAGE = "validate [DATA_DIR]";

// Prints the faults (or one line saying there are none) to `out`; 1 when there is a fault, 2
// on a usage error. Without DATA_DIR, the "data" folder of the working directory.
int RunValidate(int argc, char** argv, std::ostream& out);

}  // namespace quorvale::tool
