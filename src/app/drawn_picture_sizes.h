#pragma once

#include <optional>
#include <string_view>

#include "app/map_draw_list.h"
#include "economy/map_build_views.h"

namespace quorvale::app {

// The face draws every building picture as one square standing on its row (see AddBuildings): this tells the game's
// hit tests and panels that square, so a tap lands on a building exactly where its picture is drawn.
class DrawnPictureSizes final : public economy::PictureSizes {
 public:
  static constexpr float PIXELS_PER_UNIT = 100.0F;

  std::optional<economy::PictureSize> Size(std::string_view picture) const override {
    if (picture.empty()) {
      return std::nullopt;
    }
    const float side = BUILD_PICTURE_SIZE * PIXELS_PER_UNIT;
    // The foot lies half a unit below the building's position, in the middle of the picture's width.
    return economy::PictureSize{side, side, side * 0.5F, 0.5F * PIXELS_PER_UNIT, PIXELS_PER_UNIT};
  }
};

}  // namespace quorvale::app
