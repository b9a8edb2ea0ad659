#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvale::server::testing {

// The built quorvale-server as a process of its own on a free loopback port, as a deployment runs several of them on
// one database. SIGTERM at the end, and its exit status is kept for the test.
class ServerProcess {
 public:
  // `store` reaches the process through QUORVALE_STORE, so a connection text stays off its command line.
  ServerProcess(const std::string& store, const std::vector<std::string>& flags) {
    int out[2];
    if (::pipe(out) != 0) {
      return;
    }
    // Everything the child needs is made before the fork: between fork and exec only async-signal-safe calls.
    std::vector<std::string> args = {QUORVALE_SERVER_BINARY, "--port", "0", "--admin-port", "0"};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    for (auto& arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::string storeVariable = "QUORVALE_STORE=" + store;
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (std::string_view(*variable).substr(0, 15) != "QUORVALE_STORE=") {
        envp.push_back(*variable);
      }
    }
    envp.push_back(storeVariable.data());
    envp.push_back(nullptr);
    _pid = ::fork();
    if (_pid == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The first line names the port: "quorvale-server listening on ADDR port N".
    std::string line;
    char c = 0;
    pollfd entry{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&entry, 1, 10'000) > 0 && ::read(out[0], &c, 1) == 1) {
      line += c;
    }
    ::close(out[0]);
    const auto at = line.rfind(" port ");
    if (at != std::string::npos) {
      port = std::atoi(line.c_str() + at + 6);
    }
  }
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The exit status after a SIGTERM (0 for a clean stop), or -1 when it did not run.
  int Stop() {
    if (_pid > 0) {
      ::kill(_pid, SIGTERM);
      int status = 0;
      ::waitpid(_pid, &status, 0);
      _pid = -1;
      _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return _status;
  }

  int port = 0;

 private:
  pid_t _pid = -1;
  int _status = -1;
};

}  // namespace quorvale::server::testing
