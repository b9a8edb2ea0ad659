/*
 * Carries one frame from input to picture around the game's own frame. BeginFrame handles SDL's
 * events and the script's due entries through the same HandleEvent, which updates the pointer, the
 * camera and the game's actions; EndFrame then applies the drag, builds the draw list, paints map,
 * effect and screens, and presents. Positions pass between window points (mouse events, targets,
 * the overview), drawing pixels (`_pointerPixel`, the view) and the map's world, with
 * `_pixelScale` linking the first two. The targets filled while one frame is drawn are what the
 * next frame's input is tested against. ShowGame replaces the scene and what depends on it, and
 * the scene pointer is null while no game is shown.
 */
#include "app/desktop_window.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>

#include <SDL.h>
#include <SDL_image.h>

#include "app/art_library.h"
#include "app/build_hit_test.h"
#include "app/hud.h"
#include "app/map_renderer.h"
#include "app/screen_painters.h"
#include "app/screens_painter.h"
#include "base/log.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/map_content.h"
#include "game/wiring/game_installer.h"
#include "game/wiring/scene_screens.h"
#include "platform/localization.h"
#include "platform/runtime/frame_runner.h"
#include "platform/tile_map.h"
#include "roads/road_editing.h"
#include "routes/route_controller.h"

namespace quorvale::app {

namespace {

// Window points, not pixels: on a high-density display the renderer's output is larger than this.
constexpr int DEFAULT_WIDTH = 1280;
constexpr int DEFAULT_HEIGHT = 720;
// One wheel step zooms by this factor.
constexpr float WHEEL_ZOOM = 1.12F;
// The interface's size at the reference window.
constexpr float INTERFACE_BASE_SCALE = 1.25F;

}  // namespace

// The steps that decide whether a window exists run here, before the constructor, so an object
// that exists owns a live window and renderer, which its destructor can release without asking.
std::unique_ptr<DesktopWindow> DesktopWindow::Open(const std::filesystem::path& dataFolder,
                                                   const platform::Localization& localization, std::string& error) {
  // "0" keeps high density on; together with the ALLOW_HIGHDPI flag below, the output may then
  // have more pixels than the window has points, which UpdateViewport measures.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  // One finger drives the pointer through the mouse events SDL makes of it; a second one pinches.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  // Otherwise a mouse press would also arrive as a finger and be entered in `_fingers`, where it
  // could pass for half of a pinch.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start the window (") + SDL_GetError() + "); try --headless";
    return nullptr;
  }
  IMG_Init(IMG_INIT_PNG);
  SDL_Window* window = SDL_CreateWindow("Quorvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, DEFAULT_WIDTH,
                                        DEFAULT_HEIGHT, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = nullptr;
  if (window != nullptr) {
    renderer = SDL_CreateRenderer(window, -1,
                                  SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
      // Falls back to software drawing where no accelerated renderer can be had. Render targets
      // are still asked for, because the blur in DrawMap draws into a texture.
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
  }
  if (window == nullptr || renderer == nullptr) {
    // Read before the cleanup below, whose own SDL calls could replace the message.
    error = std::string("cannot open the game window: ") + SDL_GetError();
    if (window != nullptr) {
      SDL_DestroyWindow(window);
    }
    IMG_Quit();
    SDL_Quit();
    return nullptr;
  }
  // Zeroed first, so that a failed query leaves the name null and the log says "unknown".
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  log::Info("Window open with the {} renderer", info.name != nullptr ? info.name : "unknown");
  // The constructor is private, which std::make_unique cannot reach, hence the plain new.
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(window, renderer, dataFolder, localization));
}

// Members are initialised in the order the class declares them: `_art` must stay declared before
// the map renderer and the interface layer that are handed it, and `_camera` before `_view`.
DesktopWindow::DesktopWindow(SDL_Window* window, SDL_Renderer* renderer, const std::filesystem::path& dataFolder,
                             const platform::Localization& localization)
    : _window(window),
      _renderer(renderer),
      _localization(localization),
      _art(std::make_unique<ArtLibrary>(renderer, dataFolder)),
      _mapRenderer(std::make_unique<MapRenderer>(renderer, *_art)),
      _hud(std::make_unique<Hud>(window, renderer, *_art, localization.CurrentLanguage())),
      _view(_camera) {
  _imageEffect = LoadImageEffect(dataFolder);
  // The first BeginFrame handles events before it measures the window, so the scale and viewport
  // must already hold real values.
  UpdateViewport();
}

// Releases by hand, in reverse order of use: first what draws with the art, then the art and the
// blur texture, then the renderer they belong to, then the window. Left to the members' own
// destructors, these would go only after this body, when the renderer and SDL are already gone.
DesktopWindow::~DesktopWindow() {
  _painter.reset();
  _hud.reset();
  _mapRenderer.reset();
  _art.reset();
  if (_blurTarget != nullptr) {
    SDL_DestroyTexture(_blurTarget);
  }
  SDL_DestroyRenderer(_renderer);
  SDL_DestroyWindow(_window);
  IMG_Quit();
  SDL_Quit();
}

void DesktopWindow::ShowGame(game::GameInstaller* game) {
  // The clock and the script's position go back together, so a game shown anew plays its script
  // from the first entry.
  _sceneTime = 0.0;
  _scriptNext = 0;
  // The targets' actions and the painter hold on to the game's screens.
  _targets.Clear();
  _painter.reset();
  _actions.reset();
  _scene.reset();
  _face.reset();
  // Without a game everything reset above stays null. An emptied script also makes
  // IgnoresPointer() false, which gives the pointer back to the real mouse.
  if (game == nullptr) {
    // A script plays in the scene it was written for: the scenes started again for a game continued on another
    // device play on without it.
    _script.clear();
    return;
  }
  // Made first, because the scene view and the actions are both given a reference to it; the
  // resets above run the other way round for the same reason.
  _face = std::make_unique<FaceState>(FaceState::Load(game->screens().platform.store));
  _scene = std::make_unique<SceneView>(*game, *_face);
  _actions = std::make_unique<GameSceneActions>(*game, *_face);
  _painter = std::make_unique<ScreensPainter>(*_art, _localization);
  // The camera opens on the colony's heart; the game pans from there.
  const economy::BuildController& builds = _scene->Builds();
  const economy::Build* centre = builds.GetBuild(economy::BuildController::NAME_CENTRAL_CONTROL);
  // Without that building the first one in the list serves; with no buildings at all the camera
  // stays where it is.
  if (centre == nullptr && !builds.Builds().empty()) {
    centre = builds.Builds().front().get();
  }
  if (centre != nullptr) {
    _view.JumpTo(centre->PositionWorld().x, centre->PositionWorld().y + 1.0F);
  }
}

PixelPoint DesktopWindow::FromWindow(float x, float y) const {
  // At a scale of 2, the window point (100, 50) is the drawing pixel (200, 100).
  return {x * _pixelScale, y * _pixelScale};
}

PixelPoint DesktopWindow::EventPixel(float x, float y) const {
  // A script's event carries whole window points; the script meant the exact pixel.
  return _playingScript ? _scriptAt : FromWindow(x, y);
}

void DesktopWindow::UpdateViewport() {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(_renderer, &outputWidth, &outputHeight);
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
  // Taken from the width alone and used for both axes: 2560 output pixels over 1280 points give 2.
  // A width of zero falls back to 1, so the scale is never a division by zero.
  _pixelScale = windowWidth > 0 ? static_cast<float>(outputWidth) / static_cast<float>(windowWidth) : 1.0F;
  _view.SetViewport(static_cast<float>(outputWidth), static_cast<float>(outputHeight));
}

// Events and script entries are handled with the scale and viewport of the frame before; both are
// measured again only after them, so a resize just received counts for the layout below.
bool DesktopWindow::BeginFrame(platform::FrameRunner& frames, float deltaTime) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    HandleEvent(event, frames);
  }
  if (_scene != nullptr) {
    // The script's clock is the player's: it runs on while the window is minimised, or nothing could restore it.
    _sceneTime += deltaTime;
    PlayScript(frames);
  }
  // Asked after the events and the script, so a minimise or restore from either takes effect in
  // this same frame.
  if (_minimised) {
    return false;
  }
  UpdateViewport();
  // The interface is laid out in window points, so a viewport of 2560 pixels at a scale of 2
  // counts as 1280 here.
  const float windowHeight = _view.ViewportHeight() / _pixelScale;
  const float windowWidth = _view.ViewportWidth() / _pixelScale;
  // The interface grows with the window, as a phone's does with its screen, times the player's own setting.
  _uiScale = INTERFACE_BASE_SCALE * InterfaceScale(windowWidth, windowHeight, _face ? _face->uiSetting : 1.0F);
  const float textScale = _face ? _face->textSetting : 1.0F;
  _hud->BeginFrame(_pointerPixel.x / _pixelScale, _pointerPixel.y / _pixelScale, _pointerDown, _uiScale, textScale,
                   _pixelScale);
  // Settled before the game's frame, which can then tell a press on the interface from one on the
  // map. The targets asked are those the last EndFrame laid out.
  _pointer.interfaceFocus = _hud->WantsPointer() || ScreensTakePointer(_pointerPixel);
  _pointer.MoveTo(_view.PixelToScreen(_pointerPixel));
  return true;
}

