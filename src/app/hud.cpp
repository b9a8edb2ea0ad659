/*
 * Draws the interface and the map's text labels with Dear ImGui on SDL2's 2D renderer. The
 * constructor makes the ImGui context that the other methods work on, so one Hud is meant to live
 * at a time. In a frame, events go in first, BeginFrame refreshes fonts and style if a scale has
 * moved and opens the ImGui frame, Labels and Banner add to its draw lists, and Render closes the
 * frame and puts it on the renderer. Fonts and style wait for the first BeginFrame, because only
 * then are the scales known.
 */
#include "app/hud.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include "app/art_library.h"
#include "base/log.h"

namespace quorvale::app {

namespace {

// Fonts are baked this much larger than they are first drawn, so a window grown to twice the size stays crisp.
constexpr float FONT_OVERSAMPLE = 1.5F;

// In order of preference: the first file that exists is used, so bold faces are listed ahead of
// the regular one.
const std::vector<std::string> LATIN_FONTS = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
};
const std::vector<std::string> CJK_FONTS = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
};

// Latin with its first extension (German, French...), Cyrillic, general punctuation, the euro and the numero sign.
const ImWchar LATIN_CYRILLIC_RANGES[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0400, 0x052F, 0x2000,
                                         0x206F, 0x20AC, 0x20AC, 0x2116, 0x2116, 0};

// Takes channels from 0 to 255 but alpha from 0 to 1, so Rgb(255, 255, 255, 0.12F) is a faint
// white.
ImVec4 Rgb(int r, int g, int b, float a = 1.0F) {
  return {static_cast<float>(r) / 255.0F, static_cast<float>(g) / 255.0F, static_cast<float>(b) / 255.0F, a};
}

}  // namespace

std::string FirstExistingFile(const std::vector<std::string>& candidates) {
  for (const std::string& file : candidates) {
    // The overload with an error code returns false for a path that cannot be examined, where the
    // other one would throw, so the search just goes on to the next candidate.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      return file;
    }
  }
  return {};
}

Hud::Hud(SDL_Window* window, SDL_Renderer* renderer, ArtLibrary& art, const std::string& language)
    : _renderer(renderer), _art(art), _language(language) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // The player's layout is the game's own; nothing to remember between runs.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Both backends keep their state in the current ImGui context, so they start after it is created
  // and are shut down, in reverse order, before it is destroyed.
  ImGui_ImplSDL2_InitForSDLRenderer(window);
  ImGui_ImplSDLRenderer_Init(renderer);
}

