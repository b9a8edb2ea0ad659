#include "app/image_effect.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_folder.h"

namespace quorvale::app {
namespace {

TEST(ImageEffect, ReadsTheAuthoredLookAndNamesWhatIsWrong) {
  struct Case {
    const char* name;
    const char* text;
    bool valid;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"both", R"({"tint": [255, 236, 200, 14], "vignette": {"strength": 0.3, "inner": 0.5}})", true, ""},
      {"nothing authored", "{}", true, ""},
      {"not an object", "[1, 2]", false, "not a JSON object"},
      {"tint of three", R"({"tint": [1, 2, 3]})", false, "\"tint\" must be four integers"},
      {"tint out of range", R"({"tint": [1, 2, 3, 256]})", false, "\"tint\" must be four integers"},
      {"strength above 1", R"({"vignette": {"strength": 1.5, "inner": 0.5}})", false, "\"strength\" must be"},
      {"inner missing", R"({"vignette": {"strength": 0.5}})", false, "\"inner\" must be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto settings = ParseImageEffect(c.text, &error);
    EXPECT_EQ(settings.has_value(), c.valid);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  const auto both =
      ParseImageEffect(R"({"tint": [255, 236, 200, 14], "vignette": {"strength": 0.3, "inner": 0.5}})", nullptr);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->tint, (DrawColor{255, 236, 200, 14}));
  EXPECT_FLOAT_EQ(both->vignette, 0.3F);
  EXPECT_FLOAT_EQ(both->inner, 0.5F);
}

TEST(ImageEffect, AFolderWithoutOrWithABrokenFileDrawsThePlainMap) {
  tests::TempFolder folder;
  EXPECT_FALSE(LoadImageEffect(folder.Path()).Visible());
  std::filesystem::create_directories(folder.Path() / "content");
  std::ofstream(folder.Path() / IMAGE_EFFECT_FILE) << R"({"tint": "warm"})";
  EXPECT_FALSE(LoadImageEffect(folder.Path()).Visible());
  std::ofstream(folder.Path() / IMAGE_EFFECT_FILE) << R"({"vignette": {"strength": 0.25, "inner": 0.6}})";
  EXPECT_TRUE(LoadImageEffect(folder.Path()).Visible());
}

TEST(ImageEffect, TheWashCoversTheViewAndTheDarkeningLeavesTheMiddleClearAndReachesPastTheCorners) {
  EXPECT_TRUE(BuildImageEffectMesh({}, 1280, 720).indices.empty()) << "nothing authored draws nothing";

  ImageEffectSettings settings;
  settings.tint = {255, 236, 200, 14};
  settings.vignette = 0.5F;
  settings.inner = 0.5F;
  const EffectMesh mesh = BuildImageEffectMesh(settings, 1280, 720);
  ASSERT_EQ(mesh.xy.size(), 2 * mesh.colors.size());
  ASSERT_FALSE(mesh.indices.empty());
  EXPECT_TRUE(std::all_of(mesh.indices.begin(), mesh.indices.end(),
                          [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < mesh.colors.size(); }));
  // The first four corners are the wash, over the whole view.
  EXPECT_EQ(mesh.colors[0], settings.tint);
  EXPECT_FLOAT_EQ(mesh.xy[4], 1280.0F);
  EXPECT_FLOAT_EQ(mesh.xy[5], 720.0F);
  // The ring: clear on its inside, half dark outside, and the outside encloses the view's corners.
  float nearest = 1e9F;
  for (std::size_t v = 4; v < mesh.colors.size(); ++v) {
    const float dx = (mesh.xy[2 * v] - 640.0F) / 640.0F;
    const float dy = (mesh.xy[2 * v + 1] - 360.0F) / 360.0F;
    const float reach = std::sqrt(dx * dx + dy * dy);
    if (mesh.colors[v].a == 0) {
      EXPECT_NEAR(reach, 0.5F, 1e-3F);
    } else {
      EXPECT_EQ(mesh.colors[v].a, 128);
      nearest = std::min(nearest, reach);
    }
  }
  EXPECT_GT(nearest, std::sqrt(2.0F)) << "a corner of the view would show the ring's edge";
}

}  // namespace
}  // namespace quorvale::app
