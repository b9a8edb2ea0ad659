/*
 * Declares the entry point and the usage line of the prefs command.
 */
#pragma once

#include <string_view>

namespace quorvale::tool {

inline constexpr std::string_view PREFS_USAGE =
    "prefs list|export|get KEY|set KEY VALUE [--int|--float|--string] [--profile DIR]";

int RunPrefs(int argc, char** argv);

}  // namespace quorvale::tool
