// quorvale-tool: inspect and drive the game's core from a shell.
#include <iostream>
#include <string_view>

#include "tools/backups_command.h"
#include "tools/commands.h"
#include "tools/path_commands.h"
#include "tools/prefs_command.h"
#include "tools/road_price_command.h"
#include "tools/roads_commands.h"
#include "tools/simulate_command.h"
#include "tools/validate_command.h"

namespace {

// Goes to stderr, even when help is asked for, so standard output carries none of this text. The
// list is kept by hand: a command added to main needs its own entry here.
void PrintUsage() {
  std::cerr << "usage: quorvale-tool COMMAND [ARGS]\n"
               "  compress                     standard input to its compressed text form\n"
               "  decompress                   the compressed text form back to plain text\n"
               "  prefs list|export            the profile's stored keys (JSON)\n"
               "  prefs get KEY                one stored value\n"
               "  prefs set KEY VALUE          store a value (--int, --float or --string to choose its kind)\n"
               "  backups list                 the kept copies of games replaced by a downloaded one (JSON)\n"
               "  backups restore N            put backup N back (the current game is backed up first)\n"
               "  path [--obstacles \"x,y;...\"] [--roads FILE] FX,FY TX,TY   path search, target first ([[x,y],...])\n"
               "  line AX,AY BX,BY             the straight line between two cells\n"
               "  stretch X,Y --roads FILE     both ends of the plain stretch of road through a cell\n"
               "  waypoints --roads FILE X,Y X,Y ...   the waypoints of a road path\n"
               "  road-tiles --roads FILE [--data DIR]   tile, tie and lamp of every road cell (JSON lines)\n"
               "  road-price --roads FILE [--upgrade] [--stock \"Name=N;...\"] [--data DIR] X,Y ...   the price of a "
               "path (JSON)\n"
               "  validate [DATA_DIR]          check a data folder's content (default: ./data)\n"
               "  simulate --profile DIR [--seconds S] [--fixed-dt D] [--data DIR]   play the stored game, save\n"
               "  offline --profile DIR --elapsed S [--data DIR]   catch up S seconds away, save\n"
               "                               (both print a JSON summary of buildings, vehicles, people)\n"
               "options: --profile DIR (the profile folder; default: the player's data folder)\n";
}

}  // namespace

// Picks the command by an exact match on the first argument and returns that command's result as
// the process exit code. Options are left to the commands, so one placed before the command name
// is itself taken as the command and ends in the unknown command branch.
int main(int argc, char** argv) {
  // Guards the read of argv[1] below.
  if (argc < 2) {
    PrintUsage();
    return 2;
  }
  const std::string_view command = argv[1];
  // compress and decompress receive their own name as argv[0], with their arguments starting at
  // argv[1].
  if (command == "compress") {
    return quorvale::tool::RunCompress(argc - 1, argv + 1);
  }
  if (command == "decompress") {
    return quorvale::tool::RunDecompress(argc - 1, argv + 1);
  }
  // From here on the command name is dropped too, so argv[0] is already the first argument:
  // "quorvale-tool prefs get KEY" arrives as argc 2 with "get" first. Without arguments argc is 0
  // and argv points at the terminating null, so a command must check argc before it reads argv[0].
  if (command == "prefs") {
    return quorvale::tool::RunPrefs(argc - 2, argv + 2);
  }
  if (command == "backups") {
    return quorvale::tool::RunBackups(argc - 2, argv + 2);
  }
  if (command == "path") {
    return quorvale::tool::RunPath(argc - 2, argv + 2);
  }
  if (command == "line") {
    return quorvale::tool::RunLine(argc - 2, argv + 2);
  }
  if (command == "stretch") {
    return quorvale::tool::RunStretch(argc - 2, argv + 2);
  }
  if (command == "waypoints") {
    return quorvale::tool::RunWaypoints(argc - 2, argv + 2);
  }
  if (command == "road-price") {
    return quorvale::tool::RunRoadPrice(argc - 2, argv + 2);
  }
  if (command == "road-tiles") {
    return quorvale::tool::RunRoadTiles(argc - 2, argv + 2);
  }
  if (command == "simulate") {
    return quorvale::tool::RunSimulate(argc - 2, argv + 2);
  }
  if (command == "offline") {
    return quorvale::tool::RunOffline(argc - 2, argv + 2);
  }
  // The one command that is handed its output stream; here its report goes to standard output.
  if (command == "validate") {
    return quorvale::tool::RunValidate(argc - 2, argv + 2, std::cout);
  }
  // Asking for help counts as success and exits 0, whereas a missing or unknown command prints the
  // same text and exits 2.
  if (command == "--help" || command == "help" || command == "-h") {
    PrintUsage();
    return 0;
  }
  std::cerr << "quorvale-tool: unknown command " << command << "\n";
  PrintUsage();
  return 2;
}
