#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvale::app {

// Where a scripted pointer event happens: window pixels (origin top left, as the window reports the mouse), a
// world position on the map or the centre of a map cell (x column, y row), either turned into pixels through the
// camera when the event is played, or the middle of a target the game's screens drew in the last frame, by its key
// (see screen_model.h), or the point of the overview map that shows a world position.
struct ScriptPosition {
  enum class Space { Screen, Map, Cell, Target, Overview };
  Space space = Space::Screen;
  float x = 0.0F;
  float y = 0.0F;
  std::string target;

  friend bool operator==(const ScriptPosition&, const ScriptPosition&) = default;
};

// One timed input of a script. `time` counts game seconds from the start of the main scene.
struct ScriptEvent {
  enum class Kind {
    Tap,
    Press,
    Drag,
    Release,
    Wheel,
    Key,
    FocusLost,
    FocusGained,
    Minimize,
    Restore,
    Quit,
    Screenshot
  };
  double time = 0.0;
  Kind kind = Kind::Tap;
  std::optional<ScriptPosition> position;
  // Wheel steps, positive away from the player (zoom in).
  float wheel = 0.0F;
  // A key by its SDL name ("Escape", "Space", "A").
  std::string key;
  // Where a screenshot goes.
  std::string file;
  int line = 0;
};

struct InputScript {
  std::vector<ScriptEvent> events;
  // "line N: why", one per refused line.
  std::vector<std::string> errors;
};

// The script text, one event a line:
//   TIME tap|press|drag POSITION      POSITION is "X Y" in window pixels or "map X Y" on the map
//   TIME release [POSITION]
//   TIME wheel STEPS [POSITION]
//   TIME key NAME
//   TIME focus lost|gained              the window's keyboard focus, as the window reports it
//   TIME minimize|restore               the window minimised (the game's background) and brought back
//   TIME quit
//   TIME tapmap X Y                      a tap on the centre of the map cell in column X, row Y
//   TIME tapitem BUILD RESOURCE in|out   a tap on a building panel's item
//   TIME taplevel BUILD                  a tap on a building panel's level-up button
//   TIME taprow INDEX                    a tap on a row of the vehicle choice panel, 0 the first shown
//   TIME tapminimap X Y                  a tap on the overview map where it shows world position (X, Y)
//   TIME tapui KEY                       a tap on any drawn target by its key ("menu:road", "menu:settings")
//   TIME screenshot FILE.png             the frame drawn at that time, written as a PNG
// TIME is seconds (never less than the line before). '#' starts a comment; blank lines are skipped. A refused line
// is reported and left out; the others are kept.
InputScript ParseInputScript(std::string_view text);

}  // namespace quorvale::app
