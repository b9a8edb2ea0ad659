#pragma once

#include <vector>

namespace quorvale::routes {

class Harvest;

// The level bars of a vehicle: bar i (1-based) stands for the level i across tiers.
class HarvestValues {
 public:
  enum class Bar { Empty, Current, Next };

  // Three tiers of five levels.
  static constexpr int DEFAULT_BAR_COUNT = 15;

  // `barCount` is how many bars the layout holds; levels beyond it have no bar.
  explicit HarvestValues(int barCount = DEFAULT_BAR_COUNT);

  // Bars up to the vehicle's level are current; with `showNextValue` the one after them is marked next.
  void Init(const Harvest& harvest, bool showNextValue);

  const std::vector<Bar>& Bars() const { return _bars; }

 private:
  std::vector<Bar> _bars;
};

}  // namespace quorvale::routes
