/*
 * Draws a building's production history as up to three small histograms, for produced, delivered
 * and consumed units, each under a line with its hourly figure. A local table ties each kind to
 * its caption and colour, and one loop turns its rows into text and graph. The figures are read
 * from the statistics on each call, and nothing is kept between calls.
 */
#include "app/stats_painter.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/paint_context.h"
#include "economy/build.h"
#include "routes/production_stats.h"

namespace quorvale::app {

namespace {

using Kind = routes::ProductionStats::Kind;

struct Line {
  Kind kind;
  const char* term;
  const char* fallback;
  ImU32 colour;
};

std::string PerHour(const PaintContext& paint, int32_t units) {
  std::string text = paint.Text("Stats/PerHour", "{0} per hour");
  // Only the first "{0}" is replaced: 12 units give "12 per hour". A translation without the
  // placeholder is shown as it is.
  if (const auto at = text.find("{0}"); at != std::string::npos) {
    text.replace(at, 3, std::to_string(units));
  }
  return text;
}

}  // namespace

void PaintBuildStats(const PaintContext& paint, const routes::ProductionStats& stats, const economy::Build& build,
                     int64_t nowSeconds) {
  const std::array<Line, 3> lines{Line{Kind::Produced, "Stats/Produced", "Produced", GREEN},
                                  Line{Kind::Delivered, "Stats/Delivered", "Delivered", BLUE},
                                  Line{Kind::Consumed, "Stats/Consumed", "Consumed", ORANGE}};
  const float width = ImGui::GetContentRegionAvail().x;
  const float height = ImGui::GetTextLineHeight() * 3.0F;
  bool any = false;
  // The histogram ids come from the terms and repeat for each building; the building's name on the
  // id stack keeps them apart.
  ImGui::PushID(build.Name().c_str());
  for (const Line& line : lines) {
    const std::vector<float> history =
        stats.BuildHistory(build.Name(), line.kind, nowSeconds, routes::ProductionStats::HISTORY_MINUTES);
    // all_of is also true for an empty history, so the max_element below has at least one value to
    // point at.
    if (std::all_of(history.begin(), history.end(), [](float units) { return units == 0.0F; })) {
      continue;
    }
    if (!any) {
      ImGui::TextDisabled("%s", paint.Text("Stats/LastHours", "Last three hours, per minute").c_str());
    }
    any = true;
    const int32_t hour = stats.BuildPerHour(build.Name(), line.kind, nowSeconds);
    const std::string label = paint.Text(line.term, line.fallback) + ": " + PerHour(paint, hour);
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(line.colour), "%s", label.c_str());
    // Each graph is scaled to its own peak, so bar heights cannot be compared between kinds.
    const float top = *std::max_element(history.begin(), history.end());
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, line.colour);
    const std::string id = std::string("##") + line.term;
    ImGui::PlotHistogram(id.c_str(), history.data(), static_cast<int>(history.size()), 0, nullptr, 0.0F, top,
                         V(width, height));
    ImGui::PopStyleColor();
  }
  if (!any) {
    ImGui::TextDisabled("%s", PerHour(paint, 0).c_str());
  }
  ImGui::PopID();
}

}  // namespace quorvale::app
