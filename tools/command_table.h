#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace quorvale::tool {

// One command of quorvale-tool. `run` takes the arguments after the command's name and returns the exit code.
struct Command {
  std::string_view name;
  // How it is called, starting with its name, as its own usage error prints it.
  std::string_view usage;
  std::string_view help;
  int (*run)(int argc, char** argv);
};

// Every command in the order the help lists them; main dispatches through this and nothing else.
std::span<const Command> Commands();

const Command* FindCommand(std::string_view name);

void PrintHelp(std::ostream& out);

}  // namespace quorvale::tool
