/*
 * Checks the text form that StringCompressor writes: Base64 over four length bytes, lowest first,
 * followed by a gzip stream. One group of tests works in memory and covers round trips, refused
 * input and the size limit, building bad input by joining a chosen length to real gzip bytes. The
 * other group passes files to the gzip and base64 commands in both directions, which shows that
 * the form does not depend on this program's own reader, and is skipped where the commands are
 * absent.
 */
#include "common/string_compressor.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "base/base64.h"
#include "base/log.h"
#include "base/random.h"
#include "platform/zlib/zlib_compression.h"

namespace quorvale::common {
namespace {

namespace fs = std::filesystem;

// Writes the length as the compressor does, lowest byte first: 0x010203 becomes 03 02 01 00.
std::string LengthBytes(int32_t length) {
  // Going through an unsigned value gives negative lengths defined bytes too; -1 becomes four FF
  // bytes.
  const auto raw = static_cast<uint32_t>(length);
  std::string bytes;
  for (int i = 0; i < 4; ++i) {
    bytes.push_back(static_cast<char>((raw >> (8 * i)) & 0xFF));
  }
  return bytes;
}

class StringCompressorTest : public ::testing::Test {
 protected:
  // The gzip bytes behind a compressed text, its 4 length bytes dropped.
  static std::string GzipPart(const std::string& compressed) { return base64::Decode(compressed).value().substr(4); }

