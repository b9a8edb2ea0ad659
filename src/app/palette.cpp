/*
 * Packs colours into ImGui's 32-bit form, holding the factors and channels it is given to 0 to 1
 * and dropping fractions.
 */
#include "app/palette.h"

#include <algorithm>

namespace quorvale::app {

ImU32 WithAlpha(ImU32 colour, float alpha) {
  // The colour's own alpha is scaled, not replaced: 225 at 0.5 becomes 112.
  const auto a =
      static_cast<ImU32>(std::clamp(alpha, 0.0F, 1.0F) * static_cast<float>((colour >> IM_COL32_A_SHIFT) & 0xFF));
  return (colour & ~IM_COL32_A_MASK) | (a << IM_COL32_A_SHIFT);
}

ImU32 ToColour(float r, float g, float b, float a) {
  return IM_COL32(
      static_cast<int>(std::clamp(r, 0.0F, 1.0F) * 255.0F), static_cast<int>(std::clamp(g, 0.0F, 1.0F) * 255.0F),
      static_cast<int>(std::clamp(b, 0.0F, 1.0F) * 255.0F), static_cast<int>(std::clamp(a, 0.0F, 1.0F) * 255.0F));
}

}  // namespace quorvale::app
