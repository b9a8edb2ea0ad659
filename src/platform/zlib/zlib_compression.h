#pragma once

#include "platform/compression.h"

namespace quorvale::platform {

// Gzip through zlib. Gunzip takes exactly one gzip member: a truncated stream, bytes after the member's end, or
// output beyond the cap are refused, each logged.
class ZlibCompression : public Compression {
 public:
  std::string Gzip(std::string_view bytes) const override;
  std::optional<std::string> Gunzip(std::string_view gzipped, std::size_t maxOutput) const override;
};

}  // namespace quorvale::platform
