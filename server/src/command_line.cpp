/*
 * Turns the argument list into a CommandLine in one pass from left to right. A first argument of
 * "bonus" selects the bonus mode, and after that each flag takes the argument behind it as its
 * value. Checks that depend on several flags, such as the derived admin port and the required
 * store, wait until the pass is over, so the order of flags does not matter to them. The first
 * problem ends the parse and comes back in the result's error text; printing it and choosing an
 * exit code is left to the caller.
 */
#include "command_line.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>

#include <fmt/core.h>

namespace quorvale::server {

const char* const kUsage =
    "usage: quorvale-server [--listen ADDR] [--port N] [--store sqlite:PATH|postgres:CONNINFO] [--threads N]\n"
    "                       [--max-body BYTES] [--max-header BYTES] [--io-threads N] [--max-connections N]\n"
    "                       [--header-timeout S] [--body-timeout S] [--idle-timeout S] [--stop-grace S]\n"
    "                       [--new-identities-per-minute N] [--admin-listen ADDR] [--admin-port N]\n"
    "       quorvale-server bonus [--store STORE] --device ID [--banks N] [--harvest NAME:TIER ...]\n"
    "                       [--text-en TEXT] [--text-ru TEXT] [--text-de TEXT]\n"
    "The store may also come from the environment variable QUORVALE_STORE; a PostgreSQL password is best left to\n"
    "libpq's PGPASSWORD or password file. Times are whole seconds. /healthz and /metrics are served on the admin\n"
    "address (default 127.0.0.1, port: the service's + 1, or a free one with --port 0). --new-identities-per-minute\n"
    "limits GET /user/- per client address (0: no limit).\n";

namespace {

// The text must be a number from end to end: "80" passes, while "80x", " 80", "+80" and an empty
// text fail. A value too large for T fails as well instead of wrapping. The bounds are inclusive,
// and `out` keeps its earlier value on failure.
template <typename T>
bool ParseNumber(const std::string& text, T min, T max, T& out) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return false;
  }
  out = value;
  return true;
}

