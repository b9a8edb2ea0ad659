#pragma once

#include <string>
#include <vector>

#include "app/map_draw_list.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace quorvale::app {

class ArtLibrary;

// The interface layer over the map, on Dear ImGui: its style and fonts, and the map's text labels. Its wish to take the
// pointer is what the game reads as an interface element having focus.
class Hud {
 public:
  static constexpr float BASE_FONT_PIXELS = 24.0F;

  // `language` picks the glyphs the font must carry (Japanese and Korean need the CJK font).
  Hud(SDL_Window* window, SDL_Renderer* renderer, ArtLibrary& art, const std::string& language);
  ~Hud();
  Hud(const Hud&) = delete;
  Hud& operator=(const Hud&) = delete;

  void ProcessEvent(const SDL_Event& event);
  // Starts the interface's frame with the pointer the face tracks (window coordinates), so a scripted pointer and a
  // real one look the same to it. `uiScale` grows the interface with the window; `textScale` the text within it.
  void BeginFrame(float pointerX, float pointerY, bool pointerDown, float uiScale, float textScale, float pixelScale);
  bool WantsPointer() const;

  // Centred text for the loading scene.
  void Banner(const std::string& text);
  // The label items of a draw list; their positions are drawing pixels, `pixelScale` of them to a window point.
  void Labels(const std::vector<DrawItem>& items, float pixelScale);
  void Render();

  const std::string& FontFile() const { return _fontFile; }

 private:
  void LoadFonts(const std::string& language, float pixelScale);
  void ApplyStyle(float scale);

  SDL_Renderer* _renderer;
  ArtLibrary& _art;
  std::string _language;
  std::string _fontFile;
  float _fontPixelScale = 0.0F;
  float _styleScale = 0.0F;
};

// A file among `candidates` that exists, or empty.
std::string FirstExistingFile(const std::vector<std::string>& candidates);

}  // namespace quorvale::app
