// quorvale-tool: inspect and drive the game's core from a shell.
#include <iostream>
#include <string_view>

#include "tools/command_table.h"

int main(int argc, char** argv) {
  using quorvale::tool::FindCommand;
  if (argc < 2) {
    quorvale::tool::PrintHelp(std::cerr);
    return 2;
  }
  const std::string_view name = argv[1];
  // Both flags run the table's help command, so arguments after them are handled as help's own.
  const auto* command = FindCommand(name == "--help" || name == "-h" ? "help" : name);
  if (command == nullptr) {
    std::cerr << "quorvale-tool: unknown command " << name << "\n";
    quorvale::tool::PrintHelp(std::cerr);
    return 2;
  }
  return command->run(argc - 2, argv + 2);
}
