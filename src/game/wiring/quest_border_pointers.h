#pragma once

#include <vector>

#include "base/signal.h"
#include "progression/quests_controller.h"

namespace quorvale::economy {
class BuildController;
}
namespace quorvale::platform {
class FrameLoop;
}
namespace quorvale::routes {
class BorderResourcesController;
class ResourceSelectionScreen;
}  // namespace quorvale::routes

namespace quorvale::game {

// The quests' part of the border pointers: while no resource is selected the pointers lead to what the quest
// building still needs, each with its circle; while one is, a pointer the selection adds gets a circle when the quest
// guides to it.
class QuestBorderPointers {
 public:
  QuestBorderPointers(progression::QuestsController& quests, routes::BorderResourcesController& pointers,
                      const routes::ResourceSelectionScreen& selection, economy::BuildController& builds,
                      platform::FrameLoop& frameLoop);
  QuestBorderPointers(const QuestBorderPointers&) = delete;
  QuestBorderPointers& operator=(const QuestBorderPointers&) = delete;

  // The frame's check; the frame updater calls it.
  void Update();

 private:
  void Show(const std::vector<progression::QuestBorderIcon>& icons);

  progression::QuestsController& _quests;
  routes::BorderResourcesController& _pointers;
  const routes::ResourceSelectionScreen& _selection;
  economy::BuildController& _builds;
  std::vector<progression::QuestBorderIcon> _shown;
  // How many pointers the icons made: fewer now means something else removed them.
  int _made = 0;
  bool _showing = false;
  Connection _added;
  Connection _updater;
};

}  // namespace quorvale::game
