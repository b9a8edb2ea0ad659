/*
 * Entry points for text compression; argv[0] is the command's own name.
 */
#pragma once

namespace quorvale::tool {

int RunCompress(int argc, char** argv);
int RunDecompress(int argc, char** argv);

}  // namespace quorvale::tool
