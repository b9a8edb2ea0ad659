/*
 * Counts answered requests under one mutex and renders them, together with the atomic connection
 * counters, as one text page. CountRequest files a request under its route and status and under at
 * most one duration bucket; Text later sums the buckets into the cumulative form of the histogram.
 * The atomics change without the mutex, so one page may mix values from slightly different
 * moments.
 */
#include "server_metrics.h"

#include <fmt/core.h>

namespace quorvale::server {

// The names are string literals, so the pointer stays valid for good. A value without a case of
// its own ends as "other".
const char* RouteName(Route route) {
  switch (route) {
    case Route::Download:
      return "GET /user/:id";
    case Route::Upload:
      return "PUT /user";
    case Route::Auth:
      return "POST /user/auth";
    case Route::Referrer:
      return "POST /user/referrer";
    case Route::PushToken:
      return "POST /user/pushtoken";
    case Route::NewGame:
      return "POST /user/newGame";
    case Route::Healthz:
      return "GET /healthz";
    case Route::Metrics:
      return "GET /metrics";
    case Route::Unknown:
      break;
  }
  return "other";
}

void ServerMetrics::CountRequest(Route route, int status, double seconds) {
  std::lock_guard lock(_mutex);
  ++_requests[{route, status}];
  std::size_t bucket = 0;
  // Stops at the first bound not below the duration: 0.003 s passes 0.001 and 0.0025 and lands in
  // the 0.005 bucket, as does exactly 0.005. At 12 s no bound fits, and only the count and the sum
  // record the request.
  while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) {
    ++bucket;
  }
  if (bucket < kBuckets.size()) {
    ++_inBucket[bucket];
  }
  ++_count;
  _sum += seconds;
}

std::string ServerMetrics::Text(uint64_t storeErrors) const {
  std::string out;
  auto line = [&out](const std::string& text) {
    out += text;
    out += '\n';
  };
  std::lock_guard lock(_mutex);
  line("# HELP quorvale_requests_total Requests answered, by route and status.");
  line("# TYPE quorvale_requests_total counter");
  for (const auto& [key, count] : _requests) {
    // Doubled braces are fmt's escape for a single literal one.
    line(fmt::format("quorvale_requests_total{{route=\"{}\",status=\"{}\"}} {}", RouteName(key.first), key.second,
                     count));
  }
  line("# HELP quorvale_request_duration_seconds From a request's headers to its answer written.");
  line("# TYPE quorvale_request_duration_seconds histogram");
  uint64_t cumulative = 0;
  for (std::size_t i = 0; i < kBuckets.size(); ++i) {
    cumulative += _inBucket[i];
    line(fmt::format("quorvale_request_duration_seconds_bucket{{le=\"{}\"}} {}", kBuckets[i], cumulative));
  }
  // Taken from the total, not from `cumulative`, which lacks the requests slower than the last
  // bound.
  line(fmt::format("quorvale_request_duration_seconds_bucket{{le=\"+Inf\"}} {}", _count));
  line(fmt::format("quorvale_request_duration_seconds_sum {}", _sum));
  line(fmt::format("quorvale_request_duration_seconds_count {}", _count));
  line("# HELP quorvale_open_connections Connections open now.");
  line("# TYPE quorvale_open_connections gauge");
  line(fmt::format("quorvale_open_connections {}", open.load(std::memory_order_relaxed)));
  line("# HELP quorvale_refused_connections_total Connections refused because the server was at its maximum.");
  line("# TYPE quorvale_refused_connections_total counter");
  line(fmt::format("quorvale_refused_connections_total {}", refused.load(std::memory_order_relaxed)));
  line("# HELP quorvale_timed_out_connections_total Connections closed for exceeding a time limit.");
  line("# TYPE quorvale_timed_out_connections_total counter");
  line(fmt::format("quorvale_timed_out_connections_total {}", timedOut.load(std::memory_order_relaxed)));
  line("# HELP quorvale_store_errors_total Requests that failed in the store.");
  line("# TYPE quorvale_store_errors_total counter");
  line(fmt::format("quorvale_store_errors_total {}", storeErrors));
  return out;
}

}  // namespace quorvale::server
