/*
 * Turns the command line into AppOptions and finds the folder the game's data is read from.
 * ParseAppOptions walks the arguments once and gives up at the first bad one, with the reason in
 * `error`. FindDataFolder works on the finished options, so it comes after parsing.
 */
#include "app/app_options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "platform/fs/profile_folder.h"

namespace quorvale::app {

namespace {

// from_chars accepts no leading space or sign and stops at the first character that is no digit,
// so "12x" fails the end test. A number too large for 64 bits comes back as an error.
bool ParseFrames(std::string_view text, uint64_t& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && out > 0;
}

// stof throws for text without a number or out of range, and it reads "inf" and "nan", hence the
// finite test. For "0.5s" it uses 3 of 4 characters, which is refused. `out` may have changed even
// when the result is false.
bool ParseSeconds(const std::string& text, float& out) {
  try {
    std::size_t used = 0;
    out = std::stof(text, &used);
    return used == text.size() && std::isfinite(out) && out > 0.0F && out <= 10.0F;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::optional<AppOptions> ParseAppOptions(int argc, char** argv, std::string& error) {
  AppOptions options;
  options.profile = platform::DefaultProfileFolder();
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // A flag that needs a value but stands last matches no branch and ends in the "incomplete"
    // error.
    const bool hasValue = i + 1 < argc;
    if (flag == "--headless") {
      options.headless = true;
    } else if (flag == "--no-tutorials") {
      options.noTutorials = true;
    } else if (flag == "--profile" && hasValue) {
      options.profile = argv[++i];
    } else if (flag == "--data" && hasValue) {
      options.data = std::filesystem::path(argv[++i]);
    } else if (flag == "--frames" && hasValue) {
      uint64_t frames = 0;
      if (!ParseFrames(argv[++i], frames)) {
        error = "--frames needs a whole number above 0";
        return std::nullopt;
      }
      options.frames = frames;
    } else if (flag == "--fixed-dt" && hasValue) {
      float seconds = 0.0F;
      if (!ParseSeconds(argv[++i], seconds)) {
        error = "--fixed-dt needs seconds above 0 and at most 10";
        return std::nullopt;
      }
      options.fixedDt = seconds;
    } else if (flag == "--server" && hasValue) {
      std::string url = argv[++i];
      while (!url.empty() && url.back() == '/') {
        url.pop_back();
      }
      if (!IsServerAddress(url)) {
        error = "--server needs an http:// or https:// address without a user or password";
        return std::nullopt;
      }
      options.server = url;
    } else if (flag == "--choose" && hasValue) {
      const std::string_view choice = argv[++i];
      if (choice == "continue") {
        options.choose = AppOptions::Choice::Continue;
      } else if (choice == "new") {
        options.choose = AppOptions::Choice::New;
      } else {
        error = "--choose needs continue or new";
        return std::nullopt;
      }
    } else if (flag == "--screenshot" && hasValue) {
      options.screenshot = std::filesystem::path(argv[++i]);
    } else if (flag == "--script" && hasValue) {
      options.script = std::filesystem::path(argv[++i]);
    } else if (flag == "--test-store") {
      options.testStore = true;
    } else if (flag == "--events" && hasValue) {
      options.events = std::filesystem::path(argv[++i]);
    } else {
      error = "unknown or incomplete flag " + std::string(flag);
      return std::nullopt;
    }
  }
  // Checked after the loop, so the order of the flags does not matter.
  if (options.headless && (options.screenshot || options.script)) {
    error = "--screenshot and --script need the window; leave out --headless";
    return std::nullopt;
  }
  return options;
}

bool IsServerAddress(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.substr(0, scheme.size()) == scheme) {
      const std::string_view rest = url.substr(scheme.size());
      // No user or password in the address: the save server asks for none, and the address is written to the log.
      const std::string_view authority = rest.substr(0, rest.find('/'));
      return !rest.empty() && rest.front() != '/' && authority.find('@') == std::string_view::npos &&
             rest.find_first_of(" \t\r\n") == std::string_view::npos;
    }
  }
  return false;
}

std::filesystem::path FindDataFolder(const AppOptions& options) {
  if (options.data) {
    return *options.data;
  }
  // A variable set to nothing counts as unset. Neither this folder nor the one from --data is
  // tested for existence.
  if (const char* env = std::getenv("QUORVALE_DATA"); env != nullptr && env[0] != '\0') {
    return env;
  }
  std::error_code ec;
  // This link names the running executable on Linux. Where it cannot be read, `ec` is set instead
  // of an exception thrown, and the working folder is used.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / "data";
    if (std::filesystem::is_directory(beside, ec)) {
      return beside;
    }
  }
  return std::filesystem::current_path(ec) / "data";
}

}  // namespace quorvale::app
