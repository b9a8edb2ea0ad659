#pragma once

#include <cstdint>

#include "base/signal.h"
#include "economy/build_controller_collaborators.h"
#include "shell/window.h"

namespace quorvale::progression {
class Profile;
}
namespace quorvale::shell {
class SoundManager;
class WindowManager;
}  // namespace quorvale::shell

namespace quorvale::game {

struct SceneScreens;

// The building level-up window until its own screen is built. It queues like any window and, while shown, keeps the
// menus away and the input gate shut; closing it does everything the real window's closing does for the rest of the
// game (the experience, a garage's unfinished vehicle choice, OnLevelUp, then the menus, the panels' resting display
// and input back), so that a level-up never leaves the map without its panels. The face draws its title and a close
// button.
class LevelUpWindowPlaceholder final : public economy::LevelUpWindow, public shell::Window {
 public:
  static constexpr int32_t LEVEL_UP_EXPERIENCE = 50;

  LevelUpWindowPlaceholder(SceneScreens& screens, economy::InputGate& input, progression::Profile& profile);

  void SetBuild(economy::Build* build) override { _build = build; }
  void Open() override;
  // The star over the building arrives with the real window.
  void ShowEffect(economy::Build& /*build*/, bool /*loop*/) override {}

  void Show() override;
  void Hide() override;
  // The close button: the cancel sound, then Hide.
  void Close();

  bool Active() const { return _active; }
  // The building shown, or null.
  const economy::Build* ShownBuild() const { return _build; }

  // Raised with the building whenever the window closes.
  Signal<economy::Build&> OnLevelUp;

 private:
  SceneScreens& _screens;
  economy::InputGate& _input;
  progression::Profile& _profile;
  economy::Build* _build = nullptr;
  bool _active = false;
};

}  // namespace quorvale::game
