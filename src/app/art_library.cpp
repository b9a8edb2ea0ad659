/*
 * Hands out textures by content path and caches them until Clear. Get tries the picture file
 * first, then a picture drawn in code for names it recognises, and last a shared placeholder;
 * GetGrey starts from that result and caches a desaturated copy. Routines that draw into a texture
 * redirect the renderer's target and put the previous one back. The library owns the textures, so
 * pointers handed out are dead after Clear, and the renderer must outlive the library.
 */
#include "app/art_library.h"

#include <fstream>
#include <iterator>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "app/road_art.h"
#include "app/shape_painter.h"
#include "app/terrain_art.h"
#include "base/log.h"

namespace quorvale::app {

namespace {

// Pictures larger than this are refused rather than decoded: nothing the game ships comes near it.
constexpr std::uintmax_t MAX_PICTURE_BYTES = 8U << 20U;

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the ending.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// How one road level looks. `width` is a share of the tile's size, and `centreLine` selects dashes
// instead of seams or ruts.
struct RoadStyle {
  DrawColor edge, surface, mark;
  float width;
  bool centreLine;
};

// Levels other than 1 and 2 all get the top style.
RoadStyle StyleOf(int level) {
  switch (level) {
    case 1:
      return {{150, 112, 72, 255}, {206, 170, 118, 255}, {226, 196, 150, 255}, 0.30F, false};
    case 2:
      return {{86, 90, 98, 255}, {134, 138, 146, 255}, {232, 232, 226, 255}, 0.34F, false};
    default:
      return {{46, 50, 58, 255}, {76, 80, 90, 255}, {250, 206, 70, 255}, 0.36F, true};
  }
}

PixelPoint Scale(PicturePoint point, float size) {
  return {point.x * size, point.y * size};
}

// Draws a road tile from its centre outwards, one arm for each linked side. Lengths are shares of
// `size`, so the picture keeps its proportions at any resolution.
void PaintRoad(ShapePainter& painter, const RoadImageName& name, float size) {
  const RoadStyle style = StyleOf(name.level);
  const PixelPoint centre{size * 0.5F, size * 0.5F};
  const float width = style.width * size;
  // Added on both sides of the road: at size 100 a dirt road is 30 wide and its edge pass 37.
  const float border = size * 0.035F;
  // Each arm runs a little past the edge so that neighbouring tiles meet without a seam.
  auto armEnd = [&](int side) {
    // The stretch is measured from the tile's centre: an end at x = 1.0 moves to 0.5 + 0.5 * 1.06
    // = 1.03.
    const PicturePoint end = RoadArmEnd(side);
    return Scale({0.5F + (end.x - 0.5F) * 1.06F, 0.5F + (end.y - 0.5F) * 1.06F}, size);
  };
  // The edge colour of all arms goes down before any surface; drawn arm by arm, the outline of one
  // would cut across the surface of another where they meet.
  for (const bool edgePass : {true, false}) {
    const float w = edgePass ? width + 2.0F * border : width;
    const DrawColor color = edgePass ? style.edge : style.surface;
    for (int side = 0; side < 6; ++side) {
      if (name.links[side]) {
        painter.Line(centre, armEnd(side), w, color);
      }
    }
    // Rounds off the joint between the arms. A road without links still shows as this disc.
    painter.Disc(centre, w * 0.5F, color, 24);
  }
  // Marks: dashes along the middle of the top level, pale ruts on the dirt, seams across the paved middle level.
  for (int side = 0; side < 6; ++side) {
    if (!name.links[side]) {
      continue;
    }
    const PixelPoint end = armEnd(side);
    const float dx = end.x - centre.x;
    const float dy = end.y - centre.y;
    auto along = [&](float t) { return PixelPoint{centre.x + dx * t, centre.y + dy * t}; };
    if (style.centreLine) {
      // The alternate picture shifts the dashes, so a long straight road does not strobe.
      const float phase = name.tie ? 0.25F : 0.0F;
      // t runs from 0 at the centre to 1 at the arm's end. Without the shift the dashes cover 0.2
      // to 0.45 and 0.7 to 0.95; with it the first starts at 0.45.
      for (float t = 0.2F + phase; t < 0.95F; t += 0.5F) {
        painter.Line(along(t), along(std::min(t + 0.25F, 1.0F)), size * 0.035F, style.mark);
      }
    } else if (name.level >= 2) {
      const float length = std::sqrt(dx * dx + dy * dy);
      // (-dy, dx) divided by the length is a unit vector across the arm. Going 0.45 of the width
      // each way makes a seam 90% as wide as the road, so it stays clear of the outline.
      const float nx = -dy / length * width * 0.45F;
      const float ny = dx / length * width * 0.45F;
      // One seam at 0.6, or two at 0.35 and 0.85 in the alternate picture.
      for (float t = name.tie ? 0.35F : 0.6F; t < 0.95F; t += 0.5F) {
        const PixelPoint at = along(t);
        painter.Line({at.x + nx, at.y + ny}, {at.x - nx, at.y - ny}, size * 0.02F, style.edge);
      }
    } else {
      const float length = std::sqrt(dx * dx + dy * dy);
      const float nx = -dy / length * width * 0.22F;
      const float ny = dx / length * width * 0.22F;
      // The two ruts run parallel to the arm, 0.22 of the road's width to either side of its
      // middle.
      for (const float s : {1.0F, -1.0F}) {
        painter.Line({centre.x + s * nx, centre.y + s * ny}, {end.x + s * nx, end.y + s * ny}, size * 0.025F,
                     style.mark);
      }
    }
  }
}

// The second, smaller hexagon leaves the first visible as a darker rim.
void PaintPlot(ShapePainter& painter, float size) {
  const PixelPoint centre{size * 0.5F, size * 0.5F};
  painter.Hex(centre, size * 0.98F, size * 0.98F, {168, 150, 118, 255});
  painter.Hex(centre, size * 0.86F, size * 0.86F, {196, 180, 146, 255});
}

void PaintMarker(ShapePainter& painter, float size) {
  const PixelPoint centre{size * 0.5F, size * 0.5F};
  painter.Hex(centre, size * 0.96F, size * 0.96F, {255, 255, 255, 230});
  painter.Hex(centre, size * 0.74F, size * 0.74F, {255, 255, 255, 60});
}

void PaintPlaceholder(ShapePainter& painter, float size) {
  const PixelPoint square[] = {
      {size * 0.1F, size * 0.1F}, {size * 0.9F, size * 0.1F}, {size * 0.9F, size * 0.9F}, {size * 0.1F, size * 0.9F}};
  painter.Polygon(square, 4, {90, 60, 110, 255});
  const PixelPoint inner[] = {{size * 0.16F, size * 0.16F},
                              {size * 0.84F, size * 0.16F},
                              {size * 0.84F, size * 0.84F},
                              {size * 0.16F, size * 0.84F}};
  painter.Polygon(inner, 4, {214, 96, 178, 255});
  painter.Line({size * 0.3F, size * 0.3F}, {size * 0.7F, size * 0.7F}, size * 0.08F, {255, 255, 255, 255});
  painter.Line({size * 0.7F, size * 0.3F}, {size * 0.3F, size * 0.7F}, size * 0.08F, {255, 255, 255, 255});
}

}  // namespace

ArtLibrary::ArtLibrary(SDL_Renderer* renderer, std::filesystem::path dataFolder)
    : _renderer(renderer), _dataFolder(std::move(dataFolder)) {}

ArtLibrary::~ArtLibrary() {
  Clear();
}

// The placeholder may stand under many paths, so the loop skips it and it is destroyed once, at
// the end. A null grey marks a copy that could not be made.
void ArtLibrary::Clear() {
  for (auto& [path, texture] : _textures) {
    if (texture != _placeholder) {
      SDL_DestroyTexture(texture);
    }
  }
  _textures.clear();
  for (auto& [path, texture] : _greys) {
    if (texture != nullptr) {
      SDL_DestroyTexture(texture);
    }
  }
  _greys.clear();
  if (_placeholder != nullptr) {
    SDL_DestroyTexture(_placeholder);
    _placeholder = nullptr;
  }
}

// Failures are cached too: a missing picture is searched for and warned about once, then answered
// from the map. An empty path gets the placeholder without a warning. The result is null only when
// the placeholder itself could not be created.
SDL_Texture* ArtLibrary::Get(std::string_view path) {
  if (const auto it = _textures.find(path); it != _textures.end()) {
    return it->second;
  }
  std::string key(path);
  SDL_Texture* texture = path.empty() ? nullptr : Load(key);
  if (texture == nullptr && !path.empty()) {
    texture = Generate(key);
  }
  if (texture == nullptr) {
    if (!path.empty()) {
      log::Warn("Missing picture \"{}\": drawing a placeholder", key);
    }
    texture = Placeholder();
  }
  _textures.emplace(std::move(key), texture);
  return texture;
}

// A failed copy stays in the map as null, so it is not tried again on the next drawing; the
// coloured picture stands in for it.
SDL_Texture* ArtLibrary::GetGrey(std::string_view path) {
  SDL_Texture* colour = Get(path);
  auto it = _greys.find(path);
  if (it == _greys.end()) {
    it = _greys.emplace(std::string(path), Desaturate(colour)).first;
  }
  return it->second != nullptr ? it->second : colour;
}

// Returns a new texture that the caller owns, or null when any step before the upload fails. The
// source keeps its pixels, but its tint and alpha are left at full and its blend mode at BLEND.
SDL_Texture* ArtLibrary::Desaturate(SDL_Texture* colour) {
  int width = 0;
  int height = 0;
  if (colour == nullptr || SDL_QueryTexture(colour, nullptr, nullptr, &width, &height) != 0 || width <= 0 ||
      height <= 0) {
    return nullptr;
  }
  // Loaded and drawn pictures alike are copied into a drawing target and read back: the renderer keeps no copy of
  // a loaded picture's pixels.
  SDL_Texture* target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (target == nullptr) {
    return nullptr;
  }
  // Four bytes a pixel; widening before the multiplication keeps the product out of int range
  // limits.
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
  SDL_SetRenderTarget(_renderer, target);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
  SDL_RenderClear(_renderer);
  // Copied as they are, alpha included, with no tint left over from the last drawing.
  SDL_SetTextureBlendMode(colour, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(colour, 255, 255, 255);
  SDL_SetTextureAlphaMod(colour, 255);
  SDL_RenderCopy(_renderer, colour, nullptr, nullptr);
  SDL_SetTextureBlendMode(colour, SDL_BLENDMODE_BLEND);
  // Reads from the current target, so it must come before the previous target is restored.
  const bool read = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), width * 4) == 0;
  SDL_SetRenderTarget(_renderer, previous);
  SDL_DestroyTexture(target);
  if (!read) {
    return nullptr;
  }
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    // ABGR8888 is R, G, B, A in memory order; the light of each by its weight to the eye.
    const auto light = static_cast<uint8_t>((pixels[i] * 77U + pixels[i + 1] * 150U + pixels[i + 2] * 29U) >> 8U);
    // The weights 77, 150 and 29 add up to 256, so white stays 255 and the result fits a byte;
    // pure red becomes 255 * 77 / 256 = 76. Alpha at i + 3 is left alone.
    pixels[i] = light;
    pixels[i + 1] = light;
    pixels[i + 2] = light;
  }
  SDL_Texture* grey = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (grey == nullptr) {
    return nullptr;
  }
  SDL_UpdateTexture(grey, nullptr, pixels.data(), width * 4);
  SDL_SetTextureBlendMode(grey, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(grey, SDL_ScaleModeLinear);
  return grey;
}

