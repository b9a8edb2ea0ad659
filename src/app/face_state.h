#pragma once

#include <string_view>

namespace quorvale::platform {
class PreferenceStore;
}

namespace quorvale::app {

// Stored preferences of the interface: its size, and the text's size within it.
inline constexpr std::string_view UI_SCALE_KEY = "UiScale";
inline constexpr std::string_view UI_TEXT_SCALE_KEY = "UiTextScale";

// What the desktop face keeps of its own between frames: the player's interface sizes. The scene's view reads it;
// only the scene's actions change it.
struct FaceState {
  // The player's stored interface and text sizes (1 when none is stored).
  float uiSetting = 1.0F;
  float textSetting = 1.0F;

  static FaceState Load(const platform::PreferenceStore& store);
};

}  // namespace quorvale::app
