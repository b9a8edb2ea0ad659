#pragma once

#include <functional>
#include <utility>

namespace quorvale::routes {

// The window that lists the player's vehicles with the route each drives. It holds whether it is open and what an
// upgrade made in it must be followed by; the face draws the rows from the route controller while it is open.
class VehicleListWindow {
 public:
  // Opening again while open keeps it open with the newer follow-up.
  void Open(std::function<void()> onUpgrade) {
    _onUpgrade = std::move(onUpgrade);
    _open = true;
  }
  void Close() {
    _open = false;
    _onUpgrade = nullptr;
  }
  bool IsOpen() const { return _open; }
  // After a vehicle of the list was upgraded: the caller's follow-up (the save).
  void Upgraded() const {
    if (_onUpgrade) {
      _onUpgrade();
    }
  }

 private:
  bool _open = false;
  std::function<void()> _onUpgrade;
};

}  // namespace quorvale::routes
