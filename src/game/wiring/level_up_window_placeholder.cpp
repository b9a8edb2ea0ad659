#include "game/wiring/level_up_window_placeholder.h"

#include "economy/garage_build.h"
#include "economy/level_build.h"
#include "game/wiring/scene_screens.h"
#include "progression/profile.h"
#include "shell/hide_menu_ui.h"
#include "shell/sound_manager.h"
#include "shell/window_manager.h"

namespace quorvale::game {

LevelUpWindowPlaceholder::LevelUpWindowPlaceholder(SceneScreens& screens, economy::InputGate& input,
                                                   progression::Profile& profile)
    : _screens(screens), _input(input), _profile(profile) {}

void LevelUpWindowPlaceholder::Open() {
  if (!_screens.windows.HasWindow(*this)) {
    _screens.windows.Open(*this);
  }
}

void LevelUpWindowPlaceholder::Show() {
  if (_build == nullptr) {
    // Nothing to show: step aside at once so that the queue moves on.
    shell::Window::Hide();
    return;
  }
  _active = true;
  _input.SetEnabled(false);
  if (_screens.hideMenu != nullptr) {
    _screens.hideMenu->Activate(false);
  }
  // Reported as the window shows, as the real one does: a garage asking for a vehicle type opens the vehicle choice
  // instead of telling a level-up (its choosing page comes with the real window).
  auto* garage = dynamic_cast<economy::GarageBuild*>(_build);
  if (garage != nullptr && garage->IsHarvestQuest()) {
    _screens.services.analytics.HarvestSelectOpen();
  } else if (const auto* levelled = dynamic_cast<const economy::LevelBuild*>(_build); levelled != nullptr) {
    _screens.services.analytics.BuildLevelUp(levelled->Name(), levelled->Level());
  }
}

void LevelUpWindowPlaceholder::Close() {
  _screens.sounds.Play(services::SoundId::Cancel);
  Hide();
}

void LevelUpWindowPlaceholder::Hide() {
  if (!_active) {
    return;
  }
  _active = false;
  economy::Build* build = _build;
  auto* garage = dynamic_cast<economy::GarageBuild*>(build);
  if (garage != nullptr && garage->IsHarvestQuest() && garage->Level() >= 1) {
    // The window closed before a vehicle was chosen: the garage asks again at its next level-up tap.
    if (garage->NeedLevelUp()) {
      garage->SetIsHarvestQuest(false);
      garage->SetNeedLevelUp(true);
    }
  } else {
    _profile.SetExperience(_profile.Experience() + LEVEL_UP_EXPERIENCE);
  }
  if (build != nullptr) {
    OnLevelUp.Emit(*build);
  }
  if (_screens.hideMenu != nullptr) {
    _screens.hideMenu->Disactivate();
  }
  _screens.selection.SelectDefaultResources();
  _input.SetEnabled(true);
  shell::Window::Hide();
}

}  // namespace quorvale::game
