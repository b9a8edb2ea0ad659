/*
 * Counts reported events, presses the newest alert's button and takes payments from a resource's
 * count, with no state shared between the three classes.
 */
#include "routes/route_controller_collaborators.h"

#include <algorithm>

#include "base/log.h"
#include "economy/global_resource.h"

namespace quorvale::routes {

int RecordingRouteAnalytics::Count(std::string_view event) const {
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [event](const Event& reported) { return reported.name == event; }));
}

bool RecordingRouteAlerts::Press() {
  if (open.empty()) {
    return false;
  }
  // The alert is moved out before its callback runs, so a callback that shows another alert can
  // change `open` freely.
  Alert alert = std::move(open.back());
  open.pop_back();
  if (alert.onButton) {
    alert.onButton();
  }
  return true;
}

bool BanksHardCurrency::RemoveBanks(int32_t count) {
  if (count < 0 || _banks.Count() < count) {
    log::Info("Not enough Banks: {} asked, {} held", count, _banks.Count());
    return false;
  }
  if (count > 0) {
    _banks.SetCount(_banks.Count() - count);
  }
  return true;
}

}  // namespace quorvale::routes
