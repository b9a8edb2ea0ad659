/*
 * Checks that Gzip output survives a round trip, and that Gunzip accepts just one complete gzip
 * member whose content fits the caller's cap. A refusal gives no value and logs its cause.
 */
#include "platform/zlib/zlib_compression.h"

#include <string>

#include <gtest/gtest.h>

#include "base/log.h"
#include "base/random.h"

namespace quorvale::platform {
namespace {

TEST(ZlibCompressionTest, WritesGzipAndReadsItBack) {
  const ZlibCompression zlib;
  Random random(5);
  std::string noise;
  for (int i = 0; i < 200000; ++i) {
    noise.push_back(static_cast<char>(random.Below(256)));
  }
  for (const std::string& bytes : {std::string(), std::string("abc"), std::string(1 << 20, 'z'), noise}) {
    const std::string gzipped = zlib.Gzip(bytes);
    ASSERT_GE(gzipped.size(), 18u);  // header and trailer at least
    EXPECT_EQ(gzipped.substr(0, 3), "\x1F\x8B\x08");
    // The cap equals the content size, so the limit is inclusive.
    EXPECT_EQ(zlib.Gunzip(gzipped, bytes.size()), bytes);
  }
}

TEST(ZlibCompressionTest, RefusesWhatIsNotOneWholeGzipMemberWithinTheCap) {
  const ZlibCompression zlib;
  const std::string text(100000, 'k');
  const std::string gzipped = zlib.Gzip(text);
  struct Case {
    const char* name;
    std::string input;
    std::size_t cap;
    const char* logged;
  };
  std::string flipped = gzipped;
  // The trailer is eight bytes, a four-byte CRC and then the length, so size - 6 is the CRC's
  // third byte.
  flipped[gzipped.size() - 6] ^= 0x01;  // inside the CRC
  // The zlib stream is built with an explicit length because it contains zero bytes.
  const Case cases[] = {
      {"empty", "", 10, "truncated"},
      {"header only", gzipped.substr(0, 10), 10, "truncated"},
      {"cut short", gzipped.substr(0, gzipped.size() - 1), text.size(), "truncated"},
      {"trailing byte", gzipped + "x", text.size(), "after the end"},
      {"second member", gzipped + gzipped, text.size() * 2, "after the end"},
      {"bad checksum", flipped, text.size(), "corrupt"},
      {"zlib not gzip", std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8), 10, "corrupt"},
      {"over the cap", gzipped, text.size() - 1, "larger than 99999 bytes"},
      {"zero cap", zlib.Gzip("a"), 0, "larger than 0 bytes"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so an earlier message cannot satisfy the check.
    log::Capture capture;
    EXPECT_FALSE(zlib.Gunzip(c.input, c.cap).has_value()) << c.name;
    EXPECT_TRUE(capture.Contains(c.logged)) << c.name << ": " << ::testing::PrintToString(capture.Lines());
  }
  EXPECT_EQ(zlib.Gunzip(zlib.Gzip(""), 0), "");
}

}  // namespace
}  // namespace quorvale::platform
