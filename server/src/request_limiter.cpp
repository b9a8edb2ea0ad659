#include "request_limiter.h"

#include <algorithm>

namespace quorvale::server {

namespace {
// Addresses remembered before the full budgets are forgotten; a full budget is what a new address gets anyway.
constexpr std::size_t kPruneAbove = 4096;
}  // namespace

double RequestLimiter::Refilled(const Budget& budget, Clock::time_point now) const {
  const double seconds = std::chrono::duration<double>(now - budget.updated).count();
  return std::min<double>(_perMinute, budget.left + seconds * _perMinute / 60.0);
}

bool RequestLimiter::Allow(const std::string& address, Clock::time_point now) {
  if (_perMinute <= 0) {
    return true;
  }
  std::lock_guard lock(_mutex);
  if (_budgets.size() > kPruneAbove) {
    std::erase_if(_budgets, [&](const auto& entry) { return Refilled(entry.second, now) >= _perMinute; });
  }
  auto [it, added] = _budgets.try_emplace(address, Budget{static_cast<double>(_perMinute), now});
  Budget& budget = it->second;
  budget.left = Refilled(budget, now);
  budget.updated = now;
  if (budget.left < 1.0) {
    return false;
  }
  budget.left -= 1.0;
  return true;
}

}  // namespace quorvale::server