// Needs a non-empty path, since it looks at the first character; Get makes sure of that. Any ".."
// is refused, even inside a file name such as "a..b.png".
SDL_Texture* ArtLibrary::Load(const std::string& path) {
  // Content paths stay inside the data folder.
  if (path.find("..") != std::string::npos || path.front() == '/') {
    return nullptr;
  }
  const std::filesystem::path file = _dataFolder / path;
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(file, ec);
  // No warning here: a file that is not there may still be a picture that Generate can draw.
  if (ec || bytes == 0 || bytes > MAX_PICTURE_BYTES) {
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The stream reads straight from `data` without copying it, so the buffer has to live until
  // decoding is over. The size limit keeps the length within int.
  SDL_RWops* stream = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  if (stream == nullptr) {
    return nullptr;
  }
  // An SVG is rasterised to fit the given box, other formats keep their own size. The 0 leaves the
  // stream open, so the close below is the only one.
  SDL_Surface* surface =
      EndsWith(path, ".svg") ? IMG_LoadSizedSVG_RW(stream, SVG_SIZE, SVG_SIZE) : IMG_Load_RW(stream, 0);
  SDL_RWclose(stream);
  if (surface == nullptr) {
    log::Warn("Picture \"{}\" cannot be read: {}", path, IMG_GetError());
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
  SDL_FreeSurface(surface);
  if (texture != nullptr) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return texture;
}

// Recognises a picture by its path alone. A name that parses as a road is not tried as terrain,
// and both win over the plain substring tests for plots and markers. Null means the path is none
// of these or the texture could not be created.
SDL_Texture* ArtLibrary::Generate(const std::string& path) {
  const auto road = ParseRoadImageName(path);
  const auto terrain = road ? std::nullopt : economy::ParseTerrainTileImage(path);
  const bool plot = path.find("obstacle") != std::string::npos;
  const bool marker = path.find("highlight_marker") != std::string::npos;
  if (!road && !terrain && !plot && !marker) {
    return nullptr;
  }
  SDL_Texture* texture =
      SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, TILE_SIZE, TILE_SIZE);
  if (texture == nullptr) {
    return nullptr;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
  SDL_SetRenderTarget(_renderer, texture);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  // The content of a new target texture is undefined, so it is cleared to full transparency; what
  // the shapes do not cover stays see-through.
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
  SDL_RenderClear(_renderer);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  ShapePainter painter(_renderer);
  const auto size = static_cast<float>(TILE_SIZE);
  if (road) {
    PaintRoad(painter, *road, size);
  } else if (terrain) {
    PaintTerrain(painter, *terrain, size);
  } else if (plot) {
    PaintPlot(painter, size);
  } else {
    PaintMarker(painter, size);
  }
  // Flushed while the texture is still the target, so shapes the painter may be holding back land
  // here and not in the previous target.
  painter.Flush();
  SDL_SetRenderTarget(_renderer, previous);
  return texture;
}

// Made on first use and shared by all paths that need it. When creation fails the member stays
// null, and the next call tries again.
SDL_Texture* ArtLibrary::Placeholder() {
  if (_placeholder != nullptr) {
    return _placeholder;
  }
  _placeholder = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, TILE_SIZE, TILE_SIZE);
  if (_placeholder == nullptr) {
    return nullptr;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
  SDL_SetRenderTarget(_renderer, _placeholder);
  SDL_SetTextureBlendMode(_placeholder, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
  SDL_RenderClear(_renderer);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  ShapePainter painter(_renderer);
  PaintPlaceholder(painter, static_cast<float>(TILE_SIZE));
  painter.Flush();
  SDL_SetRenderTarget(_renderer, previous);
  return _placeholder;
}

}  // namespace quorvale::app
