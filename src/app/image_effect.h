#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/map_draw_list.h"

struct SDL_Renderer;

namespace quorvale::app {

// The authored look laid over every picture of the map: a faint colour wash and a darkening towards the corners,
// which keep the eye on the middle of the view. Authored in content/image_effect; without it the map is drawn plain.
struct ImageEffectSettings {
  // Blended over the whole view; an alpha of 0 leaves the colours as they are.
  DrawColor tint{255, 255, 255, 0};
  // How dark the corners get (0 none, 1 black) and where the darkening starts, as a share of the way from the middle
  // to the edge.
  float vignette = 0.0F;
  float inner = 0.6F;

  bool Visible() const { return tint.a > 0 || vignette > 0.0F; }
};

inline constexpr std::string_view IMAGE_EFFECT_FILE = "content/image_effect.json";

// The settings in `text`, or none with `error` naming the member at fault.
std::optional<ImageEffectSettings> ParseImageEffect(std::string_view text, std::string* error);
// The data folder's settings; a missing or malformed file is logged and gives the plain look.
ImageEffectSettings LoadImageEffect(const std::filesystem::path& dataFolder);

// Triangles with a colour at each corner, in drawing pixels, as the renderer's geometry call takes them.
struct EffectMesh {
  std::vector<float> xy;
  std::vector<DrawColor> colors;
  std::vector<int> indices;
};

// The wash over `width` × `height`, then a ring from the clear middle out past the corners. Empty when the effect
// shows nothing.
EffectMesh BuildImageEffectMesh(const ImageEffectSettings& settings, float width, float height);
void DrawImageEffect(SDL_Renderer* renderer, const EffectMesh& mesh);

}  // namespace quorvale::app
