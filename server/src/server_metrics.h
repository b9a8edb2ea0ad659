#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace quorvale::server {

// What a request asked for, as the metrics and the log name it: never the path, which carries an identity.
enum class Route { Download, Upload, Auth, Referrer, PushToken, NewGame, Healthz, Metrics, Unknown };

const char* RouteName(Route route);

// The server's counters in Prometheus's text format. Counting is safe from any thread.
class ServerMetrics {
 public:
  static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                      0.1,   0.25,   0.5,   1.0,  2.5,   10.0};

  void CountRequest(Route route, int status, double seconds);
  std::string Text(uint64_t storeErrors) const;

  std::atomic<int> open{0};
  std::atomic<uint64_t> refused{0};
  std::atomic<uint64_t> timedOut{0};
  std::atomic<uint64_t> bodyLimit{0};

 private:
  mutable std::mutex _mutex;
  std::map<std::pair<Route, int>, uint64_t> _requests;
  std::array<uint64_t, kBuckets.size()> _inBucket{};  // not cumulative; the text sums them up
  uint64_t _count = 0;
  double _sum = 0;
};

}  // namespace quorvale::server
