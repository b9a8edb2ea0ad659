#pragma once

#include "platform/runtime/pointer_state.h"

namespace quorvale::platform::testing {

// Tests move the same pointer state a window feeds.
using ScriptedInput = PointerState;

}  // namespace quorvale::platform::testing
