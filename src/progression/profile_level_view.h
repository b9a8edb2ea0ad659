#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shell/window.h"

namespace quorvale::economy {
class BuildController;
class InputGate;
class ResourceSelection;
}  // namespace quorvale::economy
namespace quorvale::platform {
class Localization;
}
namespace quorvale::services {
class Analytics;
class HardCurrency;
}  // namespace quorvale::services
namespace quorvale::shell {
class HideMenuUi;
}

namespace quorvale::progression {

class Profile;
struct ProfileContent;

// The window that tells the player a profile level was reached: the level, up to three bonus slots, and what the
// level unlocks in place of the third. Closing it pays the level's bonus, so a bonus is paid only once the player
// has seen it.
class ProfileLevelView final : public shell::Window {
 public:
  static constexpr std::size_t SLOT_COUNT = 3;
  // The slot that shows what the level unlocks, when it unlocks something.
  static constexpr std::size_t UNLOCKED_SLOT = 2;
  static constexpr std::string_view TERM_UNLOCKED = "Unlocked";
  static constexpr std::string_view TERM_SHORT_LEVEL = "ShortLevel";
  static constexpr std::string_view BANKS = "Banks";
  static constexpr std::string_view PLACEMENT = "levelup";

  struct Slot {
    bool shown = false;
    std::string picture;
    // The bonus's count, or the term "Unlocked".
    std::string text;
    bool unlocked = false;
  };

  struct Collaborators {
    Profile& profile;
    economy::BuildController& buildController;
    services::HardCurrency& hardCurrency;
    services::Analytics& analytics;
    economy::InputGate& input;
    economy::ResourceSelection& selection;
    // Null while the scene has no menu.
    shell::HideMenuUi* menu = nullptr;
    const platform::Localization& localization;
    const ProfileContent& content;
    // The picture of a resource by name ("Banks" included).
    std::function<std::string(std::string_view)> resourcePicture;
  };

  explicit ProfileLevelView(Collaborators collaborators);

  // Fills the window for the profile's current level, hidden until the window manager shows it.
  void Init();
  void Show() override;
  void Hide() override;
  // Its button: pays the level's bonus, gives the map back to the player and closes.
  void Close();

  bool Visible() const { return _visible; }
  bool Closed() const { return _closed; }
  int32_t Level() const { return _level; }
  const std::array<Slot, SLOT_COUNT>& Slots() const { return _slots; }
  bool TopTextVisible() const { return !_topText.empty(); }
  const std::string& TopText() const { return _topText; }

 private:
  Collaborators _c;
  int32_t _level = 0;
  std::array<Slot, SLOT_COUNT> _slots{};
  std::string _topText;
  bool _visible = false;
  bool _closed = false;
};

}  // namespace quorvale::progression
