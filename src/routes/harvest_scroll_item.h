#pragma once

#include <functional>
#include <string>

#include "base/signal.h"

namespace quorvale::routes {

class Harvest;

// One vehicle row of the vehicle choice panel and of the route list. It holds what the row shows; the face draws it
// and forwards the taps.
class HarvestScrollItem {
 public:
  struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
  };
  static constexpr Color WHITE{1, 1, 1, 1};

  HarvestScrollItem() = default;
  HarvestScrollItem(const HarvestScrollItem&) = delete;
  HarvestScrollItem& operator=(const HarvestScrollItem&) = delete;

  // The switches are read by Init: set them first. The vehicle must outlive the row.
  void Init(Harvest& harvest, std::function<void()> action);
  void SetSelected(bool selected) { _selected = selected; }
  // The tint of the row's pictures named "Image".
  void SetImageTint(Color tint) { _imageTint = tint; }

  // A tap on the row. The action may destroy the row.
  void Click();
  // A tap on the delete button, which exists only with IsShowDelete.
  void Delete();

  // Visible only while the vehicle is free.
  bool IsHideOnRoute = false;
  // Visible only while the vehicle is on a route (unless IsHideOnRoute).
  bool IsHideOnNoRoute = false;
  bool IsShowDelete = false;

  Harvest* GetHarvest() const { return _harvest; }
  bool Visible() const { return _visible; }
  // Shown on an always-visible row: free, or busy on a route.
  bool AvailableMarker() const { return _availableMarker; }
  bool BusyMarker() const { return _busyMarker; }
  bool Selected() const { return _selected; }
  bool DeleteButton() const { return IsShowDelete; }
  // The tier's icon, drawn keeping its aspect ratio, and the level within the tier.
  const std::string& Sprite() const { return _sprite; }
  const std::string& LevelText() const { return _levelText; }
  Color ImageTint() const { return _imageTint; }

  Signal<> OnDelete;

 private:
  void OnRouteChange();

  Harvest* _harvest = nullptr;
  std::function<void()> _action;
  std::string _sprite;
  std::string _levelText;
  bool _visible = true;
  bool _availableMarker = false;
  bool _busyMarker = false;
  bool _selected = false;
  Color _imageTint = WHITE;
  Connection _routeChange;
};

}  // namespace quorvale::routes
