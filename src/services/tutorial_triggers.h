#pragma once

#include <cstdint>
#include <string_view>

namespace quorvale::services {

// The step tutorials, numbered as their stored markers and analytics know them.
enum class TutorialType : int32_t {
  NONE = -1,
  ROUTE_CREATE = 0,
  ROAD_CREATE = 1,
  ROUTE_SCROLL = 2,
  ROUTE_CREATE_REPEAT = 3,
  STORAGE_UPGRADE = 4,
  CREATE_DIESEL = 5,
  EXPLORATION_UPGRADE = 6,
  QUEST_TARGET = 7,
  CANCEL_ROUTE = 8,
  ROUTE_SPEEDUP = 9,
  COLONISTS_FULL = 10,
  PLATFORM_OIL_UPGRADE = 11,
};

// The type's name as its stored marker spells it ("ROAD_CREATE"); "NONE" for NONE.
std::string_view TutorialName(TutorialType type);

// What the controllers ask of the step tutorial: whether one is holding the player's hand, and to start one when its
// situation arises. Each tutorial runs at most once per game.
class TutorialTriggers {
 public:
  virtual ~TutorialTriggers() = default;
  // A tutorial is running: panels offer no purchases and ask for no level-ups, road editing lets only the hint's
  // tap through.
  virtual bool Active() const = 0;
  // The running tutorial; NONE when idle.
  virtual TutorialType Type() const = 0;
  // The index of the next hint of the running tutorial.
  virtual int StepIndex() const = 0;
  virtual bool IsShown(TutorialType type) const = 0;
  // Starts `type` unless it has been shown.
  virtual void Show(TutorialType type) = 0;
};

}  // namespace quorvale::services
