#pragma once

#include "roads/road_editing_collaborators.h"

namespace quorvale::testing {

// The territory overlays as a test sets them: open unless told otherwise.
class RecordingTerritoryGate final : public roads::TerritoryGate {
 public:
  bool IsOpen() const override { return open; }

  bool open = true;
};

}  // namespace quorvale::testing
