#include "shell/global_resources_help.h"

#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "roads/input_controller.h"
#include "services/analytics.h"

namespace quorvale::shell {

GlobalResourcesHelp::GlobalResourcesHelp(const platform::Localization& localization, roads::InputController& input,
                                         platform::FrameLoop& frameLoop, services::Analytics& analytics)
    : _localization(localization),
      _input(input),
      _frameLoop(frameLoop),
      _analytics(analytics),
      _updater(frameLoop.AddUpdater([this](float) { Update(); })) {}

void GlobalResourcesHelp::ShowElecticity() {
  if (!_input.Enabled()) {
    return;
  }
  _text = _localization.Get(TERM_ELECTRICITY);
  _visible = true;
  ++_layoutVersion;
  _shownFrame = _frameLoop.FrameCount();
  _analytics.GlobalResourcesElectricityClick();
}

void GlobalResourcesHelp::Update() {
  // A tap takes a press and a release in a later frame, so the tap that pressed the counter ends no later than the
  // frame after the one that showed the bubble; only taps after that put it away.
  if (_visible && _frameLoop.FrameCount() > _shownFrame + 1 && _input.ClickImportant()) {
    _visible = false;
  }
}

}  // namespace quorvale::shell
