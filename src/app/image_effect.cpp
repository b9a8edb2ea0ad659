/*
 * Reads an optional colour effect from a JSON file and draws it over the map as a flat tint and a
 * darkening towards the edges. Loading turns the text into checked settings; building turns the
 * settings and the view's size into a triangle mesh; drawing hands that mesh to SDL. The mesh
 * holds positions for one size of view, so it has to be built again when the size changes. Tint
 * and darkening share one mesh and one draw call, the tint first.
 */
#include "app/image_effect.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"

namespace quorvale::app {

namespace {

// The cast in DrawImageEffect relies on this, and on the channels having the same order in both
// types.
static_assert(sizeof(DrawColor) == sizeof(SDL_Color), "the renderer reads the mesh's colours as SDL_Color");

// Enough segments that the ring's edge never shows as corners on a large window.
constexpr int RING_SEGMENTS = 48;
// The ring's outside runs past the view's corners, which lie at √2 of the half-size on a circle through the edges'
// middles.
constexpr float OUTER = 1.5F;

// Returns false so that a reader can report and leave in one statement. A caller that passes no
// error string just loses the message.
bool Fail(std::string* error, std::string message) {
  if (error != nullptr) {
    *error = std::move(message);
  }
  return false;
}

// A missing key is no error: the settings keep their default. The tint is stored after all four
// parts have passed, so a bad one leaves it as it was.
bool ReadTint(const json::Json& root, ImageEffectSettings& settings, std::string* error) {
  if (!root.contains("tint")) {
    return true;
  }
  const json::Json& tint = root["tint"];
  if (!tint.is_array() || tint.size() != 4) {
    return Fail(error, "\"tint\" must be four integers 0 to 255 (red, green, blue, alpha)");
  }
  uint8_t parts[4] = {};
  for (std::size_t i = 0; i < 4; ++i) {
    // The range is checked on the wide integer, before narrowing: 256 would otherwise wrap to 0
    // and -1 to 255.
    if (!tint[i].is_number_integer() || tint[i].get<int64_t>() < 0 || tint[i].get<int64_t>() > 255) {
      return Fail(error, "\"tint\" must be four integers 0 to 255 (red, green, blue, alpha)");
    }
    parts[i] = static_cast<uint8_t>(tint[i].get<int64_t>());
  }
  settings.tint = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

// The whole object may be missing, but once present it needs both numbers. The inner edge must
// stay below OUTER, or the ring would have no width.
bool ReadVignette(const json::Json& root, ImageEffectSettings& settings, std::string* error) {
  if (!root.contains("vignette")) {
    return true;
  }
  const json::Json& vignette = root["vignette"];
  if (!vignette.is_object()) {
    return Fail(error, "\"vignette\" must be an object with \"strength\" and \"inner\"");
  }
  const auto strength = json::GetNumber(vignette, "strength");
  const auto inner = json::GetNumber(vignette, "inner");
  if (!strength || *strength < 0.0 || *strength > 1.0) {
    return Fail(error, "\"vignette\".\"strength\" must be a number from 0 to 1");
  }
  if (!inner || *inner < 0.0 || *inner >= OUTER) {
    return Fail(error, "\"vignette\".\"inner\" must be a number from 0 to below 1.5");
  }
  settings.vignette = static_cast<float>(*strength);
  settings.inner = static_cast<float>(*inner);
  return true;
}

// Keeps the arrays in step: two floats in xy for each colour, as the strides in DrawImageEffect
// expect.
void AddVertex(EffectMesh& mesh, float x, float y, DrawColor color) {
  mesh.xy.push_back(x);
  mesh.xy.push_back(y);
  mesh.colors.push_back(color);
}

}  // namespace

std::optional<ImageEffectSettings> ParseImageEffect(std::string_view text, std::string* error) {
  auto root = json::Parse(text, IMAGE_EFFECT_FILE);
  if (!root || !root->is_object()) {
    Fail(error, "not a JSON object");
    return std::nullopt;
  }
  ImageEffectSettings settings;
  // Stops at the first failure, so the error names that one. A bad vignette also discards a tint
  // already read: the file counts as a whole or not at all.
  if (!ReadTint(*root, settings, error) || !ReadVignette(*root, settings, error)) {
    return std::nullopt;
  }
  return settings;
}

// Never fails: a file that can't be opened is noted and a malformed one warned about, and both
// give the default settings.
ImageEffectSettings LoadImageEffect(const std::filesystem::path& dataFolder) {
  std::ifstream in(dataFolder / IMAGE_EFFECT_FILE, std::ios::binary);
  if (!in) {
    log::Info("No {}: the map is drawn without its image effect", IMAGE_EFFECT_FILE);
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  if (auto settings = ParseImageEffect(text.str(), &error)) {
    return *settings;
  }
  log::Warn("{}: {}; the map is drawn without its image effect", IMAGE_EFFECT_FILE, error);
  return {};
}

EffectMesh BuildImageEffectMesh(const ImageEffectSettings& settings, float width, float height) {
  EffectMesh mesh;
  // Nothing to show or a view without area gives an empty mesh, which DrawImageEffect skips.
  if (!settings.Visible() || width <= 0.0F || height <= 0.0F) {
    return mesh;
  }
  if (settings.tint.a > 0) {
    AddVertex(mesh, 0.0F, 0.0F, settings.tint);
    AddVertex(mesh, width, 0.0F, settings.tint);
    AddVertex(mesh, width, height, settings.tint);
    AddVertex(mesh, 0.0F, height, settings.tint);
    mesh.indices.insert(mesh.indices.end(), {0, 1, 2, 0, 2, 3});
  }
  if (settings.vignette > 0.0F) {
    const float cx = width * 0.5F;
    const float cy = height * 0.5F;
    const DrawColor clear{0, 0, 0, 0};
    // A strength of 0.5 gives 127.5, rounded to an alpha of 128.
    const DrawColor dark{0, 0, 0, static_cast<uint8_t>(std::lround(settings.vignette * 255.0F))};
    // The ring's indices count from here: 4 after a tint, 0 without one.
    const int first = static_cast<int>(mesh.colors.size());
    for (int i = 0; i < RING_SEGMENTS; ++i) {
      const float angle = 2.0F * std::numbers::pi_v<float> * static_cast<float>(i) / RING_SEGMENTS;
      // Scaling by the half-sizes makes an ellipse that touches the middles of the view's edges at
      // 1. Within the inner edge there are no triangles; from there the alpha rises to full at
      // OUTER. With an inner edge of 0.5, the middle of a side gets half the strength.
      const float ux = std::cos(angle) * cx;
      const float uy = std::sin(angle) * cy;
      AddVertex(mesh, cx + ux * settings.inner, cy + uy * settings.inner, clear);
      AddVertex(mesh, cx + ux * OUTER, cy + uy * OUTER, dark);
    }
    for (int i = 0; i < RING_SEGMENTS; ++i) {
      const int in = first + 2 * i;
      const int out = in + 1;
      // Inner vertices alternate with outer ones, and the modulo closes the ring: with a first
      // index of 4, the last segment joins 98 and 99 to 4 and 5.
      const int nextIn = first + 2 * ((i + 1) % RING_SEGMENTS);
      const int nextOut = nextIn + 1;
      mesh.indices.insert(mesh.indices.end(), {in, out, nextOut, in, nextOut, nextIn});
    }
  }
  return mesh;
}

void DrawImageEffect(SDL_Renderer* renderer, const EffectMesh& mesh) {
  if (mesh.indices.empty()) {
    return;
  }
  // Without a texture SDL uses the renderer's own blend mode, and the alphas need blending to have
  // any effect. The mode stays set afterwards.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometryRaw(renderer, nullptr, mesh.xy.data(), 2 * sizeof(float),
                        reinterpret_cast<const SDL_Color*>(mesh.colors.data()), sizeof(DrawColor), nullptr, 0,
                        static_cast<int>(mesh.colors.size()), mesh.indices.data(),
                        static_cast<int>(mesh.indices.size()), sizeof(int));
}

}  // namespace quorvale::app
