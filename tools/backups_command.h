/*
 * Declares the backups command, whose `argv` starts at its first argument.
 */
#pragma once

#include <string_view>

namespace quorvale::tool {

inline constexpr std::string_view BACKUPS_USAGE = "backups list|restore N [--profile DIR]";

int RunBackups(int argc, char** argv);

}  // namespace quorvale::tool
