#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvale::platform {

// Gzip (RFC 1952) over byte strings.
class Compression {
 public:
  virtual ~Compression() = default;
  virtual std::string Gzip(std::string_view bytes) const = 0;
  // nullopt (logged) for a corrupt stream or output beyond `maxOutput` bytes.
  virtual std::optional<std::string> Gunzip(std::string_view gzipped, std::size_t maxOutput) const = 0;
};

}  // namespace quorvale::platform
