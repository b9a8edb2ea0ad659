/*
 * Declares the stats command and the usage line it prints.
 */
#pragma once

#include <string_view>

namespace quorvale::tool {

inline constexpr std::string_view STATS_USAGE = "stats [--profile DIR] [--at UNIX_SECONDS]";

int RunStats(int argc, char** argv);

}  // namespace quorvale::tool
