#include <cstdio>
#include <cstdlib>
#include <thread>

#include <pthread.h>
#include <signal.h>

#include "base/log.h"
#include "command_line.h"
#include "save_server.h"
#include "save_service.h"
#include "save_store.h"

using namespace quorvale;
using namespace quorvale::server;

namespace {

int AttachBonus(const CommandLine& line) {
  // A pool size of 1 is enough for the single call made here.
  auto store = OpenSaveStore(line.store, 1);
  SaveService service(*store, SystemNow, line.server.maxBody);
  if (!service.AttachBonus(line.device, line.grant)) {
    std::fprintf(stderr, "quorvale-server: no saved game for identity %s\n", line.device.c_str());
    return 1;
  }
  std::printf("bonus attached to %s: %s\n", line.device.c_str(), line.grant.ToJsonText().c_str());
  return 0;
}

int Serve(const CommandLine& line) {
  // Blocked before any thread starts, so every thread inherits the mask and only the waiter below takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  auto store = OpenSaveStore(line.store, line.server.threads);
  SaveService service(*store, SystemNow, line.server.maxBody);
  SaveServer server(service, line.server);
  auto port = server.Bind();
  if (!port) {
    log::Error("Save server: cannot listen on {} port {}", line.server.listen, line.server.port);
    return 1;
  }
  // The admin address goes to the log, not to this line: scripts read the service's port from it.
  if (auto admin = server.AdminPort()) {
    log::Info("Save server: /healthz and /metrics on {} port {}", line.server.adminListen, *admin);
  }
  std::printf("quorvale-server listening on %s port %d\n", line.server.listen.c_str(), *port);
  std::fflush(stdout);

  std::thread waiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    log::Info("Save server: signal {}, stopping", signal);
    server.Stop();
  });
  const bool served = server.Run();
  // Wakes the waiter when the server ended on its own. SIGTERM is blocked in every thread and taken only by the
  // waiter's sigwait, so it ends the wait, not the thread.
  pthread_kill(waiter.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
  waiter.join();
  log::Info("Save server: stopped");
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLine line = ParseCommandLine(args, std::getenv("QUORVALE_STORE"));
  // Help comes before the error check and goes to stdout, as the output that was asked for.
  if (line.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!line.error.empty()) {
    std::fprintf(stderr, "quorvale-server: %s\n%s", line.error.c_str(), kUsage);
    return 2;
  }
  try {
    return line.bonus ? AttachBonus(line) : Serve(line);
  } catch (const StoreError& error) {
    std::fprintf(stderr, "quorvale-server: %s\n", error.what());
    return 1;
  }
}
