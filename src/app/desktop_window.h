#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/hud.h"
#include "app/image_effect.h"
#include "app/input_script.h"
#include "app/map_draw_list.h"
#include "app/map_view.h"
#include "app/overview_map.h"
#include "app/scene_actions.h"
#include "app/scene_view.h"
#include "app/screen_model.h"
#include "app/ui_targets.h"
#include "platform/runtime/map_camera.h"
#include "platform/runtime/pointer_state.h"
#include "shell/widgets.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace quorvale::platform {
class FrameRunner;
class Localization;
}  // namespace quorvale::platform
namespace quorvale::game {
class GameInstaller;
}

namespace quorvale::app {

class ArtLibrary;
class MapRenderer;
class ScreensPainter;

// The desktop window: SDL window and renderer, the map drawing, the interface layer, and the pointer and camera the
// game reads, fed by the mouse, touches and an input script alike.
class DesktopWindow {
 public:
  // Nullptr (with the reason in `error`) when no window can be opened.
  static std::unique_ptr<DesktopWindow> Open(const std::filesystem::path& dataFolder,
                                             const platform::Localization& localization, std::string& error);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  platform::PointerState& pointer() { return _pointer; }
  platform::MapCamera& camera() { return _camera; }

  // Played from the start of the main scene, in its game time.
  void SetScript(InputScript script) { _script = std::move(script.events); }
  // Keeps a copy of every frame so that the last one can be written as a picture.
  void KeepFrames() { _keepFrames = true; }
  // The main scene's game, drawn from its read-only view and pressed through its actions from now on; null for the
  // loading scene.
  void ShowGame(game::GameInstaller* game);

  // Before the game's frame: window events and the script's due events, then the interface frame's start. False while
  // the window is minimised: the game does not run then, and nothing is drawn (EndFrame is not called).
  bool BeginFrame(platform::FrameRunner& frames, float deltaTime);
  // After it: the camera, the map, the interface, and the picture on the screen.
  void EndFrame(float deltaTime);
  bool Minimised() const { return _minimised; }

  // The last frame as a PNG; false (logged) when there is none or it cannot be written.
  bool SaveLastFrame(const std::filesystem::path& file) const;

  // Mean time of building the map's draw list over the frames drawn so far, in microseconds, and its last size.
  double MeanDrawListMicros() const { return _drawListFrames ? _drawListMicros / _drawListFrames : 0.0; }
  std::size_t LastDrawListSize() const { return _items.size(); }

 private:
  DesktopWindow(SDL_Window* window, SDL_Renderer* renderer, const std::filesystem::path& dataFolder,
                const platform::Localization& localization);

  void HandleEvent(const SDL_Event& event, platform::FrameRunner& frames);
  // A script drives the pointer alone: the real one would move it behind the script's back (grabbing the mouse
  // while a button is down makes the system report where the real pointer is).
  bool ScriptOwnsPointer() const { return !_script.empty(); }
  bool IgnoresPointer() const { return ScriptOwnsPointer() && !_playingScript; }
  void PlayScript(platform::FrameRunner& frames);
  // A script's input is made into the window's own events and handled like a mouse's or the system's, ImGui
  // included, so that a script proves what a player's mouse would do. `at` is in drawing pixels.
  void SendScriptEvent(SDL_Event& event, PixelPoint at, platform::FrameRunner& frames);
  void ScriptPointer(uint32_t type, PixelPoint at, platform::FrameRunner& frames);
  void ScriptWindowEvent(uint8_t windowEvent, platform::FrameRunner& frames);
  // Escape closes the topmost window, or opens the settings when none is open; F10 opens and closes the settings.
  void Escape(platform::FrameRunner& frames);
  void ToggleSettings();
  void PointerDown(PixelPoint at);
  void PointerMove(PixelPoint at);
  void PointerUp();
  void Wheel(float steps, PixelPoint at);
  void UpdateViewport();
  void UpdateLabel();
  PixelPoint FromWindow(float x, float y) const;
  // Where a pointer event happened, in drawing pixels.
  PixelPoint EventPixel(float x, float y) const;
  // None (logged) for a target the last frame did not draw.
  std::optional<PixelPoint> ScriptPixel(const ScriptPosition& position, int line) const;
  // Whether the game's drawn screens take the pointer at that drawing pixel: over a target, during a press that
  // began on one, or while a dialog or window is up.
  bool ScreensTakePointer(PixelPoint at) const;
  void CaptureFrame();
  // The overview map in the window's corner with its tap target, and the zoom-out limit of the open area.
  void LayOutOverview();
  // The map, blurred by the blur's amount: drawn small and stretched back with smoothing.
  void DrawMap(bool grey);
  // The authored image effect over the map just drawn, under the labels and the screens.
  void DrawImageEffect();

  SDL_Window* _window;
  SDL_Renderer* _renderer;
  const platform::Localization& _localization;
  std::unique_ptr<ArtLibrary> _art;
  std::unique_ptr<MapRenderer> _mapRenderer;
  // The T key's blur over the map, and the small picture it draws the map into.
  shell::BlurAnimated _blur;
  // The authored look over the map, and its triangles for the window's present size.
  ImageEffectSettings _imageEffect;
  EffectMesh _imageEffectMesh;
  int _imageEffectWidth = 0;
  int _imageEffectHeight = 0;
  SDL_Texture* _blurTarget = nullptr;
  int _blurWidth = 0;
  int _blurHeight = 0;
  std::unique_ptr<Hud> _hud;
  platform::PointerState _pointer;
  platform::MapCamera _camera;
  MapView _view;
  // The shown game's view and actions, and what the face keeps of its own; all null for the loading scene.
  std::unique_ptr<FaceState> _face;
  std::unique_ptr<SceneView> _scene;
  std::unique_ptr<GameSceneActions> _actions;
  std::vector<DrawItem> _items;
  MapDrawList _drawList;
  UiTargets _targets;
  std::unique_ptr<ScreensPainter> _painter;
  OverviewMap _overview;
  std::vector<OverviewItem> _overviewItems;
  bool _overviewShown = false;
  float _uiScale = 1.0F;

  // Drawing pixels per window point (2 on a high-density display).
  float _pixelScale = 1.0F;
  PixelPoint _pointerPixel;
  bool _pointerDown = false;
  // A press that began on the interface never drags the map.
  bool _dragMap = false;
  float _pendingDragX = 0.0F;
  float _pendingDragY = 0.0F;
  std::map<int64_t, PixelPoint> _fingers;
  float _pinchDistance = 0.0F;
  std::string _labelledBuild;

  std::vector<ScriptEvent> _script;
  std::size_t _scriptNext = 0;
  bool _playingScript = false;
  PixelPoint _scriptAt;
  bool _minimised = false;
  double _sceneTime = 0.0;
  bool _releaseNextFrame = false;
  std::optional<std::filesystem::path> _pendingShot;

  bool _keepFrames = false;
  int _frameWidth = 0;
  int _frameHeight = 0;
  std::vector<uint8_t> _frame;

  double _drawListMicros = 0.0;
  uint64_t _drawListFrames = 0;
};

}  // namespace quorvale::app
