/*
 * Assembles the shipped game from the fakes held as members and moves it on in simulated time. The
 * constructor hands those members to the installer, Start sets the scene going, and Step and Play
 * then advance the clock and the frames together. Start reaches the controller through the
 * installer, so creation must have succeeded first.
 */
#include "headless_game.h"

#include <cmath>

#include <gtest/gtest.h>

#include "progression/profile_view.h"

namespace quorvale::tests {

HeadlessGame::HeadlessGame() : HeadlessGame(Options{}) {}

HeadlessGame::HeadlessGame(Options options)
    : dataFiles(options.dataFolder),
      localization(dataFiles, {"English", "Russian"}),
      _store(options.store != nullptr ? options.store : &ownStore) {
  std::string error;
  installer = game::GameInstaller::Create({*_store,
                                           dataFiles,
                                           options.localization != nullptr ? *options.localization : localization,
                                           frames,
                                           frames.scheduler(),
                                           compression,
                                           gameServices,
                                           device,
                                           options.manualSearches ? &taskRunner : nullptr,
                                           nullptr,
                                           &input,
                                           &camera,
                                           &frames.tweens(),
                                           options.randomSeed,
                                           &audio,
                                           options.localization != nullptr ? nullptr : &localization,
                                           nullptr,
                                           options.purchaseStore,
                                           &notifications,
                                           options.pictureSizes,
                                           !options.tutorials,
                                           options.restartScenes},
                                          options.networkManager, &error);
  if (!installer) {
    // ADD_FAILURE records the error without leaving the constructor, so the object still exists
    // with a null installer; controller() needs a non-null one.
    ADD_FAILURE() << "the shipped content does not load: " << error;
  }
}

HeadlessGame::~HeadlessGame() = default;

void HeadlessGame::Start() {
  controller().Start();
}

void HeadlessGame::Step(int count, float deltaTime) {
  for (int i = 0; i < count; ++i) {
    // The clock moves before the frame runs, so code in that frame already reads the later time.
    clock.AdvanceSeconds(deltaTime);
    frames.Step(deltaTime);
  }
}

void HeadlessGame::Play(double seconds, float deltaTime) {
  // Rounding matters because 0.05F is slightly above 0.05: 20 / 0.05F comes just under 400, which
  // a plain cast would cut to 399 frames.
  Step(static_cast<int>(std::lround(seconds / deltaTime)), deltaTime);
}

int CloseProfileLevelWindows(game::GameInstaller& installer) {
  int closed = 0;
  // The view is asked for again after each Close, since another window may have taken its place.
  while (progression::ProfileLevelView* view = installer.profileView().ShownLevelView()) {
    view->Close();
    ++closed;
  }
  return closed;
}

}  // namespace quorvale::tests
