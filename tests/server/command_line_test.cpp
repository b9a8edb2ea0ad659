/*
 * Checks how ParseCommandLine turns an argument list into settings for the server or for the bonus
 * command. The second argument is the store named by the environment, or null when there is none.
 * The result comes back as one struct whose error text is empty on success, so accepted lines are
 * tested by asserting that first and then comparing fields. Refused lines are tested only for a
 * non-empty error, whatever its wording.
 */
#include "command_line.h"

#include <chrono>

#include <gtest/gtest.h>

namespace quorvale::server {
namespace {

TEST(CommandLineTest, ServerFlagsAndTheStoreFromTheEnvironment) {
  auto line = ParseCommandLine({"--listen", "::1", "--port", "0", "--threads", "4", "--max-body", "1048576"},
                               "postgres:dbname=saves");
  // Fatal on purpose: after a refusal the field checks below would only add noise.
  ASSERT_EQ(line.error, "");
  EXPECT_FALSE(line.bonus);
  EXPECT_EQ(line.server.listen, "::1");
  // Port 0 is a legal value, the lower end of the range, and not a sign that the flag is missing.
  EXPECT_EQ(line.server.port, 0);
  EXPECT_EQ(line.server.threads, 4);
  EXPECT_EQ(line.server.maxBody, 1048576u);
  EXPECT_EQ(line.store, "postgres:dbname=saves");
  EXPECT_EQ(ParseCommandLine({"--store", "sqlite:a.db"}, "postgres:").store, "sqlite:a.db") << "the flag wins";
}

TEST(CommandLineTest, LimitsAndTheAdminAddress) {
  // The four time limits get four different values, so a flag stored in another limit's field
  // would fail below.
  auto line = ParseCommandLine({"--port",
                                "9000",
                                "--header-timeout",
                                "5",
                                "--body-timeout",
                                "30",
                                "--idle-timeout",
                                "7",
                                "--stop-grace",
                                "3",
                                "--max-header",
                                "8192",
                                "--io-threads",
                                "3",
                                "--max-connections",
                                "500",
                                "--new-identities-per-minute",
                                "0",
                                "--admin-listen",
                                "::1"},
                               "sqlite:a.db");
  ASSERT_EQ(line.error, "");
  EXPECT_EQ(line.server.headerTimeout, std::chrono::seconds(5));
  EXPECT_EQ(line.server.bodyTimeout, std::chrono::seconds(30));
  EXPECT_EQ(line.server.idleTimeout, std::chrono::seconds(7));
  EXPECT_EQ(line.server.stopGrace, std::chrono::seconds(3));
  EXPECT_EQ(line.server.maxHeader, 8192u);
  EXPECT_EQ(line.server.ioThreads, 3);
  EXPECT_EQ(line.server.maxConnections, 500);
  // Zero is accepted here, whereas --max-connections refuses it.
  EXPECT_EQ(line.server.newIdentitiesPerMinute, 0);
  EXPECT_EQ(line.server.adminListen, "::1");
  // Derived from the service's port: 9000 + 1 = 9001.
  EXPECT_EQ(line.server.adminPort, 9001) << "next to the service's port unless given";
  // Adding one to port 0 would give 1, a fixed port, so zero is carried over unchanged.
  EXPECT_EQ(ParseCommandLine({"--port", "0"}, "sqlite:a").server.adminPort, 0) << "a free one beside a free one";
  EXPECT_EQ(ParseCommandLine({"--admin-port", "7000"}, "sqlite:a").server.adminPort, 7000);
  const ServerOptions defaults = ParseCommandLine({}, "sqlite:a").server;
  EXPECT_EQ(defaults.adminListen, "127.0.0.1") << "the admin address stays on loopback by default";
  // With neither port given, 8081 is what the same plus-one rule yields for a service port of
  // 8080.
  EXPECT_EQ(defaults.adminPort, 8081);
}

TEST(CommandLineTest, BonusCommand) {
  // The leading word selects the command. The environment's store is null, so the store can only
  // come from --store.
  auto line = ParseCommandLine({"bonus", "--store", "sqlite:a.db", "--device", "p1", "--banks", "25", "--harvest",
                                "Big:Truck:3", "--text-en", "Thanks", "--text-de", "Danke"},
                               nullptr);
  ASSERT_EQ(line.error, "");
  EXPECT_TRUE(line.bonus);
  EXPECT_EQ(line.device, "p1");
  EXPECT_EQ(line.grant.banks, 25);
  // Must hold before the entry is indexed below.
  ASSERT_EQ(line.grant.harvests.size(), 1u);
  // "Big:Truck:3" splits into "Big:Truck" and 3. Splitting at the first colon would leave
  // "Truck:3" as the tier, and vehicle names may contain colons.
  EXPECT_EQ(line.grant.harvests[0].first, "Big:Truck") << "the tier follows the last colon";
  EXPECT_EQ(line.grant.harvests[0].second, 3);
  EXPECT_EQ(line.grant.textEn, "Thanks");
  EXPECT_EQ(line.grant.textDe, "Danke");
}

TEST(CommandLineTest, RefusedArguments) {
  // Each row except the first names a store, so a missing store cannot be what gets it refused.
  const std::vector<std::vector<std::string>> refused = {
      {},                                                                   // no store at all
      {"--store", "sqlite:a", "--port", "65536"},                           // port out of range
      {"--store", "sqlite:a", "--port", "80x"},                             // not a number
      {"--store", "sqlite:a", "--threads", "0"},                            // no thread to serve
      {"--store", "sqlite:a", "--max-body", "10"},                          // smaller than any saved game
      {"--store", "sqlite:a", "--port"},                                    // flag without value
      {"--store", "sqlite:a", "--header-timeout", "0"},                     // no time at all
      {"--store", "sqlite:a", "--idle-timeout", "1.5"},                     // whole seconds only
      {"--store", "sqlite:a", "--io-threads", "0"},                         // nothing to serve connections
      {"--store", "sqlite:a", "--max-connections", "0"},                    // nobody may connect
      {"--store", "sqlite:a", "--admin-port", "70000"},                     // admin port out of range
      {"--store", "sqlite:a", "--max-header", "100"},                       // smaller than any request
      {"--store", "sqlite:a", "--device", "p"},                             // a bonus flag outside the command
      {"bonus", "--store", "sqlite:a", "--banks", "5"},                     // no device
      {"bonus", "--store", "sqlite:a", "--device", "p"},                    // nothing granted
      {"bonus", "--store", "sqlite:a", "--device", "p", "--banks", "-1"},   // negative grant
      {"bonus", "--store", "sqlite:a", "--device", "p", "--harvest", "T"},  // vehicle without tier
  };
  for (const auto& args : refused) {
    std::string joined;
    for (const auto& a : args) {
      joined += a + " ";
    }
    // Names the failing row by its arguments, since the loop runs one assertion for them all.
    SCOPED_TRACE(joined);
    // Null for the environment's store matters to the empty row, which would otherwise have a
    // store to fall back on.
    EXPECT_NE(ParseCommandLine(args, nullptr).error, "");
  }
}

}  // namespace
}  // namespace quorvale::server
