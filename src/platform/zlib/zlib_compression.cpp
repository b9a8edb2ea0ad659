/*
 * Packs bytes into a gzip stream and unpacks them again through zlib's streaming calls. Each call
 * builds its own stream object, whose destructor frees zlib's state however the call ends, so
 * calls share nothing. Both directions run the same loop: refill the input once zlib has used it
 * up, offer an emptied buffer, then append what was written to the result. Input that cannot be
 * unpacked is logged and gives nullopt, while a lack of memory or a failed setup throws.
 */
#include "platform/zlib/zlib_compression.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include <zlib.h>

#include "base/log.h"

namespace quorvale::platform {

namespace {

// windowBits 15 with 16 added: the largest window, wrapped in a gzip header and trailer rather than zlib's own.
constexpr int GZIP_WINDOW_BITS = 15 + 16;
// The same level zlib uses by default.
constexpr int MEMORY_LEVEL = 8;
// Size of the stack buffer for one pass. It has to fit in uInt, because avail_out is set from it
// by a cast.
constexpr std::size_t CHUNK = std::size_t{64} * 1024;
// zlib counts in uInt; bigger inputs are fed in pieces.
constexpr std::size_t MAX_FEED = std::numeric_limits<uInt>::max();

Bytef* InputPointer(std::string_view bytes) {
  // zlib's next_in is not const-qualified but is never written through.
  return reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
}

class DeflateStream {
 public:
  // If this throws, the destructor does not run, since the object was never completed; deflateEnd
  // therefore sees only streams that were set up.
  DeflateStream() {
    const int status =
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY);
    if (status == Z_MEM_ERROR) {
      throw std::bad_alloc();
    }
    if (status != Z_OK) {
      throw std::runtime_error("gzip: deflateInit2 failed");
    }
  }
  ~DeflateStream() { deflateEnd(&stream); }
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  // Zeroed so that zlib picks its own allocator, and so that avail_in starts at 0, which makes the
  // first pass of the loop feed input.
  z_stream stream{};
};

class InflateStream {
 public:
  InflateStream() {
    const int status = inflateInit2(&stream, GZIP_WINDOW_BITS);
    if (status == Z_MEM_ERROR) {
      throw std::bad_alloc();
    }
    if (status != Z_OK) {
      throw std::runtime_error("gunzip: inflateInit2 failed");
    }
  }
  ~InflateStream() { inflateEnd(&stream); }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;

  z_stream stream{};
};

}  // namespace

std::string ZlibCompression::Gzip(std::string_view bytes) const {
  DeflateStream deflater;
  z_stream& z = deflater.stream;
  std::string out;
  std::string_view rest = bytes;
  char buffer[CHUNK];
  int status = Z_OK;
  do {
    if (z.avail_in == 0 && !rest.empty()) {
      const std::size_t feed = std::min(rest.size(), MAX_FEED);
      z.next_in = InputPointer(rest);
      z.avail_in = static_cast<uInt>(feed);
      rest.remove_prefix(feed);
    }
    // Z_FINISH may be given only once the last piece is handed over, and then stays for the
    // remaining passes until Z_STREAM_END. Empty input finishes from the first pass and still
    // yields a complete gzip stream.
    const int flush = rest.empty() ? Z_FINISH : Z_NO_FLUSH;
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(CHUNK);
    status = deflate(&z, flush);
    if (status == Z_STREAM_ERROR) {
      throw std::runtime_error("gzip: deflate failed");
    }
    out.append(buffer, CHUNK - z.avail_out);
  } while (status != Z_STREAM_END);
  return out;
}

std::optional<std::string> ZlibCompression::Gunzip(std::string_view gzipped, std::size_t maxOutput) const {
  InflateStream inflater;
  z_stream& z = inflater.stream;
  std::string out;
  std::string_view rest = gzipped;
  char buffer[CHUNK];
  while (true) {
    if (z.avail_in == 0 && !rest.empty()) {
      const std::size_t feed = std::min(rest.size(), MAX_FEED);
      z.next_in = InputPointer(rest);
      z.avail_in = static_cast<uInt>(feed);
      rest.remove_prefix(feed);
    }
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(CHUNK);
    const int status = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = CHUNK - z.avail_out;
    // Checked before appending, so out never grows past maxOutput and the subtraction cannot wrap.
    // With a cap of 100000, a first full chunk leaves 34464, and a second full chunk of 65536 is
    // refused.
    if (produced > maxOutput - out.size()) {
      log::Warn("gunzip: output larger than {} bytes", maxOutput);
      return std::nullopt;
    }
    out.append(buffer, produced);
    if (status == Z_STREAM_END) {
      // Leftover bytes can sit in the piece zlib was given, in the pieces not yet fed, or in both.
      if (z.avail_in != 0 || !rest.empty()) {
        log::Warn("gunzip: {} bytes after the end of the gzip stream", z.avail_in + rest.size());
        return std::nullopt;
      }
      return out;
    }
    if (status == Z_NEED_DICT || status == Z_DATA_ERROR) {
      log::Warn("gunzip: corrupt gzip stream ({})", z.msg != nullptr ? z.msg : "bad data");
      return std::nullopt;
    }
    if (status == Z_MEM_ERROR) {
      throw std::bad_alloc();
    }
    // Z_BUF_ERROR means no progress was possible: with all input consumed, the stream was cut short.
    if ((status == Z_BUF_ERROR || produced == 0) && z.avail_in == 0 && rest.empty()) {
      log::Warn("gunzip: truncated gzip stream ({} bytes)", gzipped.size());
      return std::nullopt;
    }
    if (status != Z_OK && status != Z_BUF_ERROR) {
      log::Warn("gunzip: inflate failed ({})", status);
      return std::nullopt;
    }
  }
}

}  // namespace quorvale::platform
