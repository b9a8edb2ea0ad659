/*
 * Keeps the frame's targets and searches them from the newest back, so the one added last wins
 * where boxes overlap. Press remembers a key rather than a pointer, so the list may be cleared and
 * refilled before Release.
 */
#include "app/ui_targets.h"

namespace quorvale::app {

void UiTargets::Add(std::string key, UiRect rect, std::function<void()> action) {
  _targets.push_back({std::move(key), rect, std::move(action)});
}

const UiTargets::Target* UiTargets::At(float x, float y) const {
  for (auto it = _targets.rbegin(); it != _targets.rend(); ++it) {
    if (it->rect.Contains(x, y)) {
      return &*it;
    }
  }
  return nullptr;
}

std::optional<UiRect> UiTargets::Find(std::string_view key) const {
  for (auto it = _targets.rbegin(); it != _targets.rend(); ++it) {
    if (it->key == key) {
      return it->rect;
    }
  }
  // Passive places are found by key only after the tappable ones, and At never looks at them.
  for (auto it = _passive.rbegin(); it != _passive.rend(); ++it) {
    if (it->key == key) {
      return it->rect;
    }
  }
  return std::nullopt;
}

std::string UiTargets::KeyAt(float x, float y) const {
  const Target* target = At(x, y);
  return target != nullptr ? target->key : std::string();
}

void UiTargets::Press(float x, float y) {
  _pressed = KeyAt(x, y);
}

bool UiTargets::Release(float x, float y) {
  const std::string pressed = std::move(_pressed);
  // Emptied before the action runs, so Pressing is already false inside it, and also when the
  // release misses.
  _pressed.clear();
  const Target* target = At(x, y);
  if (pressed.empty() || target == nullptr || target->key != pressed || !target->action) {
    return false;
  }
  // The action may rebuild the screens, and with them this list.
  auto action = target->action;
  action();
  return true;
}

}  // namespace quorvale::app
