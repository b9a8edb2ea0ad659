#pragma once

#include <cstdint>

namespace quorvale::economy {
class Build;
}
namespace quorvale::routes {
class ProductionStats;
}

namespace quorvale::app {

class PaintContext;

// One building's statistics inside the ImGui window being drawn: for what vehicles took from it, brought to it and
// what its production used up, the units of the last hour and a graph of the last three hours by the minute. Kinds
// that never happened at the building are left out; a building with none says so.
void PaintBuildStats(const PaintContext& paint, const routes::ProductionStats& stats, const economy::Build& build,
                     int64_t nowSeconds);

}  // namespace quorvale::app