  platform::ZlibCompression zlib;
};

TEST_F(StringCompressorTest, RoundTripsTexts) {
  // The fixed seed gives the same 100000 bytes on each run. Random bytes hardly compress, the
  // opposite of the run of 300000 equal letters below.
  Random random(3);
  std::string binary;
  for (int i = 0; i < 100000; ++i) {
    binary.push_back(static_cast<char>(random.Below(256)));
  }
  const std::string texts[] = {
      "",
      "x",
      R"({"roads":[{"x":1,"y":2,"level":0}]})",
      "Grüße, 日本語, emoji \xF0\x9F\x9A\x9A",
      std::string(300000, 'a'),  // several deflate output chunks
      binary,
      std::string("nul\0inside", 10),
  };
  for (const std::string& text : texts) {
    const std::string compressed = StringCompressor::CompressString(zlib, text);
    const auto block = base64::Decode(compressed);
    // Must hold before block is dereferenced in the next check.
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->substr(0, 4), LengthBytes(static_cast<int32_t>(text.size())));
    const auto back = StringCompressor::DecompressString(zlib, compressed);
    ASSERT_TRUE(back.has_value()) << text.size();
    EXPECT_EQ(*back, text);
  }
}

TEST_F(StringCompressorTest, LengthIsTheUtf8ByteCountLittleEndian) {
  // 0x010203 is 66051 characters, chosen so that its length bytes all differ and a wrong byte
  // order shows.
  const std::string compressed = StringCompressor::CompressString(zlib, std::string(0x010203, 'q'));
  EXPECT_EQ(base64::Decode(compressed)->substr(0, 4), std::string("\x03\x02\x01\x00", 4));
  // "é" is two bytes in UTF-8.
  EXPECT_EQ(base64::Decode(StringCompressor::CompressString(zlib, "\xC3\xA9"))->substr(0, 4),
            std::string("\x02\x00\x00\x00", 4));
}

TEST_F(StringCompressorTest, RefusesMalformedInputWithAReason) {
  // The text is 17 bytes long. Cases that need a true length use 17, so the damaged gzip part is
  // what gets refused; 5 and 18 lie on either side of it.
  const std::string good = StringCompressor::CompressString(zlib, "hello hello hello");
  const std::string gzip = GzipPart(good);
  struct Case {
    const char* name;
    std::string compressed;
    const char* logged;
  };
  // The log text matters as much as the refusal, because it shows which check fired. A length of 0
  // with nothing after it is truncated, not an empty text: the compressed form of "" still carries
  // a gzip stream. Cutting 3 bytes hits the 8-byte gzip trailer, so the text is complete but its
  // checksum and size are not.
  const Case cases[] = {
      {"not base64", "###", "not a Base64 text"},
      {"empty", "", "too short"},
      {"three bytes", base64::Encode("abc"), "too short"},
      {"negative length", base64::Encode(LengthBytes(-1) + gzip), "negative length"},
      {"oversized length", base64::Encode(LengthBytes(INT32_MAX) + gzip), "above the limit"},
      {"length too small", base64::Encode(LengthBytes(5) + gzip), "larger than 5 bytes"},
      {"length too large", base64::Encode(LengthBytes(18) + gzip), "where the length says 18"},
      {"length only", base64::Encode(LengthBytes(0)), "truncated"},
      {"truncated gzip", base64::Encode(LengthBytes(17) + gzip.substr(0, gzip.size() - 3)), "truncated"},
      {"trailing garbage", base64::Encode(LengthBytes(17) + gzip + "junk"), "after the end"},
      {"not gzip", base64::Encode(LengthBytes(17) + std::string(40, 'z')), "corrupt"},
  };
  for (const Case& c : cases) {
    log::Capture capture;
    EXPECT_FALSE(StringCompressor::DecompressString(zlib, c.compressed).has_value()) << c.name;
    EXPECT_TRUE(capture.Contains(c.logged)) << c.name << ": " << ::testing::PrintToString(capture.Lines());
  }
  // The untouched text still reads back, so the refusals above come from the damage and not from
  // the sample.
  ASSERT_EQ(StringCompressor::DecompressString(zlib, good), "hello hello hello");
}

TEST_F(StringCompressorTest, CapOnTheDecompressedSizeIsAParameter) {
  const std::string compressed = StringCompressor::CompressString(zlib, std::string(1000, 'b'));
  // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999.
  EXPECT_FALSE(StringCompressor::DecompressString(zlib, compressed, 999).has_value());
  EXPECT_EQ(StringCompressor::DecompressString(zlib, compressed, 1000), std::string(1000, 'b'));

  // A small text that claims a small length but inflates far beyond it stops at the claim.
  const std::string bomb = zlib.Gzip(std::string(8 << 20, '\0'));
  log::Capture capture;
  // A claim of 10 is neither negative nor above the limit, so the refusal has to come while
  // inflating, long before the 8 MiB are written out.
  EXPECT_FALSE(StringCompressor::DecompressString(zlib, base64::Encode(LengthBytes(10) + bomb)).has_value());
  EXPECT_TRUE(capture.Contains("larger than 10 bytes"));
}

// The compressed form must stay readable by standard tools, and standard gzip output must read back in.
class StringCompressorInteropTest : public StringCompressorTest {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running but not TearDown, which then sees an empty
    // dir.
    if (std::system("command -v gzip >/dev/null 2>&1 && command -v base64 >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "gzip or base64 is not on PATH";
    }
    // The random part of the name keeps test processes running side by side out of each other's
    // files.
    dir = fs::temp_directory_path() / ("quorvale_compress_" + std::to_string(Random(Random::EntropySeed()).NextU64()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing, so
    // cleanup cannot fail a test.
    fs::remove_all(dir, ignored);
  }

  void Write(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps the bytes as they are, and the stream closes on return, so a command
    // started next sees the whole file.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  std::string Read(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, which the comparisons in the tests
    // then reject.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  int Run(const std::string& command) { return std::system(command.c_str()); }
  // Single quotes stop the shell from splitting or expanding the path, which must not contain a
  // single quote itself.
  std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

  fs::path dir;
  const std::string text = "{\"roads\":[1,2,3]} Grüße \xF0\x9F\x9A\x9A " + std::string(5000, 'r');
};

TEST_F(StringCompressorInteropTest, SystemToolsReadOurForm) {
  Write(dir / "compressed.txt", StringCompressor::CompressString(zlib, text));
  ASSERT_EQ(Run("base64 -d < " + Quoted(dir / "compressed.txt") + " > " + Quoted(dir / "block.bin")), 0);
  const std::string block = Read(dir / "block.bin");
  ASSERT_GE(block.size(), 4u);
  EXPECT_EQ(block.substr(0, 4), LengthBytes(static_cast<int32_t>(text.size())));
  // The four length bytes are not part of gzip's format and have to go before the tool can read
  // the rest.
  Write(dir / "text.gz", block.substr(4));
  ASSERT_EQ(Run("gzip -dc < " + Quoted(dir / "text.gz") + " > " + Quoted(dir / "text.out")), 0);
  EXPECT_EQ(Read(dir / "text.out"), text);
}

TEST_F(StringCompressorInteropTest, WeReadSystemGzipOutput) {
  Write(dir / "text.in", text);
  ASSERT_EQ(Run("gzip -9 -c < " + Quoted(dir / "text.in") + " > " + Quoted(dir / "text.gz")), 0);
  const std::string gzip = Read(dir / "text.gz");
  const std::string compressed = base64::Encode(LengthBytes(static_cast<int32_t>(text.size())) + gzip);
  EXPECT_EQ(StringCompressor::DecompressString(zlib, compressed), text);

  // gzip -n omits the name and stamps no time: the header differs, the reading must not.
  ASSERT_EQ(Run("gzip -n -1 -c < " + Quoted(dir / "text.in") + " > " + Quoted(dir / "plain.gz")), 0);
  const std::string plain = base64::Encode(LengthBytes(static_cast<int32_t>(text.size())) + Read(dir / "plain.gz"));
  EXPECT_EQ(StringCompressor::DecompressString(zlib, plain), text);

  Write(dir / "named.in", "a named file");
  // A stored file name makes the gzip header longer by a variable amount, which the reader has to
  // step over to find the data. The text is 12 bytes long, hence the length given below.
  ASSERT_EQ(Run("gzip -k " + Quoted(dir / "named.in")), 0);  // keeps the file name in the header
  EXPECT_EQ(StringCompressor::DecompressString(zlib, base64::Encode(LengthBytes(12) + Read(dir / "named.in.gz"))),
            "a named file");
}

}  // namespace
}  // namespace quorvale::common
