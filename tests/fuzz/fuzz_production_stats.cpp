// The stored statistics record comes back from the preference store, where anything may have been written. Whatever
// it holds must read without crashing or be refused leaving the statistics as they were, and what was read must
// write the same text again after a second reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "routes/production_stats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  quorvale::routes::ProductionStats stats;
  stats.RecordUnload("Stone", "Deposit", "Storage", 3, 1'800'000'000);
  const std::string before = stats.ToText();
  if (!stats.ReadText(text)) {
    if (stats.ToText() != before) {
      std::abort();
    }
    return 0;
  }
  const std::string written = stats.ToText();
  quorvale::routes::ProductionStats again;
  if (!again.ReadText(written) || again.ToText() != written) {
    std::abort();
  }
  // The sums over a record read from outside stay within what a count can hold.
  for (const auto& [name, series] : again.Builds()) {
    if (quorvale::routes::HourSum(series, quorvale::routes::ProductionStats::Kind::Produced, series.lastMinute) < 0) {
      std::abort();
    }
  }
  return 0;
}
