/*
 * Wires a GameController and an HttpNetworkManager to in-memory stores, a fake device and a
 * scripted HTTP client, so that a derived test can queue a server answer, poll it in and watch the
 * result. The controller and the network manager share one preference store and one frozen clock.
 * The clock starts at NOW and moves only when a test advances it. Tests that need texts pass them
 * as terms to the constructor.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "common/epoch.h"
#include "economy/global_resource.h"
#include "economy/resource_content.h"
#include "game/net/http_network_manager.h"
#include "game/save/game_controller.h"
#include "platform/runtime/frame_runner.h"
#include "platform/testing/fake_device.h"
#include "platform/testing/fake_game_services.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_data_files.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/scripted_http_client.h"
#include "platform/testing/table_localization.h"
#include "platform/zlib/zlib_compression.h"
#include "progression/profile.h"

namespace quorvale::game::testing {

// A game controller without a map, over the scripted save server: enough to take a downloaded game.
class CloudSaveFixture : public ::testing::Test {
 public:
  using Terms = std::map<std::string, std::string, std::less<>>;

 protected:
  static constexpr int32_t NOW = 1'800'000'000;

  explicit CloudSaveFixture(Terms terms = {}) : localization(std::move(terms)) {
    auto globals = economy::GlobalResourcesFromText(
        R"({"globalResources": [
          {"name": "People", "title": "Resource/People", "type": "SOLID", "defaultCapacity": 10},
          {"name": "Electricity", "title": "Resource/Electricity", "type": "LIQUID", "defaultCapacity": 5},
          {"name": "Banks", "title": "Resource/Banks", "type": "SOLID", "defaultCapacity": 1000000}]})",
        "test globals");
    if (!globals) {
      // A fatal gtest assertion cannot be used in a constructor, so a throw stops the test before
      // the empty result would be dereferenced.
      throw std::runtime_error("the test's global resources do not load");
    }
    controller = std::make_unique<GameController>(
        GameController::Platform{store, dataFiles, localization, frames.scheduler(), frames, compression, gameServices},
        network, profile, std::move(*globals));
  }

  // The clock counts milliseconds and NOW seconds. The double factor also keeps the product from
  // overflowing int32_t.
  platform::testing::ManualClock clock{NOW * 1000.0};
  // Must follow the clock it installs, so that it is destroyed before it.
  common::Epoch::ScopedClock epochClock{clock};
  platform::testing::MemoryPreferenceStore store;
  platform::testing::MemoryDataFiles dataFiles;
  platform::testing::TableLocalization localization;
  platform::testing::ManualTaskRunner taskRunner;
  platform::FrameRunner frames{taskRunner};
  platform::ZlibCompression compression;
  platform::testing::FakeGameServices gameServices;
  platform::testing::FakeDevice device;
  platform::testing::ScriptedHttpClient http;
  HttpNetworkManager network{http, store, device, {"https://save.test", "https://lookup.test", false}};
  progression::Profile profile;
  // Filled in the constructor's body, once the members it refers to exist, and declared last so
  // that it is destroyed before them.
  std::unique_ptr<GameController> controller;
};

}  // namespace quorvale::game::testing
