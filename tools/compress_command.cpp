// quorvale-tool compress | decompress: the saved game's compressed text form from and to plain text, through
// standard input and output, so a stored road record can be read or written by hand.
#include "tools/compress_command.h"

#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/string_compressor.h"
#include "platform/zlib/zlib_compression.h"

namespace quorvale::tool {

namespace {

// Returns the exit code when the command should stop here (help shown, or a wrong argument).
std::optional<int> CheckArguments(int argc, char** argv, std::string_view name, std::string_view usage,
                                  std::string_view what) {
  if (argc == 0) {
    return std::nullopt;
  }
  const std::string_view first = argv[0];
  if (argc == 1 && (first == "-h" || first == "--help")) {
    std::cout << "usage: quorvale-tool " << usage << "\n" << what << "\n";
    return 0;
  }
  std::cerr << "quorvale-tool " << name << ": unexpected argument '" << first << "' (the input is read from stdin)\n";
  return 1;
}

bool ReadAll(std::string& out) {
  std::cin >> std::noskipws;
  out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  return !std::cin.bad();
}

bool WriteAll(std::string_view bytes) {
  std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::cout.flush();
  return static_cast<bool>(std::cout);
}

std::string_view TrimWhitespace(std::string_view text) {
  constexpr std::string_view SPACE = " \t\r\n";
  const std::size_t start = text.find_first_not_of(SPACE);
  if (start == std::string_view::npos) {
    return {};
  }
  return text.substr(start, text.find_last_not_of(SPACE) - start + 1);
}

}  // namespace

int RunCompress(int argc, char** argv) {
  if (const auto stop = CheckArguments(argc, argv, "compress", COMPRESS_USAGE,
                                       "Writes the compressed text form of standard input.")) {
    return *stop;
  }
  std::string text;
  if (!ReadAll(text)) {
    std::cerr << "quorvale-tool compress: could not read standard input\n";
    return 1;
  }
  const platform::ZlibCompression zlib;
  std::string compressed;
  try {
    compressed = common::StringCompressor::CompressString(zlib, text);
  } catch (const std::length_error&) {
    std::cerr << "quorvale-tool compress: input of " << text.size() << " bytes is too large\n";
    return 1;
  }
  if (!WriteAll(compressed)) {
    std::cerr << "quorvale-tool compress: could not write standard output\n";
    return 1;
  }
  return 0;
}

int RunDecompress(int argc, char** argv) {
  if (const auto stop = CheckArguments(argc, argv, "decompress", DECOMPRESS_USAGE,
                                       "Reads a compressed text form from standard input and writes the plain text.")) {
    return *stop;
  }
  std::string input;
  if (!ReadAll(input)) {
    std::cerr << "quorvale-tool decompress: could not read standard input\n";
    return 1;
  }
  // A text pasted or echoed into the tool usually ends with a line break that is no part of the form.
  const platform::ZlibCompression zlib;
  const auto text = common::StringCompressor::DecompressString(zlib, TrimWhitespace(input));
  if (!text) {
    std::cerr << "quorvale-tool decompress: the input is not a valid compressed text (Base64 of a 4-byte length and "
                 "gzip data); see the log above for the reason\n";
    return 1;
  }
  if (!WriteAll(*text)) {
    std::cerr << "quorvale-tool decompress: could not write standard output\n";
    return 1;
  }
  return 0;
}

}  // namespace quorvale::tool
