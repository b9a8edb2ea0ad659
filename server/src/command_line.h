#pragma once

#include <string>
#include <vector>

#include "save_server.h"
#include "save_service.h"

namespace quorvale::server {

// quorvale-server [--listen ADDR] [--port N] [--store STORE] [--threads N] [--max-body BYTES] and the limits of kUsage
// quorvale-server bonus [--store STORE] --device ID [--banks N] [--harvest NAME:TIER ...]
//                       [--text-en TEXT] [--text-ru TEXT] [--text-de TEXT]
struct CommandLine {
  bool bonus = false;
  bool help = false;
  ServerOptions server;
  bool adminPortGiven = false;  // otherwise the admin port is the service port + 1 (a free one with --port 0)
  std::string store;
  std::string device;
  BonusGrant grant;
  std::string error;  // empty when the arguments are valid
};

// `args` without the program name. The store may come from the environment instead (`storeFromEnvironment`,
// null when unset), so a connection text with a password need not sit on a command line.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const char* storeFromEnvironment);

extern const char* const kUsage;

}  // namespace quorvale::server