// Accepts 1 to 86400, so a timeout can be neither zero nor longer than a day. "30" is stored as
// 30000 milliseconds.
bool ParseSeconds(const std::string& text, std::chrono::milliseconds& out) {
  int seconds = 0;
  if (!ParseNumber(text, 1, 24 * 3600, seconds)) {
    return false;
  }
  out = std::chrono::seconds(seconds);
  return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, const char* storeFromEnvironment) {
  CommandLine line;
  // Taken first, so that a --store flag overwrites it.
  if (storeFromEnvironment != nullptr) {
    line.store = storeFromEnvironment;
  }
  std::size_t i = 0;
  if (!args.empty() && args[0] == "bonus") {
    line.bonus = true;
    i = 1;
  }
  // Keeps what was parsed so far and returns a copy of `line` with the error set.
  auto fail = [&line](std::string error) {
    line.error = std::move(error);
    return line;
  };
  for (; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Tested before a value is demanded, so help works as the last argument. It returns at once,
    // which also skips the check for a store.
    if (flag == "--help" || flag == "-h") {
      line.help = true;
      return line;
    }
    if (i + 1 >= args.size()) {
      return fail(fmt::format("{} needs a value", flag));
    }
    // The value is consumed whatever it looks like, even when it starts with dashes.
    const std::string& value = args[++i];
    bool ok = true;
    // The one value flag shared by both modes. The others test the mode too, so --port after
    // "bonus" ends up as an unknown flag.
    if (flag == "--store") {
      line.store = value;
    } else if (!line.bonus && flag == "--listen") {
      line.server.listen = value;
    } else if (!line.bonus && flag == "--port") {
      ok = ParseNumber(value, 0, 65535, line.server.port);
    } else if (!line.bonus && flag == "--threads") {
      ok = ParseNumber(value, 1, 1024, line.server.threads);
    } else if (!line.bonus && flag == "--max-body") {
      // The type is spelled out because the int literal and the std::size_t bound would otherwise
      // deduce two different types for T. The upper bound is 2147483648 bytes.
      ok = ParseNumber<std::size_t>(value, 1024, std::size_t{1} << 31, line.server.maxBody);
    } else if (!line.bonus && flag == "--max-header") {
      ok = ParseNumber<std::size_t>(value, 1024, std::size_t{1} << 20, line.server.maxHeader);
    } else if (!line.bonus && flag == "--io-threads") {
      ok = ParseNumber(value, 1, 64, line.server.ioThreads);
    } else if (!line.bonus && flag == "--max-connections") {
      ok = ParseNumber(value, 1, 1'000'000, line.server.maxConnections);
    } else if (!line.bonus && flag == "--header-timeout") {
      ok = ParseSeconds(value, line.server.headerTimeout);
    } else if (!line.bonus && flag == "--body-timeout") {
      ok = ParseSeconds(value, line.server.bodyTimeout);
    } else if (!line.bonus && flag == "--idle-timeout") {
      ok = ParseSeconds(value, line.server.idleTimeout);
    } else if (!line.bonus && flag == "--stop-grace") {
      ok = ParseSeconds(value, line.server.stopGrace);
    } else if (!line.bonus && flag == "--new-identities-per-minute") {
      ok = ParseNumber(value, 0, 1'000'000, line.server.newIdentitiesPerMinute);
    } else if (!line.bonus && flag == "--admin-listen") {
      line.server.adminListen = value;
    } else if (!line.bonus && flag == "--admin-port") {
      ok = ParseNumber(value, 0, 65535, line.server.adminPort);
      line.adminPortGiven = true;
    } else if (line.bonus && flag == "--device") {
      line.device = value;
    } else if (line.bonus && flag == "--banks") {
      int32_t banks = 0;
      ok = ParseNumber<int32_t>(value, 0, std::numeric_limits<int32_t>::max(), banks);
      line.grant.banks = banks;
    } else if (line.bonus && flag == "--harvest") {
      // Splits at the last colon, so a name may contain colons itself: "a:b:3" gives the name
      // "a:b" and tier 3.
      const auto colon = value.rfind(':');
      int32_t tier = 0;
      // The npos test has to come first: npos + 1 wraps to 0, and a plain "3" would then pass as a
      // tier without a name. A colon at position 0 means an empty name and is refused.
      ok = colon != std::string::npos && colon > 0 &&
           ParseNumber<int32_t>(value.substr(colon + 1), 0, std::numeric_limits<int32_t>::max(), tier);
      if (ok) {
        line.grant.harvests.emplace_back(value.substr(0, colon), tier);
      }
    } else if (line.bonus && flag == "--text-en") {
      line.grant.textEn = value;
    } else if (line.bonus && flag == "--text-ru") {
      line.grant.textRu = value;
    } else if (line.bonus && flag == "--text-de") {
      line.grant.textDe = value;
    } else {
      return fail(fmt::format("unknown flag {}", flag));
    }
    if (!ok) {
      return fail(fmt::format("invalid value for {}: {}", flag, value));
    }
  }
  // Done after the loop because --port may follow any other flag. Port 8080 gives 8081; 0 stays 0,
  // and 65535 gives 0 because there is no port above it.
  if (!line.adminPortGiven) {
    line.server.adminPort = line.server.port == 0 || line.server.port == 65535 ? 0 : line.server.port + 1;
  }
  // An environment variable that is set but empty counts as no store.
  if (line.store.empty()) {
    return fail("--store is required (or the environment variable QUORVALE_STORE)");
  }
  if (line.bonus) {
    if (line.device.empty()) {
      return fail("bonus needs --device");
    }
    // Texts alone do not make a bonus; it has to grant something.
    if (!line.grant.banks && line.grant.harvests.empty()) {
      return fail("bonus needs --banks or --harvest");
    }
  }
  return line;
}

}  // namespace quorvale::server
