#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvale::app {

// A box in window points (origin top left, y down).
struct UiRect {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;

  bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  float CentreX() const { return x + width * 0.5F; }
  float CentreY() const { return y + height * 0.5F; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

// The tappable places the game's own screens drew this frame, each under a stable key ("item:Build:Resource:out",
// "row:0", "menu:road") so that a script can aim at one whatever the map's zoom. A tap runs a target's action when
// the press and the release both land on it; the last target added is the one on top.
class UiTargets {
 public:
  void Clear() {
    _targets.clear();
    _passive.clear();
  }
  void Add(std::string key, UiRect rect, std::function<void()> action);
  // A place a script may aim at that takes no press itself: the tap goes on to whatever lies under it (the map).
  void AddPassive(std::string key, UiRect rect) { _passive.push_back({std::move(key), rect, {}}); }

  std::optional<UiRect> Find(std::string_view key) const;
  // The key of the topmost target under the point; empty for none.
  std::string KeyAt(float x, float y) const;
  bool Covers(float x, float y) const { return !KeyAt(x, y).empty(); }

  // The pointer went down: remembers the target under it.
  void Press(float x, float y);
  // The pointer came up: runs the pressed target's action when it is still under the pointer. True when one ran.
  bool Release(float x, float y);
  // A press on a target is under way: the map must not read it as its own.
  bool Pressing() const { return !_pressed.empty(); }

  std::size_t Size() const { return _targets.size(); }

 private:
  struct Target {
    std::string key;
    UiRect rect;
    std::function<void()> action;
  };
  const Target* At(float x, float y) const;

  std::vector<Target> _targets;
  std::vector<Target> _passive;
  std::string _pressed;
};

}  // namespace quorvale::app