void DesktopWindow::Escape(platform::FrameRunner& frames) {
  if (_scene == nullptr || _actions == nullptr) {
    // Nothing to close before the main scene: Escape leaves, as the window's close button does.
    frames.RequestQuit();
    return;
  }
  if (!ScreensPainter::CloseTopmost(*_scene, *_actions)) {
    // With nothing open, the settings, whose Quit button is the way out.
    _actions->TapSettingsButton();
  }
}

void DesktopWindow::ToggleSettings() {
  if (_scene == nullptr || _actions == nullptr) {
    return;
  }
  if (_scene->OpenSettings() != nullptr) {
    _actions->CloseSettings();
  } else {
    // The settings (the interface's size among them) also before the menu shows their button.
    _actions->TapSettingsButton();
  }
}

// Fills in the fields that belong to the event's type; wheel and window events arrive complete and
// pass through the default case. The position is rounded to whole points, as SDL's events carry
// it, while the exact pixel travels beside it in `_scriptAt`.
void DesktopWindow::SendScriptEvent(SDL_Event& event, PixelPoint at, platform::FrameRunner& frames) {
  const PixelPoint point{at.x / _pixelScale, at.y / _pixelScale};
  switch (event.type) {
    case SDL_MOUSEMOTION:
      event.motion.x = static_cast<int32_t>(std::lround(point.x));
      event.motion.y = static_cast<int32_t>(std::lround(point.y));
      // ScriptPointer sends a zeroed event, so the held button has to be added for a drag to look
      // like one.
      event.motion.state = _pointerDown ? SDL_BUTTON_LMASK : 0;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = event.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.clicks = 1;
      event.button.x = static_cast<int32_t>(std::lround(point.x));
      event.button.y = static_cast<int32_t>(std::lround(point.y));
      break;
    default:
      break;
  }
  event.common.timestamp = SDL_GetTicks();
  // Both members matter only during the call: the flag lets the event past IgnoresPointer() and
  // makes EventPixel() answer with this pixel. Left set, it would let the real mouse in while a
  // script runs.
  _scriptAt = at;
  _playingScript = true;
  HandleEvent(event, frames);
  _playingScript = false;
}

