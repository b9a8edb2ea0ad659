/*
 * Runs guided tutorials in which a hint's button carries out the step for the player through
 * TutorialWorld and the route screens. An entry point picks a type and reaches Show through Start
 * or, for the diesel tutorial, through the window manager. Show blocks input and calls ShowNext; a
 * press then leads to ClickStep, which acts, reports to analytics and goes on to ShowNext or End.
 * _type, _items and _active say what is running, _shown is the hint on screen and _stepIndex the
 * one after it. Wire has to come first, and Update handles dragging and camera following.
 */
#include "progression/tutorial_steps_view.h"

#include <exception>
#include <string>

#include "base/log.h"
#include "common/stored_keys.h"
#include "platform/camera.h"
#include "platform/frame_loop.h"
#include "platform/preference_store.h"
#include "platform/tweens.h"
#include "roads/input_controller.h"
#include "services/analytics.h"
#include "shell/window_manager.h"

namespace quorvale::progression {

namespace {

using services::TutorialType;

// Building and resource names handed to TutorialWorld. They have to match its names exactly: the
// interface skips a press on something that is not there, so a misspelt one shows up only as a
// step that does nothing.
constexpr std::string_view STONE = "Stone";
constexpr std::string_view IRON_ORE = "IronOre";
constexpr std::string_view OIL = "Oil";
constexpr std::string_view DIESEL = "Diesel";
constexpr std::string_view SIMPLE_COMPONENT = "SimpleComponent";
constexpr std::string_view MINING_IRON = "MiningIron";
constexpr std::string_view EXPLORATION_LAB = "ExplorationLab";
constexpr std::string_view OIL_PLATFORM = "OilPlatform";
constexpr std::string_view OIL_REFINING = "OilRefining";
constexpr std::string_view CENTRAL_CONTROL = "CentralControl";
constexpr std::string_view STORAGE = "Storage";
constexpr int32_t ROAD_STONE = 22;
constexpr int32_t DIESEL_OIL = 3;
// The second quest card's target.
constexpr std::size_t QUEST_TARGET_CARD = 1;

// The preference key of one tutorial's shown marker. It is built from the type's name, so after a
// rename the markers stored under the old name are no longer found and that tutorial can run
// again.
std::string Key(TutorialType type) {
  return std::string(keys::TUTORIAL_STEPS_PREFIX) + std::string(services::TutorialName(type));
}

// Walked by NewGame, SkipAll and ReplayAll, so a type left out here would keep its old marker
// through all three. There is one place more than TUTORIAL_COUNT, for NONE; a place without an
// initialiser would silently hold the enum's zero value.
constexpr std::array<TutorialType, TUTORIAL_COUNT + 1> ALL_KEYS = {TutorialType::NONE,
                                                                   TutorialType::ROUTE_CREATE,
                                                                   TutorialType::ROAD_CREATE,
                                                                   TutorialType::ROUTE_SCROLL,
                                                                   TutorialType::ROUTE_CREATE_REPEAT,
                                                                   TutorialType::STORAGE_UPGRADE,
                                                                   TutorialType::CREATE_DIESEL,
                                                                   TutorialType::EXPLORATION_UPGRADE,
                                                                   TutorialType::QUEST_TARGET,
                                                                   TutorialType::CANCEL_ROUTE,
                                                                   TutorialType::ROUTE_SPEEDUP,
                                                                   TutorialType::COLONISTS_FULL,
                                                                   TutorialType::PLATFORM_OIL_UPGRADE};

}  // namespace

TutorialStepsView::TutorialStepsView(Platform platform, services::Analytics& analytics, const TutorialContent& content)
    : _platform(platform), _analytics(analytics) {
  // The lists are filled here and not resized later, which keeps _items and the pointer returned
  // by ShownHint valid for as long as the view lives.
  for (std::size_t index = 0; index < TUTORIAL_COUNT; ++index) {
    for (const TutorialHint& hint : content.hints.at(index)) {
      _hints.at(index).emplace_back(hint);
    }
  }
  _updater = _platform.frameLoop.AddUpdater([this](float deltaTime) { Update(deltaTime); });
}

TutorialStepsView::~TutorialStepsView() = default;

// Collaborators holds references, which cannot be reassigned, so emplace builds a new set in
// place; a second call replaces the first.
void TutorialStepsView::Wire(Collaborators collaborators) {
  _c.emplace(std::move(collaborators));
}

// The tweens go before _c because the pan and zoom callbacks point at its camera and the storage
// demo reads _c->world at each step; one left running would reach controllers that are going away.
void TutorialStepsView::Unwire() {
  _pointerTween = {};
  _cameraTween = {};
  _zoomTween = {};
  _storageDemo = {};
  _dragConnections.clear();
  _followVehicle = false;
  _cinematicTime = -1.0F;
  _c.reset();
}

std::vector<TutorialItemView>& TutorialStepsView::Items(TutorialType type) {
  return _hints.at(static_cast<std::size_t>(type));
}

// Only a stored 1 counts as shown. SKIP_KEY is not read here: SkipAll stops the tutorials by
// writing their markers, not through that switch.
bool TutorialStepsView::IsShown(TutorialType type) const {
  return _disabled || _platform.store.GetInt(Key(type)) == 1;
}

// Goes through the named entry points and not straight to Start, since some of them check
// vehicles, add stone or choose the first hint.
void TutorialStepsView::Show(TutorialType type) {
  switch (type) {
    case TutorialType::NONE:
      return;
    case TutorialType::ROUTE_CREATE:
      ShowRouteCreate();
      return;
    case TutorialType::ROAD_CREATE:
      ShowRoadCreate();
      return;
    case TutorialType::ROUTE_SCROLL:
      ShowRouteScroll();
      return;
    case TutorialType::ROUTE_CREATE_REPEAT:
      ShowRouteRepeat();
      return;
    case TutorialType::STORAGE_UPGRADE:
      ShowStorageUpgrade();
      return;
    case TutorialType::CREATE_DIESEL:
      ShowCreateDiesel();
      return;
    case TutorialType::EXPLORATION_UPGRADE:
      ShowExplorationUpgrade();
      return;
    case TutorialType::QUEST_TARGET:
      ShowQuestTarget();
      return;
    case TutorialType::CANCEL_ROUTE:
      ShowCancelRoute();
      return;
    case TutorialType::ROUTE_SPEEDUP:
      ShowRouteSpeedUp();
      return;
    case TutorialType::COLONISTS_FULL:
      ShowColonistsFull();
      return;
    case TutorialType::PLATFORM_OIL_UPGRADE:
      ShowPlatformOilUpgrade();
      return;
  }
}

void TutorialStepsView::Start(TutorialType type, int32_t index) {
  if (!_c) {
    log::Warn("The {} tutorial was asked for before the tutorials were wired", services::TutorialName(type));
    return;
  }
  if (_active) {
    // One hand to hold at a time: a tutorial asked for while another runs waits for its situation to come again.
    log::Info("The {} tutorial waits: {} is running", services::TutorialName(type), services::TutorialName(_type));
    return;
  }
  _type = type;
  _items = &Items(type);
  Show(index);
}

void TutorialStepsView::ShowRouteCreate() {
  Start(TutorialType::ROUTE_CREATE);
}

void TutorialStepsView::ShowRoadCreate() {
  // Start and Show check this too, but the stone is handed out before them: without the early
  // return, each repeated call would add another 22 Stone to Storage.
  if (!_c || IsShown(TutorialType::ROAD_CREATE) || _active) {
    return;
  }
  _c->world.CloseVehicleChoice();
  _c->world.AddResource(STORAGE, STONE, ROAD_STONE);
  Start(TutorialType::ROAD_CREATE);
}

void TutorialStepsView::ShowRouteScroll() {
  Start(TutorialType::ROUTE_SCROLL);
}

void TutorialStepsView::ShowRouteRepeat() {
  if (!_c) {
    return;
  }
  // One hint list holds two runs: loose cargo uses hints 0 to 2, solid cargo starts at 3.
  // ClickStep ends the tutorial at 2, so the first run does not flow into the second. With both
  // kinds idle loose wins; with neither, nothing starts and the marker stays unset.
  if (_c->world.IdleVehicles(economy::ResourceType::LOOSE) > 0) {
    Start(TutorialType::ROUTE_CREATE_REPEAT, 0);
  } else if (_c->world.IdleVehicles(economy::ResourceType::SOLID) > 0) {
    Start(TutorialType::ROUTE_CREATE_REPEAT, 3);
  }
}

void TutorialStepsView::ShowStorageUpgrade() {
  Start(TutorialType::STORAGE_UPGRADE);
}

void TutorialStepsView::ShowCreateDiesel() {
  if (!_c) {
    return;
  }
  // The steps choose a vehicle twice, at hint 2 and at the last hint, so two idle liquid vehicles
  // are required. With fewer, the tutorial is passed over and analytics gets the same finish event
  // that ClickStep sends after the last step.
  if (_c->world.IdleVehicles(economy::ResourceType::LIQUID) < 2) {
    _analytics.TutorialFinish();
    return;
  }
  if (IsShown(TutorialType::CREATE_DIESEL) || _active) {
    return;
  }
  // Set before Open because the window's Show() takes no arguments and reads _type and _items to
  // know what to start.
  _type = TutorialType::CREATE_DIESEL;
  _items = &Items(_type);
  _c->windows.Open(*this);
}

void TutorialStepsView::ShowExplorationUpgrade() {
  Start(TutorialType::EXPLORATION_UPGRADE);
}

void TutorialStepsView::ShowQuestTarget() {
  Start(TutorialType::QUEST_TARGET);
}

void TutorialStepsView::ShowCancelRoute() {
  Start(TutorialType::CANCEL_ROUTE);
}

void TutorialStepsView::ShowRouteSpeedUp() {
  Start(TutorialType::ROUTE_SPEEDUP);
}

void TutorialStepsView::ShowColonistsFull() {
  Start(TutorialType::COLONISTS_FULL);
}

void TutorialStepsView::ShowPlatformOilUpgrade() {
  Start(TutorialType::PLATFORM_OIL_UPGRADE);
}

void TutorialStepsView::Show() {
  Show(0);
}

void TutorialStepsView::Show(int32_t index) {
  if (!_c || _items == nullptr || IsShown(_type)) {
    // Opened through the window manager, the queue must move on even when nothing is shown.
    if (_c && _c->windows.Current() == this) {
      Window::Hide();
    }
    return;
  }
  _active = true;
  _stepIndex = index;
  _c->input.SetEnabled(false);
  // Runs before Save: if there is no hint at this index, ShowNext calls Hide, _type becomes NONE
  // and Save writes nothing, so a tutorial without hints is not marked as shown.
  ShowNext();
  Save();
}

void TutorialStepsView::ShowNext() {
  _c->input.SetEnabled(false);
  // Running off the end of the list is how a tutorial without an explicit end finishes. With a
  // single hint, the press arrives with _stepIndex 1 and size 1, and Hide closes it.
  if (_items == nullptr || _stepIndex < 0 || static_cast<std::size_t>(_stepIndex) >= _items->size()) {
    Hide();
    return;
  }
  TutorialItemView& hint = _items->at(static_cast<std::size_t>(_stepIndex));
  const TutorialHint& authored = hint.Hint();
  if (authored.moveCamera) {
    std::optional<hexmap::WorldPos> target;
    // A building name takes precedence over a cell. If the building has no position, the pan and
    // the zoom are both skipped and the hint still shows.
    if (!authored.cameraBuild.empty()) {
      target = _c->world.BuildPosition(authored.cameraBuild);
    } else if (authored.cameraCell) {
      target = _c->world.CellPosition({(*authored.cameraCell)[0], (*authored.cameraCell)[1], 0});
    }
    if (target) {
      // Outside the road tutorial a target at y 3 moves the camera to y 4; the road tutorial aims
      // at the cell itself.
      if (_type != TutorialType::ROAD_CREATE) {
        target->y += CAMERA_LIFT;
      }
      const platform::Camera::Vec3 from = _c->camera.PanTarget();
      platform::TweenSettings settings;
      settings.duration = CAMERA_SECONDS;
      settings.ease = platform::Ease::InOutSine;
      _cameraTween =
          _platform.tweens.TweenVec3(from, {target->x, target->y, from[2]}, settings,
                                     [camera = &_c->camera](std::array<float, 3> at) { camera->SetPanTarget(at); });
      if (authored.zoomCamera) {
        _zoomTween =
            _platform.tweens.TweenFloat(_c->camera.OrthographicSize(), ZOOM_SIZE, settings,
                                        [camera = &_c->camera](float size) { camera->SetOrthographicSize(size); });
      }
    }
  }
  // Hint 3 asks for a drag: the hand demonstrates it, stops when the player takes the marker and
  // starts again when the drag ends. Update knows the same hint as ROAD_DRAG_STEP, 4, because
  // _stepIndex is raised at the end of this method. For other hints the connections are dropped,
  // so a later drag does not bring the hand back.
  if (_type == TutorialType::ROAD_CREATE && _stepIndex == 3) {
    StartPointerDemo();
    _dragConnections.clear();
    _dragConnections.push_back(_c->world.RoadDragStarted().Connect([this] { StopPointerDemo(); }));
    _dragConnections.push_back(_c->world.RoadDragEnded().Connect([this] { StartPointerDemo(); }));
  } else {
    _dragConnections.clear();
  }
  const enum services::TutorialType type = _type;
  // Copied now because _stepIndex moves on below: the first hint reports 0 although _stepIndex is
  // 1 by the time it is pressed.
  const int32_t pressed = _stepIndex;
  hint.OnClick = [this, type, pressed] { ClickStep(type, pressed); };
  hint.Show();
  _shown = static_cast<std::size_t>(_stepIndex);
  _stepIndex += 1;
}

void TutorialStepsView::ClickStep(TutorialType type, int32_t pressed) {
  TutorialWorld& world = _c->world;
  int32_t step = 0;
  bool ends = false;
  // Each case sets step before it acts, so a press that throws is logged and still reported to
  // analytics under its own number.
  try {
    switch (type) {
      case TutorialType::ROUTE_CREATE:
        if (pressed == 0) {
          step = 10;
          world.PressItem(MINING_IRON, STONE);
          world.RemoveBorderIcons();
        } else if (pressed == 1) {
          step = 11;
          world.PressItem(EXPLORATION_LAB, STONE);
        } else {
          step = 12;
          world.PressVehicleChoice(true);
          StartCinematic();
          ends = true;
        }
        break;
      case TutorialType::ROAD_CREATE:
        if (pressed == 0) {
          step = 14;
          platform::TweenSettings settings;
          settings.duration = ROAD_ZOOM_SECONDS;
          settings.ease = platform::Ease::InOutSine;
          _zoomTween =
              _platform.tweens.TweenFloat(_c->camera.OrthographicSize(), OVERVIEW_SIZE, settings,
                                          [camera = &_c->camera](float size) { camera->SetOrthographicSize(size); });
          world.PressRoadMode();
        } else if (pressed == 1) {
          step = 15;
          world.TouchRoadCell(_c->roadCells.start);
          world.HighlightCell(_c->roadCells.hint);
        } else if (pressed == 2) {
          step = 16;
          world.HighlightCell(std::nullopt);
          world.TouchRoadCell(_c->roadCells.hint);
          // At this press _stepIndex is 3, the drag hint about to be shown. Its button and the
          // confirm button stay off until Update sees the marker released on the target cell.
          // Update then reports 17 and moves on to hint 4, whose press reaches the branch below
          // and reports 18.
          if (static_cast<std::size_t>(_stepIndex) < _items->size()) {
            _items->at(static_cast<std::size_t>(_stepIndex)).SetClickable(false);
          }
          world.SetRoadConfirmClickable(false);
        } else {
          step = 18;
          world.ConfirmRoad();
          ends = true;
        }
        break;
      case TutorialType::ROUTE_SCROLL:
        step = 25;
        _c->routeScreens.ScrollRoutesDown();
        break;
      case TutorialType::ROUTE_CREATE_REPEAT:
        switch (pressed) {
          case 0:
            step = 19;
            world.PressItem(MINING_IRON, IRON_ORE);
            break;
          case 1:
            step = 20;
            world.PressItem(OIL_PLATFORM, IRON_ORE);
            break;
          case 2:
            step = 21;
            world.PressVehicleChoice(true);
            _followVehicle = true;
            ends = true;
            break;
          case 3:
            step = 22;
            world.PressItem(MINING_IRON, STONE);
            break;
          case 4:
            step = 23;
            world.PressItem(STORAGE, STONE);
            break;
          default:
            step = 24;
            world.PressVehicleChoice(false);
            ends = true;
            break;
        }
        break;
      case TutorialType::STORAGE_UPGRADE:
        step = 31;
        world.ShowRoutes();
        _c->routeScreens.ShowAllVehicleFilters();
        _c->routeScreens.SetVehicleListScroll(false);
        break;
      case TutorialType::CREATE_DIESEL:
        switch (pressed) {
          case 0:
            step = 32;
            world.AddResource(OIL_REFINING, OIL, DIESEL_OIL);
            world.PressItem(OIL_REFINING, DIESEL);
            break;
          case 1:
            step = 33;
            world.PressItem(CENTRAL_CONTROL, DIESEL);
            break;
          case 2:
            step = 34;
            world.PressVehicleChoice(true);
            break;
          case 3:
            step = 35;
            world.PressItem(OIL_REFINING, OIL);
            break;
          case 4:
            step = 36;
            world.PressItem(OIL_PLATFORM, OIL);
            break;
          default:
            step = 37;
            world.PressVehicleChoice(true);
            ends = true;
            break;
        }
        break;
      case TutorialType::EXPLORATION_UPGRADE:
        step = 13;
        // Cleared before the press so that Active() already answers false to whatever the level-up
        // runs, and a tutorial started from there passes the check in Start. If that happens,
        // _type has changed and the comparison at the end of this method keeps the new tutorial
        // from being advanced.
        _active = false;
        world.PressLevelUp(EXPLORATION_LAB);
        break;
      case TutorialType::QUEST_TARGET:
        step = 27;
        world.PressQuestTarget(QUEST_TARGET_CARD);
        break;
      case TutorialType::CANCEL_ROUTE:
        step = 28;
        _c->routeScreens.PressCancelRoute();
        break;
      case TutorialType::ROUTE_SPEEDUP:
        step = 29;
        _c->routeScreens.PressRouteSpeedUp();
        break;
      case TutorialType::COLONISTS_FULL:
        step = 30;
        world.OpenColonists();
        break;
      case TutorialType::PLATFORM_OIL_UPGRADE:
        step = 26;
        _active = false;
        world.PressLevelUp(OIL_PLATFORM);
        break;
      case TutorialType::NONE:
        return;
    }
  } catch (const std::exception& error) {
    log::Error("Tutorial {} step {}: {}", services::TutorialName(type), pressed, error.what());
  }
  _analytics.Tutorial(step);
  if (ends) {
    End();
    if (type == TutorialType::CREATE_DIESEL) {
      _analytics.TutorialFinish();
    }
    return;
  }
  // A step may have ended the tutorial itself (a level-up window closing it, for one).
  if (_type == type && _items != nullptr) {
    ShowNext();
  }
}

// Closes a tutorial whose last step was carried out. The state is cleared before OnEnd, so a
// listener can start the next tutorial from its handler; type is copied because the field is NONE
// by then. Unlike Hide, this leaves the input switch alone, so after the first route input stays
// off until FinishCinematic.
void TutorialStepsView::End() {
  const TutorialType type = _type;
  _active = false;
  _type = TutorialType::NONE;
  _items = nullptr;
  _shown.reset();
  StopPointerDemo();
  _dragConnections.clear();
  if (_c && _c->windows.Current() == this) {
    Window::Hide();
  }
  OnEnd.Emit(type);
}

void TutorialStepsView::Hide() {
  if (_c && _c->windows.Current() == this) {
    Window::Hide();
  }
  if (_items != nullptr && _shown && *_shown < _items->size()) {
    _items->at(*_shown).Hide();
  }
  _shown.reset();
  StopPointerDemo();
  _dragConnections.clear();
  const TutorialType type = _type;
  const bool wasActive = _active;
  _type = TutorialType::NONE;
  _active = false;
  _items = nullptr;
  // Either sign is enough to go on: the two level-up tutorials clear _active before their press,
  // and then only _type tells that one was running. With neither, OnEnd is not emitted.
  if (type == TutorialType::NONE && !wasActive) {
    return;
  }
  OnEnd.Emit(type);
  // Hide can run while nothing is wired, and a listener of OnEnd may have called Unwire, so _c is
  // checked again before the controllers are used.
  if (!_c) {
    return;
  }
  // This tutorial's step switched the vehicle list's scrolling off, so that is what gets undone
  // here.
  if (type == TutorialType::STORAGE_UPGRADE) {
    _c->routeScreens.SetVehicleListScroll(true);
  } else {
    _c->input.SetEnabled(true);
  }
}

void TutorialStepsView::Save() {
  // disableSave is optional. While it answers true the marker stays unwritten, so the same
  // tutorial can start again later.
  if (_type == TutorialType::NONE || (_c && _c->disableSave && _c->disableSave())) {
    return;
  }
  _platform.store.SetInt(Key(_type), 1);
  _platform.store.Flush();
}

// Clears the shown markers only. The dialog flags and the skip switch keep their values, which is
// where this differs from ReplayAll.
void TutorialStepsView::NewGame() {
  for (const TutorialType type : {TutorialType::ROAD_CREATE, TutorialType::ROUTE_CREATE, TutorialType::ROUTE_SCROLL}) {
    for (TutorialItemView& hint : Items(type)) {
      hint.Hide();
    }
  }
  for (const TutorialType type : ALL_KEYS) {
    _platform.store.SetInt(Key(type), 0);
  }
  _platform.store.Flush();
}

void TutorialStepsView::SkipAll() {
  // The running tutorial is ended first, so OnEnd fires before the markers are written. The two
  // dialog flags set further down are the ones TutorialView checks before its start and road
  // dialogs, so those are skipped too.
  if (_active || _type != TutorialType::NONE) {
    Hide();
  }
  for (const TutorialType type : ALL_KEYS) {
    if (type != TutorialType::NONE) {
      _platform.store.SetInt(Key(type), 1);
    }
  }
  _platform.store.SetInt(keys::TUTORIAL, 1);
  _platform.store.SetInt(keys::TUTORIAL_ROAD, 1);
  _platform.store.SetInt(SKIP_KEY, 1);
  _platform.store.Flush();
  log::Info("Tutorials skipped");
}

void TutorialStepsView::ReplayAll() {
  for (const TutorialType type : ALL_KEYS) {
    _platform.store.SetInt(Key(type), 0);
  }
  _platform.store.SetInt(keys::TUTORIAL, 0);
  _platform.store.SetInt(keys::TUTORIAL_ROAD, 0);
  _platform.store.SetInt(SKIP_KEY, 0);
  _platform.store.Flush();
  log::Info("Tutorials will be shown again");
}

void TutorialStepsView::SetSkipped(bool skipped) {
  _platform.store.SetInt(SKIP_KEY, skipped ? 1 : 0);
  _platform.store.Flush();
}

bool TutorialStepsView::Skipped() const {
  return _platform.store.GetInt(SKIP_KEY) == 1;
}

bool TutorialStepsView::PressHint() {
  if (!_c || _items == nullptr || !_shown || *_shown >= _items->size()) {
    return false;
  }
  return _items->at(*_shown).Press(_c->input);
}

const TutorialItemView* TutorialStepsView::ShownHint() const {
  if (_items == nullptr || !_shown || *_shown >= _items->size() || !_items->at(*_shown).Active()) {
    return nullptr;
  }
  return &_items->at(*_shown);
}

void TutorialStepsView::StartPointerDemo() {
  if (!_c) {
    return;
  }
  // Starting from the marker's present place means that after a drag that missed, the hand sets
  // out from where the player left the marker. _pointerPos is set at once so the face has a
  // position before the tween's first update.
  const hexmap::WorldPos from = _c->world.TargetMarkerPos();
  _pointerPos = from;
  platform::TweenSettings settings;
  settings.duration = POINTER_SECONDS;
  settings.loops = -1;
  settings.loopMode = platform::LoopMode::Restart;
  _pointerTween = _platform.tweens.TweenVec3(
      {from.x, from.y, from.z},
      {_c->roadCells.pointerTarget.x, _c->roadCells.pointerTarget.y, _c->roadCells.pointerTarget.z}, settings,
      [this](std::array<float, 3> at) {
        _pointerPos = hexmap::WorldPos{at[0], at[1], at[2]};
      });
}

// Tween and position go together: with only the position cleared, the next tween update would
// bring the hand back.
void TutorialStepsView::StopPointerDemo() {
  _pointerTween = {};
  _pointerPos.reset();
}

void TutorialStepsView::StartCinematic() {
  // Zero starts the clock; a value below zero means that no cinematic is running.
  _cinematicTime = 0.0F;
  _c->world.SetMenuShown(false);
  _c->input.SetEnabled(false);
}

void TutorialStepsView::FinishCinematic() {
  _cinematicTime = -1.0F;
  _c->world.SetMenuShown(true);
  _c->input.SetEnabled(true);
  platform::TweenSettings settings;
  settings.duration = CAMERA_SECONDS;
  settings.ease = platform::Ease::InOutSine;
  _zoomTween = _platform.tweens.TweenFloat(_c->camera.OrthographicSize(), OVERVIEW_SIZE, settings,
                                           [camera = &_c->camera](float size) { camera->SetOrthographicSize(size); });
}

void TutorialStepsView::AnimateIncreaseSimpleComponents(std::function<void()> onEnd) {
  if (!_c) {
    if (onEnd) {
      onEnd();
    }
    return;
  }
  _c->input.SetEnabled(false);
  if (const auto at = _c->world.BuildPosition(STORAGE)) {
    _c->camera.SetPanTarget({at->x, at->y + CAMERA_LIFT, _c->camera.PanTarget()[2]});
  }
  _c->world.FlyResource(STORAGE, SIMPLE_COMPONENT, true);
  platform::TweenSequence demo;
  for (int32_t i = 0; i < STORAGE_DEMO_STEPS; ++i) {
    demo.AppendInterval(STORAGE_DEMO_INTERVAL);
    demo.AppendCallback([this] { _c->world.AddResource(STORAGE, SIMPLE_COMPONENT, 1); });
  }
  demo.AppendCallback([this, onEnd = std::move(onEnd)] {
    _c->world.FlyResource(STORAGE, SIMPLE_COMPONENT, false);
    if (onEnd) {
      onEnd();
    }
  });
  _storageDemo = _platform.tweens.Play(std::move(demo));
}

void TutorialStepsView::Update(float deltaTime) {
  if (!_c) {
    return;
  }
  try {
    // _stepIndex 4 means that hint 3, the drag, is on screen. The marker has to be on the target
    // cell in the frame the pointer comes up, so passing over the cell does not count. ShowNext
    // then leaves this step behind, so 17 is not reported twice.
    if (_active && _type == TutorialType::ROAD_CREATE && _stepIndex == ROAD_DRAG_STEP) {
      const auto marker = _c->world.TargetMarkerCell();
      if (marker && *marker == _c->roadCells.target && _c->world.PointerReleased()) {
        _c->world.SetRoadConfirmClickable(true);
        _c->camera.SetPanAllowed(true);
        if (_shown && *_shown < _items->size()) {
          _items->at(*_shown).Hide();
        }
        StopPointerDemo();
        _analytics.Tutorial(17);
        ShowNext();
      } else {
        // Repeated each frame until the marker lands, so that the drag moves the marker and not
        // the map.
        _c->camera.SetPanAllowed(false);
      }
    }
    if (_cinematicTime >= 0.0F) {
      _cinematicTime += deltaTime;
      if (const auto vehicle = _c->world.FirstVehicleOnRoute()) {
        _c->camera.SetPanTarget({vehicle->x, vehicle->y, _c->camera.PanTarget()[2]});
      }
      // 2 + 6 + 2 gives 10 seconds. The clock runs even with no vehicle on a route, so the menu
      // and input do not depend on one to come back.
      if (_cinematicTime >= CINEMATIC_IN + CINEMATIC_HOLD + CINEMATIC_OUT) {
        FinishCinematic();
      }
    }
    if (_followVehicle) {
      // A press on the map ends the following and leaves the camera to the player. A frame without
      // a vehicle on a route only leaves the camera where it is.
      if (_c->world.PointerPressedOnMap()) {
        _followVehicle = false;
      } else if (const auto vehicle = _c->world.FirstVehicleOnRoute()) {
        _c->camera.SetPanTarget({vehicle->x, vehicle->y, _c->camera.PanTarget()[2]});
      }
    }
  } catch (const std::exception& error) {
    log::Error("Tutorial {}: {}", services::TutorialName(_type), error.what());
  }
}

}  // namespace quorvale::progression
