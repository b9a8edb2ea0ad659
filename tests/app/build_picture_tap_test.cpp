#include <memory>

#include <gtest/gtest.h>

#include "app/drawn_picture_sizes.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "game/wiring/building_screens.h"
#include "progression/build_description_window.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

// A tap on the upper part of the storage's picture, above the cells it stands on, where only the picture's own
// size can tell that the building was meant.
bool TapOverStorage(HeadlessGame& game) {
  const economy::Build* storage = game.installer->buildController().GetBuild("Storage");
  const hexmap::WorldPos at = storage->PositionWorld();
  game.input.Press(game.camera.WorldToScreen({at.x, at.y + app::BUILD_PICTURE_SIZE - 0.9F, 0.0F}));
  game.Step();
  game.input.EndFrame();
  game.input.Release();
  game.Step();
  game.input.EndFrame();
  const progression::BuildDescriptionWindow& window = game.installer->buildingScreens().descriptionWindow;
  return window.IsOpen() && window.GetBuild() == storage;
}

TEST(BuildPictureTapTest, ATapOnABuildingsPictureOpensItsDescriptionOnceTheFaceTellsItsSize) {
  const app::DrawnPictureSizes sizes;
  HeadlessGame::Options options;
  options.pictureSizes = &sizes;
  HeadlessGame drawn(options);
  drawn.Start();
  EXPECT_TRUE(TapOverStorage(drawn));

  HeadlessGame unknown;
  unknown.Start();
  EXPECT_FALSE(TapOverStorage(unknown)) << "without the sizes no picture can be hit";
}

}  // namespace
}  // namespace quorvale::tests
