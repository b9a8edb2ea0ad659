/*
 * Checks which picture a map building shows and which animations lead from one level to the next.
 * A test hands a building to the view with SetBuild, often raises its level and hands it over
 * again with a callback that counts finished transitions. Play then steps the frame runner, and
 * the test reads the animation, picture or transform between steps. The view remembers what it
 * showed before, so tests reset it whenever a case must start fresh.
 */
#include "economy/map_build_views.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build_test_support.h"
#include "economy/garage_build.h"
#include "economy/power_station_build.h"
#include "economy/production_build.h"
#include "platform/runtime/frame_runner.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/table_localization.h"
#include "testing/economy_recorders.h"
#include "testing/recording_services.h"

namespace quorvale::economy {
namespace {

// Picture objects named "obj/..." play all three animations, one second each at speed 1; "lights/N" has N animated
// children and no animation.
class TestTemplates final : public SpriteTemplates {
 public:
  TestTemplates() {
    _animated.animations = {{"hiding", 1.5F}, {"building", 1.5F}, {"life", 3.0F}};
    // Only these child counts are prepared; Find throws for another number, because it looks the
    // count up with at().
    for (int children : {3, 7, 8}) {
      _lights[children].animatedChildren = children;
    }
  }
  const SpriteTemplateInfo* Find(std::string_view name) const override {
    if (name.starts_with("obj/")) {
      return &_animated;
    }
    if (name.starts_with("lights/")) {
      // "lights/" is seven characters long, so "lights/8" leaves "8" and selects the template with
      // eight children.
      return &_lights.at(std::stoi(std::string(name.substr(7))));
    }
    return nullptr;
  }
  // Answers only for the base picture that Levelled sets. The name is read at call time, so a test
  // can assign another construction object before it makes its next view.
  std::string ConstructionObject(std::string_view picture) const override {
    return picture == "art/base.svg" ? std::string(construction) : std::string();
  }
  std::string construction = "lights/8";

 private:
  SpriteTemplateInfo _animated;
  std::map<int, SpriteTemplateInfo> _lights;
};

class MapBuildViewTest : public testing::BuildFixture {
 protected:
  MapBuildViewTest() { factory.SetCamera(&camera); }

  std::unique_ptr<LevelBuild> Levelled(std::map<int32_t, std::string> objects, int32_t level) {
    auto build = Make<LevelBuild>("Tower");
    build->SetSprite("art/tower.svg");
    build->SetBaseSprite("art/base.svg");
    build->SetSpriteTemplate("obj/tower");
    build->SetLevelTemplate(std::move(objects));
    build->SetLevel(level);
    return build;
  }
  // Creates the view on first use and again after view.reset(). The cast is unchecked and relies
  // on the factory making a MapBuildView.
  MapBuildView& View() {
    if (!view) {
      auto made = factory.CreateBuildView({0, 0, 0});
      view.reset(static_cast<MapBuildView*>(made.release()));
    }
    return *view;
  }
  // Advances in steps of 0.05 s, so tweens and callbacks run as they would over many frames. The
  // total can pass the requested time by up to about one step.
  void Play(float seconds) {
    for (float t = 0; t < seconds; t += 0.05F) {
      frames.Step(0.05F);
    }
  }

