#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quorvale::server {

// A budget of requests per client address and minute that refills steadily, so a burst up to the budget passes and a
// client that keeps asking gets one request per refill. Safe from any thread.
class RequestLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // 0 lets everything through.
  explicit RequestLimiter(int perMinute) : _perMinute(perMinute) {}

  bool Allow(const std::string& address, Clock::time_point now);

 private:
  struct Budget {
    double left = 0;
    Clock::time_point updated;
  };

  double Refilled(const Budget& budget, Clock::time_point now) const;

  const int _perMinute;
  std::mutex _mutex;
  std::unordered_map<std::string, Budget> _budgets;
};

}  // namespace quorvale::server