Hud::~Hud() {
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

// Rebuilds the whole font atlas for one pixel scale. It must run outside an ImGui frame, since the
// atlas is in use between NewFrame and Render; BeginFrame calls it before opening one. At
// pixelScale 1 the glyphs are baked at 24 * 1.5 = 36 pixels.
void Hud::LoadFonts(const std::string& language, float pixelScale) {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  const float pixels = BASE_FONT_PIXELS * pixelScale * FONT_OVERSAMPLE;
  _fontFile = FirstExistingFile(LATIN_FONTS);
  ImFont* font = nullptr;
  if (!_fontFile.empty()) {
    font = io.Fonts->AddFontFromFileTTF(_fontFile.c_str(), pixels, nullptr, LATIN_CYRILLIC_RANGES);
  }
  // The font is null both when no candidate exists and when the file found could not be loaded.
  // Clearing _fontFile afterwards keeps FontFile() from naming a font that is not in use.
  if (font == nullptr) {
    log::Warn("No DejaVu font found (install fonts-dejavu-core); the interface uses the built-in font");
    ImFontConfig config;
    config.SizePixels = std::round(13.0F * pixelScale * FONT_OVERSAMPLE);
    io.Fonts->AddFontDefault(&config);
    _fontFile.clear();
  }
  const bool japanese = language == "Japanese";
  const bool korean = language == "Korean";
  if (japanese || korean) {
    const std::string cjk = FirstExistingFile(CJK_FONTS);
    if (cjk.empty()) {
      log::Warn("No Noto CJK font found (install fonts-noto-cjk); {} texts may show as boxes", language);
    } else {
      ImFontConfig merge;
      // Merging adds the glyphs to the font added just before, so the Latin font has to come first
      // and stays the default one.
      merge.MergeMode = true;
      merge.OversampleH = 1;
      io.Fonts->AddFontFromFileTTF(cjk.c_str(), pixels, &merge,
                                   japanese ? io.Fonts->GetGlyphRangesJapanese() : io.Fonts->GetGlyphRangesKorean());
    }
  }
  io.Fonts->Build();
  // The renderer's texture is a copy of the atlas, so it is replaced together with it; the old one
  // would no longer match the new glyph positions.
  ImGui_ImplSDLRenderer_DestroyFontsTexture();
  ImGui_ImplSDLRenderer_CreateFontsTexture();
  _fontPixelScale = pixelScale;
}

void Hud::ApplyStyle(float scale) {
  // Starts from a fresh style each time because ScaleAllSizes multiplies what it finds: scaling
  // the live style by 1.5 and later by 2 would leave it at 3.
  ImGuiStyle style;
  ImGui::StyleColorsDark(&style);
  style.WindowRounding = 16.0F;
  style.ChildRounding = 14.0F;
  style.FrameRounding = 12.0F;
  style.PopupRounding = 12.0F;
  style.GrabRounding = 12.0F;
  style.ScrollbarRounding = 12.0F;
  style.WindowBorderSize = 0.0F;
  style.FrameBorderSize = 0.0F;
  style.WindowPadding = {14.0F, 8.0F};
  style.FramePadding = {14.0F, 8.0F};
  style.ItemSpacing = {14.0F, 8.0F};
  ImVec4* colors = style.Colors;
  colors[ImGuiCol_WindowBg] = Rgb(24, 58, 74, 0.88F);
  colors[ImGuiCol_ChildBg] = Rgb(255, 255, 255, 0.12F);
  colors[ImGuiCol_Text] = Rgb(255, 255, 255);
  colors[ImGuiCol_Button] = Rgb(244, 140, 52);
  colors[ImGuiCol_ButtonHovered] = Rgb(255, 166, 82);
  colors[ImGuiCol_ButtonActive] = Rgb(222, 112, 30);
  colors[ImGuiCol_FrameBg] = Rgb(255, 255, 255, 0.16F);
  colors[ImGuiCol_Header] = Rgb(62, 170, 196);
  colors[ImGuiCol_HeaderHovered] = Rgb(84, 190, 214);
  colors[ImGuiCol_TitleBgActive] = Rgb(34, 110, 138);
  style.ScaleAllSizes(scale);
  ImGui::GetStyle() = style;
  _styleScale = scale;
}

void Hud::ProcessEvent(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
}

void Hud::BeginFrame(float pointerX, float pointerY, bool pointerDown, float uiScale, float textScale,
                     float pixelScale) {
  // Both remembered scales start at 0, so the first frame loads the fonts and the style. Later
  // ones are compared with the scale last applied, not with the previous frame's, so a slow resize
  // still adds up to a refresh.
  if (std::abs(pixelScale - _fontPixelScale) > 0.01F) {
    LoadFonts(_language, pixelScale);
  }
  if (std::abs(uiScale - _styleScale) > 0.02F) {
    ApplyStyle(uiScale);
  }
  // The backends fill in the display size and framebuffer scale here, so the override below must
  // come after them and before ImGui::NewFrame.
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The backend measures a GL drawable; with the 2D renderer the output size is what counts.
  io.DisplayFramebufferScale = {pixelScale, pixelScale};
  io.MousePos = {pointerX, pointerY};
  io.MouseDown[0] = pointerDown;
  io.FontGlobalScale = uiScale * textScale / FONT_OVERSAMPLE;
  ImGui::NewFrame();
}

bool Hud::WantsPointer() const {
  // ImGui works this out in NewFrame from its own windows. Banner and Labels write straight to
  // draw lists, so they never make it true.
  return ImGui::GetIO().WantCaptureMouse;
}

void Hud::Banner(const std::string& text) {
  // The foreground list is drawn above ImGui's windows. For a text 200 wide in an 800 wide
  // viewport, the text starts at 300 and its box runs from 276 to 524.
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const ImVec2 size = ImGui::CalcTextSize(text.c_str());
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 at{viewport->Size.x * 0.5F - size.x * 0.5F, viewport->Size.y * 0.5F - size.y * 0.5F};
  draw->AddRectFilled({at.x - 24, at.y - 14}, {at.x + size.x + 24, at.y + size.y + 14},
                      ImGui::GetColorU32(Rgb(24, 58, 74, 0.88F)), 16.0F);
  draw->AddText(at, IM_COL32_WHITE, text.c_str());
}

void Hud::Labels(const std::vector<DrawItem>& items, float pixelScale) {
  // The background list lies under ImGui's windows, so an open panel covers the labels.
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  ImFont* font = ImGui::GetFont();
  for (const DrawItem& item : items) {
    if (item.kind != DrawItem::Kind::Label || item.text.empty()) {
      continue;
    }
    // Label sizes arrive in drawing pixels and ImGui works in window points. A height of 20 pixels
    // at pixelScale 2 would be 10 points, and is raised to 12 to stay readable.
    const float height = std::max(item.size.y / pixelScale, 12.0F);
    const ImVec2 size = font->CalcTextSizeA(height, 10000.0F, 0.0F, item.text.c_str());
    // The item's position is the middle of the text's top edge, so only x is shifted by half the
    // width.
    const ImVec2 at{item.at.x / pixelScale - size.x * 0.5F, item.at.y / pixelScale};
    const float pad = height * 0.35F;
    draw->AddRectFilled({at.x - pad, at.y - pad * 0.5F}, {at.x + size.x + pad, at.y + size.y + pad * 0.5F},
                        IM_COL32(24, 58, 74, 220), height * 0.5F);
    draw->AddText(font, height, at, IM_COL32(item.color.r, item.color.g, item.color.b, item.color.a),
                  item.text.c_str());
  }
}

void Hud::Render() {
  // Ends the ImGui frame, so anything meant for this picture must be added before. The result goes
  // over what the renderer has already drawn.
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace quorvale::app
