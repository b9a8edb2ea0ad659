/*
 * Keeps the border pointers in step with the quest's icons. A frame updater rebuilds the pointers
 * when the icons or the pointer count change, and a signal handler adds circles to pointers made
 * during a selection. Both ask whether a resource is selected, so only one of them acts at a time.
 */
#include "game/wiring/quest_border_pointers.h"

#include <algorithm>

#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/build_resources_panel.h"
#include "platform/frame_loop.h"
#include "routes/border_resources_controller.h"
#include "routes/resource_selection_screen.h"

namespace quorvale::game {
namespace {

// Order matters: the same icons in another sequence count as a change.
bool SameIcons(const std::vector<progression::QuestBorderIcon>& a, const std::vector<progression::QuestBorderIcon>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.build == y.build && x.resource == y.resource && x.circleScale == y.circleScale;
  });
}

}  // namespace

QuestBorderPointers::QuestBorderPointers(progression::QuestsController& quests,
                                         routes::BorderResourcesController& pointers,
                                         const routes::ResourceSelectionScreen& selection,
                                         economy::BuildController& builds, platform::FrameLoop& frameLoop)
    : _quests(quests), _pointers(pointers), _selection(selection), _builds(builds) {
  _added = _pointers.onAddBorderResource.Connect([this](routes::BorderResourceView& view) {
    if (_selection.SelectedResource() == nullptr) {
      return;
    }
    const economy::Build* build = _builds.GetBuild(view.BuildName());
    if (build != nullptr && _quests.BorderIconGetsCircle(*build, view.ResourceName(), view.Input())) {
      view.SetCircleScale(progression::QuestsController::BORDER_CIRCLE_SCALE);
    }
  });
  _updater = frameLoop.AddUpdater([this](float) { Update(); });
}

void QuestBorderPointers::Update() {
  if (_selection.SelectedResource() != nullptr) {
    // The selection's pointers replace the quest's; they come back once it ends.
    _showing = false;
    return;
  }
  const std::vector<progression::QuestBorderIcon>& icons = _quests.BorderIcons();
  // If Show made 3 pointers and one was removed elsewhere, the count is 2 and all are made again.
  if (_showing && SameIcons(icons, _shown) && _pointers.Count() == _made) {
    return;
  }
  Show(icons);
}

void QuestBorderPointers::Show(const std::vector<progression::QuestBorderIcon>& icons) {
  // A copy, so that later frames compare against what was shown then.
  _shown = icons;
  _showing = true;
  _pointers.RemoveBorderResources();
  for (const progression::QuestBorderIcon& icon : icons) {
    economy::Build* build = _builds.GetBuild(icon.build);
    auto* panel =
        build != nullptr ? dynamic_cast<economy::BuildResourcesPanel*>(_builds.FindBuildView(*build)) : nullptr;
    economy::BuildResourcesItem* item = panel != nullptr ? panel->FindResourceItem(icon.resource) : nullptr;
    if (item == nullptr) {
      continue;
    }
    // With nothing selected the added-pointer handler returns early, so the circle is set here.
    _pointers.AddBorderResource(*item);
    if (routes::BorderResourceView* view = _pointers.Find(*item)) {
      view->SetCircleScale(icon.circleScale);
    }
  }
  // Counted rather than taken from the icons, since an icon without a building, panel or item
  // makes no pointer and would otherwise force a rebuild every frame.
  _made = _pointers.Count();
}

}  // namespace quorvale::game
