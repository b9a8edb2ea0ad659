#pragma once

namespace quorvale::tool {

// backups list|restore N [--profile DIR]
int RunBackups(int argc, char** argv);

}  // namespace quorvale::tool
