#pragma once

#include <string_view>

namespace quorvale::tool {

// compress | decompress: the saved game's compressed text form from and to plain text, through standard input and
// output. Each takes the arguments after its own name, of which only --help is understood.
inline constexpr std::string_view COMPRESS_USAGE = "compress < INPUT > OUTPUT";
inline constexpr std::string_view DECOMPRESS_USAGE = "decompress < INPUT > OUTPUT";

int RunCompress(int argc, char** argv);
int RunDecompress(int argc, char** argv);

}  // namespace quorvale::tool
