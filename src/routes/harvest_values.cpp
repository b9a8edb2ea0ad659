/*
 * Turns a vehicle's full level into a row of bar states, rebuilt from empty on each Init.
 */
#include "routes/harvest_values.h"

#include <algorithm>

#include "routes/harvest.h"

namespace quorvale::routes {

HarvestValues::HarvestValues(int barCount) : _bars(static_cast<std::size_t>(std::max(barCount, 0)), Bar::Empty) {}

void HarvestValues::Init(const Harvest& harvest, bool showNextValue) {
  std::fill(_bars.begin(), _bars.end(), Bar::Empty);
  const int count = static_cast<int>(_bars.size());
  const int level = harvest.FullLevel();
  for (int i = 1; i <= std::min(level, count); ++i) {
    _bars[static_cast<std::size_t>(i - 1)] = Bar::Current;
  }
  // With 15 bars, level 4 marks index 4 as next; at level 15 no bar is left.
  if (showNextValue && level >= 0 && level < count) {
    _bars[static_cast<std::size_t>(level)] = Bar::Next;
  }
}

}  // namespace quorvale::routes
