/*
 * Holds the table of commands and answers both name lookups and help output from it, so one row
 * makes a command callable and listed. RunHelp is declared ahead of the table because its own row
 * points at it, and defined after it because it reads the rows through FindCommand and PrintHelp.
 * The table is constant, and callers receive views and pointers into it rather than copies.
 */
#include "tools/command_table.h"

#include <array>
#include <iostream>
#include <string>

#include "tools/autoplay_command.h"
#include "tools/backups_command.h"
#include "tools/compress_command.h"
#include "tools/path_command.h"
#include "tools/prefs_command.h"
#include "tools/road_price_command.h"
#include "tools/road_tiles_command.h"
#include "tools/simulate_command.h"
#include "tools/stats_command.h"
#include "tools/validate_command.h"

namespace quorvale::tool {

namespace {

int RunHelp(int argc, char** argv);

constexpr std::string_view HELP_USAGE = "help [COMMAND]";

// The array's size is deduced from the rows, so a new one needs no count to update. The validate
// row uses a lambda that captures nothing, since only such a lambda converts to the plain function
// pointer in run, and RunValidate also wants a stream.
const std::array COMMANDS{
    Command{"compress", COMPRESS_USAGE, "standard input to its compressed text form", RunCompress},
    Command{"decompress", DECOMPRESS_USAGE, "the compressed text form back to plain text", RunDecompress},
    Command{"prefs", PREFS_USAGE,
            "the stored keys (JSON), one value, or a value to store (of --int, --float or --string)", RunPrefs},
    Command{"backups", BACKUPS_USAGE, "the kept copies of games a download replaced (JSON), or put copy N back",
            RunBackups},
    Command{"path", PATH_USAGE, "path search, target first ([[x,y],...])", RunPath},
    Command{"line", LINE_USAGE, "the straight line between two cells", RunLine},
    Command{"stretch", STRETCH_USAGE, "both ends of the plain stretch of road through a cell", RunStretch},
    Command{"waypoints", WAYPOINTS_USAGE, "the waypoints of a road path", RunWaypoints},
    Command{"road-tiles", ROAD_TILES_USAGE, "tile, tie and lamp of every road cell (JSON lines)", RunRoadTiles},
    Command{"road-price", ROAD_PRICE_USAGE, "the price of a path (JSON)", RunRoadPrice},
    Command{"validate", VALIDATE_USAGE, "check a data folder's content (default: ./data)",
            [](int argc, char** argv) { return RunValidate(argc, argv, std::cout); }},
    Command{"simulate", SIMULATE_USAGE, "play the stored game, save, print a JSON summary of it", RunSimulate},
    Command{"offline", OFFLINE_USAGE, "catch up S seconds away, save, print the same summary", RunOffline},
    Command{"autoplay", AUTOPLAY_USAGE, "play a new game along the main quest line, save, print a JSON summary",
            RunAutoplay},
    Command{"stats", STATS_USAGE,
            "what each building and route produced, delivered and consumed in the last hour (JSON)", RunStats},
    Command{"help", HELP_USAGE, "this list, or how to call one command", RunHelp},
};

// Usages up to this long share their line with the help text; longer ones put it on the next line, as far in.
constexpr std::size_t USAGE_COLUMN = 30;

int RunHelp(int argc, char** argv) {
  if (argc == 0) {
    PrintHelp(std::cout);
    return 0;
  }
  // Two or more arguments are treated like an unknown name: the pointer is null and the call ends
  // with help's own usage and exit code 2.
  const Command* command = argc == 1 ? FindCommand(argv[0]) : nullptr;
  if (command == nullptr) {
    std::cerr << "usage: quorvale-tool " << HELP_USAGE << "\n";
    return 2;
  }
  std::cout << "usage: quorvale-tool " << command->usage << "\n  " << command->help << "\n";
  return 0;
}

}  // namespace

std::span<const Command> Commands() {
  return COMMANDS;
}

// Returns null for an unknown name. The match is exact and case-sensitive, and the pointer leads
// into the static table, so the caller must not free it.
const Command* FindCommand(std::string_view name) {
  for (const Command& command : COMMANDS) {
    if (command.name == name) {
      return &command;
    }
  }
  return nullptr;
}

void PrintHelp(std::ostream& out) {
  out << "usage: quorvale-tool COMMAND [ARGS]\n";
  for (const Command& command : COMMANDS) {
    out << "  " << command.usage;
    // A usage of 14 characters, such as help's, gets 16 spaces, so its text starts after 32
    // characters counting the indent. The size test also keeps the unsigned subtraction from
    // wrapping for longer usages.
    if (command.usage.size() < USAGE_COLUMN) {
      out << std::string(USAGE_COLUMN - command.usage.size(), ' ');
    } else {
      out << "\n  " << std::string(USAGE_COLUMN, ' ');
    }
    out << command.help << "\n";
  }
  out << "options: --profile DIR (the profile folder; default: the player's data folder)\n";
}

}  // namespace quorvale::tool
