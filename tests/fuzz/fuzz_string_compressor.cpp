// Feeds arbitrary text to the reader of the compressed text form, as a tampered saved game would.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/log.h"
#include "common/string_compressor.h"
#include "platform/zlib/zlib_compression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    quorvale::log::SetLevel(quorvale::log::Level::Error);
    return true;
  }();
  (void)quiet;
  const quorvale::platform::ZlibCompression zlib;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A small cap keeps each run fast; the paths past it are the same as with the default.
  const auto result = quorvale::common::StringCompressor::DecompressString(zlib, text, 1 << 20);
  if (result && result->size() > (1u << 20)) {
    __builtin_trap();
  }
  return 0;
}
