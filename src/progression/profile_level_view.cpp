#include "progression/profile_level_view.h"

#include "common/fill.h"
#include "economy/build_controller.h"
#include "platform/localization.h"
#include "progression/profile.h"
#include "progression/profile_content.h"
#include "services/analytics.h"
#include "services/hard_currency.h"
#include "shell/hide_menu_ui.h"

namespace quorvale::progression {

ProfileLevelView::ProfileLevelView(Collaborators collaborators) : _c(std::move(collaborators)) {}

void ProfileLevelView::Init() {
  _visible = false;
  _topText.clear();
  _level = _c.profile.Level();
  _slots = {};
  const ProfileLevel entry = _c.profile.GetProfileLevel(_level);
  for (std::size_t i = 0; i < entry.Bonus.size() && i < SLOT_COUNT; ++i) {
    const ProfileBonus& bonus = entry.Bonus[i];
    _slots[i] = {true, _c.resourcePicture ? _c.resourcePicture(bonus.Name) : std::string(), std::to_string(bonus.Count),
                 false};
  }
  // What the level unlocks is worth more to show than a third bonus.
  const std::string unlocked = _c.localization.Get(TERM_UNLOCKED);
  if (auto picture = _c.content.bonusLevelSprites.find(_level); picture != _c.content.bonusLevelSprites.end()) {
    _slots[UNLOCKED_SLOT] = {true, picture->second, unlocked, true};
  } else if (entry.ExplorationLabLevel > 0) {
    _slots[UNLOCKED_SLOT] = {true, _c.content.explorationLabSprite, unlocked, true};
    _topText =
        common::Fill(_c.localization.Get(TERM_SHORT_LEVEL), "{level}", std::to_string(entry.ExplorationLabLevel));
  }
}

void ProfileLevelView::Show() {
  _visible = true;
  // The map waits behind the window: no taps reach it, its panels and the menu stay away until the window closes.
  _c.input.SetEnabled(false);
  _c.selection.HideAllResources();
  if (_c.menu != nullptr) {
    _c.menu->Activate(false);
    _c.menu->SetIgnoreClick(true);
  }
}

void ProfileLevelView::Close() {
  // A window still waiting its turn has no button to press.
  if (_closed || !_visible) {
    return;
  }
  _closed = true;
  for (const ProfileBonus& bonus : _c.profile.GetProfileLevel(_level).Bonus) {
    if (bonus.Name == BANKS) {
      _c.analytics.GetHard(PLACEMENT, std::nullopt, _level, bonus.Count, _c.hardCurrency.Banks());
    }
    _c.buildController.AddBonus(bonus.Name, bonus.Count);
  }
  if (_c.menu != nullptr) {
    _c.menu->Disactivate();
  }
  _c.selection.SelectDefaultResources();
  _c.input.SetEnabled(true);
  Hide();
  _c.profile.onLevelUpped.Emit(_level);
}

void ProfileLevelView::Hide() {
  // Only the shown window may step out of the queue: the manager closes whichever window it shows.
  if (!_visible) {
    return;
  }
  _visible = false;
  shell::Window::Hide();
}

}  // namespace quorvale::progression
