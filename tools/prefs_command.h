#pragma once

namespace quorvale::tool {

// prefs list|get KEY|set KEY VALUE [--int|--float|--string]|export [--profile DIR]
int RunPrefs(int argc, char** argv);

}  // namespace quorvale::tool