void DesktopWindow::ScriptPointer(uint32_t type, PixelPoint at, platform::FrameRunner& frames) {
  SDL_Event event{};
  event.type = type;
  SendScriptEvent(event, at, frames);
}

void DesktopWindow::ScriptWindowEvent(uint8_t windowEvent, platform::FrameRunner& frames) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = windowEvent;
  event.window.windowID = SDL_GetWindowID(_window);
  // A window event has no position of its own; the pointer's present one only fills the parameter.
  SendScriptEvent(event, _pointerPixel, frames);
}

// Takes real and scripted events alike. The interface layer is handed each event first, and the
// pointer branches then drop mouse, wheel and finger input that did not come from a running
// script.
void DesktopWindow::HandleEvent(const SDL_Event& event, platform::FrameRunner& frames) {
  _hud->ProcessEvent(event);
  switch (event.type) {
    case SDL_QUIT:
      frames.RequestQuit();
      break;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_AC_BACK) {
        // A phone's back key leaves the game.
        frames.RequestQuit();
      } else if (event.key.keysym.sym == SDLK_ESCAPE) {
        Escape(frames);
      } else if (event.key.keysym.sym == SDLK_F10) {
        ToggleSettings();
      } else if (event.key.keysym.sym == SDLK_r && _actions != nullptr) {
        // Road mode from the keyboard, also before the exploration lab brings its button.
        _actions->TapRoadButton();
      } else if (event.key.keysym.sym == SDLK_z && (event.key.keysym.mod & KMOD_CTRL) != 0 && _actions != nullptr) {
        _actions->TapRoadUndo();
      } else if (event.key.keysym.sym == SDLK_t) {
        _blur.Toggle();
      } else if (event.key.keysym.sym == SDLK_F8 && _actions != nullptr) {
        // The map author's placement tool.
        _actions->TogglePlacementTool();
      }
      break;
    case SDL_WINDOWEVENT:
      // Keyboard focus moving to another window is no background on a desktop: the game plays on in view, and
      // crediting the time "away" would pay again for what it just played. Minimising is the background.
      if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !_minimised) {
        // The flag lets each change count once: a repeated minimise, or maximising a window that
        // is already in view, raises nothing.
        _minimised = true;
        log::Info("Window minimised: the game stops until it is restored");
        frames.RaiseAppEvent(platform::AppEvent::Paused);
      } else if ((event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_MAXIMIZED) &&
                 _minimised) {
        _minimised = false;
        log::Info("Window restored: the time away is caught up");
        frames.RaiseAppEvent(platform::AppEvent::Resumed);
        // SDL's focus events raise no app event here, so a restore sends this one itself, after
        // Resumed.
        frames.RaiseAppEvent(platform::AppEvent::FocusGained);
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      frames.RaiseAppEvent(platform::AppEvent::Paused);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      frames.RaiseAppEvent(platform::AppEvent::Resumed);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // Drawn pictures live in textures the renderer has just lost; they are drawn again on demand.
      _art->Clear();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && !IgnoresPointer()) {
        PointerDown(EventPixel(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && !IgnoresPointer()) {
        // The release position is first handled as a move: this adds the last stretch to the drag,
        // and PointerUp reads `_pointerPixel` to decide where the target is released.
        PointerMove(EventPixel(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        PointerUp();
      }
      break;
    case SDL_MOUSEMOTION:
      if (IgnoresPointer()) {
        break;
      }
      PointerMove(EventPixel(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_MOUSEWHEEL: {
      if (IgnoresPointer()) {
        break;
      }
      int x = 0;
      int y = 0;
      // The position is asked of SDL rather than read from the event. For a scripted wheel it does
      // not count, as EventPixel() returns the script's own pixel.
      SDL_GetMouseState(&x, &y);
      Wheel(event.wheel.preciseY, EventPixel(static_cast<float>(x), static_cast<float>(y)));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (IgnoresPointer()) {
        break;
      }
      // SDL gives finger positions as fractions of the window, so 0.5 across a viewport of 2560
      // pixels is 1280, already in drawing pixels and not to be scaled again.
      const PixelPoint at{event.tfinger.x * _view.ViewportWidth(), event.tfinger.y * _view.ViewportHeight()};
      if (event.type == SDL_FINGERUP) {
        _fingers.erase(event.tfinger.fingerId);
      } else {
        _fingers[event.tfinger.fingerId] = at;
      }
      // The first event with two fingers down only records their distance; later ones zoom by the
      // ratio to the one before, so going from 200 to 220 pixels apart zooms by 1.1. Which finger
      // comes first in the map changes neither distance nor middle.
      if (_fingers.size() == 2) {
        const PixelPoint a = _fingers.begin()->second;
        const PixelPoint b = std::next(_fingers.begin())->second;
        const float distance = std::hypot(a.x - b.x, a.y - b.y);
        // Two fingers zoom around their middle; the map does not also drag under them.
        if (_pinchDistance > 0.0F && distance > 0.0F && _scene != nullptr) {
          _view.Zoom(distance / _pinchDistance, {(a.x + b.x) * 0.5F, (a.y + b.y) * 0.5F});
        }
        _pinchDistance = distance;
        // Stays off until the next press, so the finger left down after a pinch does not start to
        // pan.
        _dragMap = false;
      } else {
        // Forgetting the distance keeps the next pinch from being measured against this one, which
        // would make the zoom jump.
        _pinchDistance = 0.0F;
      }
      break;
    }
    default:
      break;
  }
}

bool DesktopWindow::ScreensTakePointer(PixelPoint at) const {
  if (_painter == nullptr) {
    return false;
  }
  return _painter->Modal() || _targets.Pressing() || _targets.Covers(at.x / _pixelScale, at.y / _pixelScale);
}

void DesktopWindow::PointerDown(PixelPoint at) {
  // The next PointerMove measures its drag from here, so a touch landing far from the last pointer
  // position does not throw the map across.
  _pointerPixel = at;
  _pointerDown = true;
  if (_painter != nullptr) {
    const float x = at.x / _pixelScale;
    const float y = at.y / _pixelScale;
    // The ImGui windows lie over the panels and buttons drawn under them.
    const auto& overlays = _painter->Overlays();
    const bool underWindow = _painter->Modal() || std::any_of(overlays.begin(), overlays.end(),
                                                              [x, y](const UiRect& r) { return r.Contains(x, y); });
    if (!underWindow) {
      _targets.Press(x, y);
    }
  }
  // The interface's wish is the last frame's, for the pointer where it is now: good enough for a press.
  _dragMap = !_hud->WantsPointer() && !ScreensTakePointer(at) && _fingers.size() < 2;
  // Pressed whether or not the interface took it; `interfaceFocus`, set in BeginFrame, is what
  // marks the pointer as the interface's.
  _pointer.Press(_view.PixelToScreen(at));
}

void DesktopWindow::PointerMove(PixelPoint at) {
  if (_pointerDown && _dragMap) {
    // Summed, because several moves can arrive in one frame: 3 and then 5 pixels make 8 for
    // EndFrame. The difference has to be taken before `_pointerPixel` is overwritten below.
    _pendingDragX += at.x - _pointerPixel.x;
    _pendingDragY += at.y - _pointerPixel.y;
  }
  _pointerPixel = at;
  _pointer.MoveTo(_view.PixelToScreen(at));
}

// Ends the press but leaves the summed drag alone, so movement from the same frame is still
// applied by EndFrame.
void DesktopWindow::PointerUp() {
  if (_targets.Pressing()) {
    _targets.Release(_pointerPixel.x / _pixelScale, _pointerPixel.y / _pixelScale);
  }
  _pointerDown = false;
  _dragMap = false;
  _pointer.Release();
}

void DesktopWindow::Wheel(float steps, PixelPoint at) {
  if (_scene == nullptr || _hud->WantsPointer() || steps == 0.0F) {
    return;
  }
  // A power makes steps multiply and opposite steps cancel: two steps zoom by 1.2544 and one step
  // back by about 0.893. Fractions of a step from a smooth wheel work the same way.
  _view.Zoom(std::pow(WHEEL_ZOOM, steps), at);
}

// Resolves a script position at the moment its entry plays, against the present camera and the
// last drawn screens, and answers in drawing pixels whatever the space it was written in.
std::optional<PixelPoint> DesktopWindow::ScriptPixel(const ScriptPosition& position, int line) const {
  switch (position.space) {
    case ScriptPosition::Space::Map:
      return _view.WorldToPixel(position.x, position.y);
    case ScriptPosition::Space::Cell: {
      if (_scene == nullptr) {
        return std::nullopt;
      }
      // The casts drop any fraction, so 3.7 names cell 3.
      const platform::MapPoint centre =
          _scene->TileMap().CellToWorld({static_cast<int>(position.x), static_cast<int>(position.y), 0});
      const PixelPoint at = _view.WorldToPixel(centre.x, centre.y);
      if (at.x < 0.0F || at.y < 0.0F || at.x >= _view.ViewportWidth() || at.y >= _view.ViewportHeight()) {
        // Still played: the game reads the pointer wherever it is, but the script most likely meant the cell in view.
        log::Warn("Input script line {}: cell {} {} is outside the window", line, position.x, position.y);
      }
      return at;
    }
    case ScriptPosition::Space::Target: {
      const std::optional<UiRect> rect = _targets.Find(position.target);
      if (!rect) {
        log::Warn("Input script line {}: \"{}\" is not on the screen", line, position.target);
        return std::nullopt;
      }
      return FromWindow(rect->CentreX(), rect->CentreY());
    }
    case ScriptPosition::Space::Overview: {
      if (!_overviewShown) {
        log::Warn("Input script line {}: the overview map is not on the screen", line);
        return std::nullopt;
      }
      // The overview lies in window points, like the targets, so its answer still needs the pixel
      // scale.
      const PixelPoint at = _overview.WorldToPoint(position.x, position.y);
      return FromWindow(at.x, at.y);
    }
    case ScriptPosition::Space::Screen:
      break;
  }
  // Plain screen positions are window points: at a scale of 2, 640 360 becomes pixel (1280, 720).
  return FromWindow(position.x, position.y);
}

// Plays entries in list order for as long as they are due, so the list must be sorted by time: an
// early entry behind a later one would wait for it. Several can play in one frame, but a tap ends
// the frame's share. Of two taps due at 1.0, the first presses in one frame, and the next frame
// releases it and then presses the second.
void DesktopWindow::PlayScript(platform::FrameRunner& frames) {
  using Kind = ScriptEvent::Kind;
  // A tap's release comes one frame after its press, so the game sees a press, then a short release.
  if (_releaseNextFrame) {
    _releaseNextFrame = false;
    ScriptPointer(SDL_MOUSEBUTTONUP, _pointerPixel, frames);
  }
  while (_scriptNext < _script.size() && _script[_scriptNext].time <= _sceneTime) {
    // Moved on before the entry is handled, so that the early return after a tap does not play it
    // again.
    const ScriptEvent& event = _script[_scriptNext++];
    switch (event.kind) {
      case Kind::Tap: {
        // Tap, Press and Drag take the position without asking, so entries of these kinds must
        // carry one; for Release and Wheel it is optional.
        const auto at = ScriptPixel(*event.position, event.line);
        if (!at) {
          // Leaves the switch, not the loop: no press was sent, so none is owed a release, and the
          // next due entry plays at once.
          break;
        }
        // The move goes first, as with a real mouse, so the interface layer knows where the
        // pointer is before the button goes down.
        ScriptPointer(SDL_MOUSEMOTION, *at, frames);
        ScriptPointer(SDL_MOUSEBUTTONDOWN, *at, frames);
        _releaseNextFrame = true;
        // The rest of the script waits for the release.
        return;
      }
      case Kind::Press:
        if (const auto at = ScriptPixel(*event.position, event.line)) {
          ScriptPointer(SDL_MOUSEMOTION, *at, frames);
          ScriptPointer(SDL_MOUSEBUTTONDOWN, *at, frames);
        }
        break;
      case Kind::Drag:
        if (const auto at = ScriptPixel(*event.position, event.line)) {
          ScriptPointer(SDL_MOUSEMOTION, *at, frames);
        }
        break;
      case Kind::Release:
        if (event.position) {
          if (const auto at = ScriptPixel(*event.position, event.line)) {
            ScriptPointer(SDL_MOUSEMOTION, *at, frames);
          }
        }
        // Uses the pointer's pixel, which the move above has just updated. If the position could
        // not be resolved the button still comes up, where the pointer already is, and no press is
        // left hanging.
        ScriptPointer(SDL_MOUSEBUTTONUP, _pointerPixel, frames);
        break;
      case Kind::Wheel: {
        if (event.position) {
          if (const auto at = ScriptPixel(*event.position, event.line)) {
            ScriptPointer(SDL_MOUSEMOTION, *at, frames);
          }
        }
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        wheel.wheel.preciseY = event.wheel;
        // Whole steps only, so 0.5 becomes 0 here; Wheel() is fed from `preciseY` and still gets
        // the half step.
        wheel.wheel.y = static_cast<int32_t>(event.wheel);
        SendScriptEvent(wheel, _pointerPixel, frames);
        break;
      }
      case Kind::Screenshot:
        // Only noted here, since this frame is not drawn yet; EndFrame writes it. There is one
        // slot, so a second screenshot due in the same frame replaces the first.
        _pendingShot = event.file;
        break;
      case Kind::Key: {
        const SDL_Keycode key = SDL_GetKeyFromName(event.key.c_str());
        if (key == SDLK_UNKNOWN) {
          log::Warn("Input script line {}: no key is named \"{}\"", event.line, event.key);
          break;
        }
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = key;
        press.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        // A key has no position, so it skips SendScriptEvent. The modifiers stay zero, so a
        // scripted Z does not reach the undo branch, which wants Ctrl. Press and release fall in
        // the same frame.
        HandleEvent(press, frames);
        press.type = SDL_KEYUP;
        press.key.state = SDL_RELEASED;
        HandleEvent(press, frames);
        break;
      }
      case Kind::FocusLost:
        // This reaches the interface layer through ProcessEvent; HandleEvent raises no app event
        // for a change of focus.
        ScriptWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, frames);
        break;
      case Kind::FocusGained:
        ScriptWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, frames);
        break;
      case Kind::Minimize:
        ScriptWindowEvent(SDL_WINDOWEVENT_MINIMIZED, frames);
        break;
      case Kind::Restore:
        ScriptWindowEvent(SDL_WINDOWEVENT_RESTORED, frames);
        break;
      case Kind::Quit:
        frames.RequestQuit();
        break;
    }
  }
}

void DesktopWindow::UpdateLabel() {
  // A tap on a building opens its name label; any other tap on the map closes it.
  if (_scene == nullptr || !_scene->MapTapped() || _pointer.InterfaceHasFocus()) {
    return;
  }
  float x = 0.0F;
  float y = 0.0F;
  _view.PixelToWorld(_pointerPixel, x, y);
  const economy::Build* build = BuildAt(_scene->Builds().Builds(), _scene->TileMap(), x, y);
  // A second tap on the labelled building clears the label, as does a tap on empty ground. The
  // name is kept rather than a pointer, so nothing dangles between frames; EndFrame looks the
  // building up again.
  _labelledBuild = build != nullptr && build->Name() != _labelledBuild ? build->Name() : std::string();
}

void DesktopWindow::EndFrame(float deltaTime) {
  if (_scene != nullptr) {
    UpdateLabel();
    if (_pendingDragX != 0.0F || _pendingDragY != 0.0F) {
      // Applied after the game's frame, which may have taken the drag for itself (a road marker) and locked panning.
      _view.Drag(_pendingDragX, _pendingDragY);
    }
    _view.Update(deltaTime);
  }
  // Cleared without a scene too, or movement made during loading would pan the map as soon as the
  // scene appears.
  _pendingDragX = 0.0F;
  _pendingDragY = 0.0F;

  if (_scene != nullptr) {
    // The measured span covers filling the scene and building the list, not the drawing, and feeds
    // MeanDrawListMicros().
    const auto start = std::chrono::steady_clock::now();
    // The values are positional and must follow the order of MapScene's fields. The struct is
    // filled afresh each frame and mostly points into the live scene, so it must not outlive this
    // block.
    MapScene scene{_scene->TileMap(), &_scene->Builds(),
                   &_scene->Roads(),  {},
                   nullptr,           [this](std::string_view term) { return _localization.Get(term); },
                   _sceneTime};
    if (_scene->RoadEditing() != nullptr) {
      scene.grayscale = _scene->RoadEditing()->GrayscaleVisible();
    }
    scene.vehicleGrid = &_scene->Routes().Grid();
    const economy::MapBounds& bounds = _scene->MapContent().bounds;
    // The far edges get one added so that the last cell is covered whole: bounds of 0 to 9 become
    // an area from 0 to 10.
    scene.ground = {bounds.xMin, bounds.yMin, bounds.xMax + 1, bounds.yMax + 1};
    scene.buildViews = &_scene->BuildViews();
    if (!_labelledBuild.empty()) {
      scene.labelled = _scene->Builds().GetBuild(_labelledBuild);
    }
    _drawList.Build(scene, _view, _items);
    _drawListMicros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    ++_drawListFrames;
    _blur.Update(deltaTime);
    DrawMap(scene.grayscale);
    DrawImageEffect();
    _hud->Labels(_items, _pixelScale);
    // The targets are laid out anew along with the drawing. Clearing them any earlier would leave
    // this frame's input nothing to press.
    _targets.Clear();
    // Under everything the screens draw: a building's panel that stands over the corner stays whole and tappable.
    LayOutOverview();
    PaintOverviewMap(_overviewItems);
    const ScreenFrame screens = BuildScreenFrame({*_scene, _view, _pixelScale, _uiScale}, *_actions, _targets);
    _painter->Paint(*_scene, screens, *_actions, _targets);
  } else {
    _items.clear();
    _mapRenderer->Draw(_items);
    _hud->Banner("Quorvale");
  }
  _hud->Render();
  if (_keepFrames || _pendingShot) {
    // Has to come after the interface is drawn and before the present, since the back buffer's
    // contents cannot be relied on afterwards.
    CaptureFrame();
  }
  if (_pendingShot) {
    SaveLastFrame(*_pendingShot);
    _pendingShot.reset();
  }
  SDL_RenderPresent(_renderer);
  // Comes last, because UpdateLabel above still reads this frame's pointer state.
  _pointer.EndFrame();
}

void DesktopWindow::LayOutOverview() {
  const economy::MapContent& map = _scene->MapContent();
  const SceneView& scene = *_scene;
  const std::function<bool(int)> open = [&scene](int number) { return scene.TerritoryOpen(number); };
  const WorldBox area = OpenAreaBox(map, open);
  // Fitted again each frame, so the limit follows as territories open.
  _view.FitZoomOutLimit(area.left, area.bottom, area.right, area.top);

  _overviewShown = true;
  const float width = _view.ViewportWidth() / _pixelScale;
  const float height = _view.ViewportHeight() / _pixelScale;
  const float margin = 10.0F * _uiScale;
  // The box scales with the interface but takes at most 30% of the window. At an interface scale
  // of 1.25 and a width of 1280 it is 212.5 wide, with its left edge at 1055; in a window 600 wide
  // it is held to 180.
  const float boxWidth = std::min(170.0F * _uiScale, width * 0.3F);
  const float boxHeight = std::min(128.0F * _uiScale, height * 0.3F);
  // On the right, under the settings button: the other corners hold the road and routes buttons and the quests.
  const float top = 16.0F * _uiScale + 64.0F * _uiScale + margin;
  const UiRect box{width - margin - boxWidth, top, boxWidth, boxHeight};
  _overview.Build({map, open, &scene.Builds(), _view.VisibleWorld()}, box, _overviewItems);
  // The action runs later, from input handling, so it captures only `this` and reads the pointer
  // at that moment instead of keeping this call's locals.
  _targets.Add(std::string(OVERVIEW_KEY), _overview.MapRect(), [this] {
    float x = 0.0F;
    float y = 0.0F;
    _overview.PointToWorld(_pointerPixel.x / _pixelScale, _pointerPixel.y / _pixelScale, x, y);
    _view.PanTo(x, y);
  });
}

void DesktopWindow::DrawImageEffect() {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(_renderer, &width, &height);
  // The mesh depends only on the settings and the output size, so it is rebuilt on a resize alone;
  // the stored size starts at zero, which makes the first frame build it.
  if (width != _imageEffectWidth || height != _imageEffectHeight) {
    _imageEffectMesh = BuildImageEffectMesh(_imageEffect, static_cast<float>(width), static_cast<float>(height));
    _imageEffectWidth = width;
    _imageEffectHeight = height;
  }
  // The qualifier is needed: inside the class the bare name finds this member function, not the
  // free one.
  app::DrawImageEffect(_renderer, _imageEffectMesh);
}

void DesktopWindow::DrawMap(bool grey) {
  // Below a tenth of the way the blur cannot be seen, and the plain path costs nothing extra.
  constexpr float kVisible = 0.1F;
  if (_blur.Amount() < kVisible) {
    _mapRenderer->Draw(_items, grey);
    return;
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(_renderer, &width, &height);
  const float shrink = 1.0F + _blur.Amount();
  // At an amount of 1 the shrink is 2 and a 1280 by 720 output is drawn at 640 by 360. The lower
  // bound of 1 keeps a tiny window from asking for an empty texture.
  const int smallWidth = std::max(1, static_cast<int>(static_cast<float>(width) / shrink));
  const int smallHeight = std::max(1, static_cast<int>(static_cast<float>(height) / shrink));
  // The size follows the amount, so while the blur is fading in or out the texture may be remade
  // from frame to frame; once it settles, the same one is kept.
  if (_blurTarget == nullptr || smallWidth != _blurWidth || smallHeight != _blurHeight) {
    if (_blurTarget != nullptr) {
      SDL_DestroyTexture(_blurTarget);
    }
    _blurTarget =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, smallWidth, smallHeight);
    _blurWidth = smallWidth;
    _blurHeight = smallHeight;
    if (_blurTarget != nullptr) {
      SDL_SetTextureScaleMode(_blurTarget, SDL_ScaleModeLinear);
    }
  }
  // Without a usable target the map is drawn sharp, so a failure costs the blur and not the
  // picture.
  if (_blurTarget == nullptr || SDL_SetRenderTarget(_renderer, _blurTarget) != 0) {
    _mapRenderer->Draw(_items, grey);
    return;
  }
  // The draw list is in full-size pixels, so drawing is scaled down to fit the small texture, by
  // 0.5 in the example above. The ratio uses the truncated sizes, so the map fills the texture
  // exactly.
  SDL_RenderSetScale(_renderer, static_cast<float>(smallWidth) / static_cast<float>(width),
                     static_cast<float>(smallHeight) / static_cast<float>(height));
  _mapRenderer->Draw(_items, grey);
  SDL_SetRenderTarget(_renderer, nullptr);
  // Full scale again, as the copies below and everything drawn after them work in output pixels.
  SDL_RenderSetScale(_renderer, 1.0F, 1.0F);
  // Not every renderer smooths a stretched picture: four copies shifted by half a small pixel, each blended as the
  // running mean of the ones before, soften the blocks where it does not.
  const float step = shrink * 0.5F;
  constexpr std::array<std::array<float, 2>, 4> kShifts{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
  SDL_SetTextureBlendMode(_blurTarget, SDL_BLENDMODE_BLEND);
  for (std::size_t i = 0; i < kShifts.size(); ++i) {
    // The alphas come out as 255, 127, 85 and 63: the second copy covers half of the first, the
    // third a third of that mix, the fourth a quarter, which leaves each copy with about a quarter
    // of the result.
    SDL_SetTextureAlphaMod(_blurTarget, static_cast<Uint8>(255 / (i + 1)));
    // Each copy is larger than the output by one step, so one moved left or up still reaches the
    // far edge: with a step of 1 and a width of 1280 it spans -1 to 1280.
    const SDL_FRect to{-kShifts[i][0] * step, -kShifts[i][1] * step, static_cast<float>(width) + step,
                       static_cast<float>(height) + step};
    SDL_RenderCopyF(_renderer, _blurTarget, nullptr, &to);
  }
}

void DesktopWindow::CaptureFrame() {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(_renderer, &width, &height);
  if (width <= 0 || height <= 0) {
    return;
  }
  // Four bytes a pixel with no padding between rows, so a 1280 by 720 frame takes 3,686,400 bytes;
  // the pitch given below must match.
  _frame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, _frame.data(), width * 4) != 0) {
    // An empty buffer is how SaveLastFrame knows there is no frame, so a failed read must not
    // leave half a picture or an old one behind.
    _frame.clear();
    return;
  }
  _frameWidth = width;
  _frameHeight = height;
}

bool DesktopWindow::SaveLastFrame(const std::filesystem::path& file) const {
  if (_frame.empty()) {
    log::Error("No frame was drawn; no screenshot written to {}", file.string());
    return false;
  }
  // The surface borrows the buffer of `_frame` and does not own it, so the vector must stay
  // untouched until the surface is freed. The cast is there only because SDL takes a non-const
  // pointer; the pixels are just read.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(_frame.data()), _frameWidth, _frameHeight, 32, _frameWidth * 4, SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) {
    log::Error("Screenshot {} not written: {}", file.string(), SDL_GetError());
    return false;
  }
  // Every pixel of the map is opaque; the read-back alpha of some renderers is not, so the picture is made opaque.
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
  // RGB24 has no alpha channel. The conversion makes a surface with its own pixels, so the
  // borrowed one can be freed right after.
  SDL_Surface* opaque = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(surface);
  const bool ok = opaque != nullptr && IMG_SavePNG(opaque, file.string().c_str()) == 0;
  if (!ok) {
    // SDL_image shares SDL's error text, so this reports a failed conversion as well as a failed
    // write.
    log::Error("Screenshot {} not written: {}", file.string(), IMG_GetError());
  } else {
    log::Info("Screenshot written to {} ({}x{})", file.string(), _frameWidth, _frameHeight);
  }
  // SDL accepts null here, so the failed conversion needs no branch of its own.
  SDL_FreeSurface(opaque);
  return ok;
}

}  // namespace quorvale::app