  platform::testing::TableLocalization terms{{}};
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  quorvale::testing::FixedPanelProfile profile;
  quorvale::testing::RecordedServices recorded;
  BuildPanelServices panelServices{terms,         frames,  frames.tweens(),    globals.electricity,
                                   globals.banks, profile, recorded.tutorials, recorded.analytics};
  NoPictureSizes sizes;
  TestTemplates templates;
  MapBuildViewFactory factory{panelServices, sizes, templates};
  platform::testing::FakeCamera camera;
  // Declared last so that it is destroyed first, while the factory, templates and camera still
  // exist.
  std::unique_ptr<MapBuildView> view;
};

// Each case moves from one level to the next. With entries for levels 1 and 3, going from 1 to 2
// finds no entry and changes nothing. Going from 0 to 1 with an entry for 3 only still plays,
// because the construction object has to give way.
TEST_F(MapBuildViewTest, LevelTableDecidesWhetherALevelUpHidesAndRebuildsThePicture) {
  struct Case {
    const char* name;
    std::map<int32_t, std::string> objects;
    int32_t from;
    bool plays;
  };
  const Case cases[] = {
      {"the level has no entry of its own", {{1, "obj/a"}, {3, "obj/b"}}, 1, false},
      {"two levels share one picture object", {{1, "obj/a"}, {2, "obj/a"}}, 1, false},
      {"the level brings another picture object", {{1, "obj/a"}, {2, "obj/b"}}, 1, true},
      {"construction ends", {{3, "obj/b"}}, 0, true},
  };
  // The default "lights/8" has no animations, so the site needs an "obj/" name to be able to play
  // "hiding".
  templates.construction = "obj/site";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.reset();
    auto build = Levelled(c.objects, c.from);
    // Shows the starting level first, so that the second call has an old picture to leave.
    View().SetBuild(*build, false, nullptr);
    build->SetLevel(c.from + 1);
    int ended = 0;
    View().SetBuild(*build, false, [&] { ++ended; });
    ASSERT_NE(View().Sprite(), nullptr);
    if (!c.plays) {
      EXPECT_EQ(ended, 1) << "the level-up goes on at once";
      EXPECT_EQ(View().Sprite()->Animation(), "");
      continue;
    }
    EXPECT_EQ(View().Sprite()->Animation(), "hiding");
    EXPECT_EQ(ended, 0);
    Play(1.05F);  // 1.5 s of animation at speed 1.5.
    EXPECT_EQ(View().Sprite()->Animation(), "building");
    EXPECT_EQ(ended, 0);
    Play(1.05F);
    EXPECT_EQ(ended, 1) << "once the new picture object has risen";
    EXPECT_EQ(View().Sprite()->Animation(), "life");
  }
}

TEST_F(MapBuildViewTest, LevelUpShowsTheOldPictureUntilItHasHiddenThenSwaps) {
  auto build = Levelled({}, 1);
  // The level table is empty here; only the flat picture differs between the levels.
  build->SetLevelSprites({{2, "art/tower2.svg"}});
  View().SetBuild(*build, false, nullptr);
  EXPECT_EQ(View().Picture(), "art/tower.svg");
  build->SetLevel(2);
  int ended = 0;
  View().SetBuild(*build, false, [&] { ++ended; });
  Play(0.5F);
  EXPECT_EQ(View().Picture(), "art/tower.svg");
  EXPECT_LT(View().Transform().alpha, 1.0F);
  EXPECT_LT(View().Transform().scaleY, 1.0F);
  ASSERT_FALSE(camera.panTargets.empty()) << "the camera goes to the building that levels up";
  // Together with the first 0.5 s this makes 1.1 s, just past the one second that hiding takes.
  Play(0.6F);
  EXPECT_EQ(View().Picture(), "art/tower2.svg");
  EXPECT_EQ(ended, 1) << "no building animation after level 1";
  EXPECT_FLOAT_EQ(View().Transform().alpha, 1.0F);
}

TEST_F(MapBuildViewTest, OnlyTheFirstLevelRisesAndAGarageChoosingAVehicleDoesNot) {
  auto tower = Levelled({}, 1);
  View().SetBuild(*tower, false, [] {});
  EXPECT_EQ(View().Sprite()->Animation(), "building");

  view.reset();
  auto garage = Make<GarageBuild>("Garage");
  garage->SetSpriteTemplate("obj/garage");
  // Level 1 and an animated picture object match the tower above, so a missing level or template
  // cannot explain the absent animation.
  garage->SetLevel(1);
  garage->SetIsHarvestQuest(true);
  int ended = 0;
  View().SetBuild(*garage, false, [&] { ++ended; });
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(View().Sprite()->Animation(), "");

  view.reset();
  auto mine = Make<Build>("Mine");
  mine->SetSpriteTemplate("obj/mine");
  ended = 0;
  View().SetBuild(*mine, false, [&] { ++ended; });
  EXPECT_EQ(ended, 1) << "a building without levels has nothing to rise from";
}

// Three children start a sixth apart: the refinery counts down from 1 (1, 5/6, 4/6) and the power
// station up from 0 (0, 1/6, 2/6). The vectors are compared exactly, so the expected values are
// written as float fractions, not rounded decimals.
TEST_F(MapBuildViewTest, AnimatedChildrenStartOffsetInTurn) {
  using Starts = std::vector<float>;
  auto starts = [this](const Build& build) {
    view.reset();
    View().SetBuild(build, false, nullptr);
    Starts times;
    for (const auto& child : View().Sprite()->Children()) {
      times.push_back(child.normalizedTime);
    }
    return times;
  };
  auto refinery = Make<ProductionBuild>("OilRefining");
  refinery->SetSpriteTemplate("lights/3");
  refinery->SetLevel(1);
  EXPECT_EQ(starts(*refinery), (Starts{1.0F, 1.0F - 1.0F / 6, 1.0F - 2.0F / 6}));
  EXPECT_EQ(View().Sprite()->Children()[0].state, "OilRefiningColor");

  auto station = Make<PowerStationBuild>("PowerStation");
  station->SetSpriteTemplate("lights/3");
  station->SetLevel(2);
  EXPECT_EQ(starts(*station), (Starts{0.0F, 1.0F / 6, 2.0F / 6}));

  auto site = Levelled({}, 0);  // In construction: the construction object of its base picture.
  EXPECT_EQ(starts(*site), (Starts{0, 0.5F, 0, 0.5F, 0, 0.5F, 0, 0.5F}));
  EXPECT_EQ(View().Sprite()->Children()[0].state, "BaseLight");
  // The same building serves again, since starts() makes a new view that asks for the construction
  // object anew.
  templates.construction = "lights/7";
  EXPECT_TRUE(starts(*site).empty()) << "only an object of exactly eight children blinks";
}

}  // namespace
}  // namespace quorvale::economy
