#pragma once

#include <imgui.h>

namespace quorvale::app {

// The colours of the game's screens. Every state a colour tells also has a shape of its own (see icons.h), for the
// players who cannot tell the colours apart.
inline const ImU32 PANEL_BG = IM_COL32(24, 58, 74, 225);
inline const ImU32 PANEL_INK = IM_COL32(24, 58, 74, 255);
inline const ImU32 FRAME_BG = IM_COL32(255, 255, 255, 46);
inline const ImU32 STORAGE_BG = IM_COL32(120, 88, 44, 150);
inline const ImU32 TITLE_BG = IM_COL32(244, 140, 52, 240);
inline const ImU32 ROW_BG = IM_COL32(255, 255, 255, 44);
inline const ImU32 TOAST_BG = IM_COL32(20, 30, 38, 235);
inline const ImU32 WHITE = IM_COL32(255, 255, 255, 255);
inline const ImU32 SHADOW = IM_COL32(0, 0, 0, 90);
inline const ImU32 YELLOW = IM_COL32(255, 206, 64, 255);
inline const ImU32 ORANGE = IM_COL32(244, 140, 52, 255);
inline const ImU32 GREEN = IM_COL32(86, 196, 92, 255);
inline const ImU32 RED = IM_COL32(214, 72, 64, 255);
inline const ImU32 BLUE = IM_COL32(62, 170, 196, 255);
inline const ImU32 GREY = IM_COL32(120, 128, 134, 255);

// ImGui's own widgets in the same colours.
inline const ImVec4 BUTTON_BLUE{0.24F, 0.67F, 0.77F, 1.0F};
inline const ImVec4 BUTTON_GREY{0.47F, 0.5F, 0.53F, 1.0F};
inline const ImVec4 SWITCH_ON{0.34F, 0.77F, 0.36F, 1.0F};
inline const ImVec4 HELP_BG{1.0F, 0.97F, 0.86F, 0.97F};
inline const ImVec4 HELP_INK{0.1F, 0.2F, 0.26F, 1.0F};

// The widths of the centred windows, in interface points before the interface's scale.
inline constexpr float ALERT_WIDTH = 560.0F;
inline constexpr float SETTINGS_WIDTH = 620.0F;
inline constexpr float LEVEL_UP_WIDTH = 520.0F;
inline constexpr float SHOP_NOTICE_WIDTH = 520.0F;
inline constexpr float VEHICLE_LIST_WIDTH = 560.0F;
// The menu's round buttons.
inline constexpr float MENU_BUTTON_SIZE = 64.0F;

inline ImVec2 V(float x, float y) {
  return {x, y};
}

// The colour with its alpha scaled by `alpha` (0 to 1).
ImU32 WithAlpha(ImU32 colour, float alpha);
// A view-model's colour, each channel 0 to 1.
ImU32 ToColour(float r, float g, float b, float a);

}  // namespace quorvale::app
