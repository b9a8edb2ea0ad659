#include "app/input_script.h"

#include <gtest/gtest.h>

namespace quorvale::app {
namespace {

using Kind = ScriptEvent::Kind;
using Space = ScriptPosition::Space;

TEST(InputScriptTest, ReadsEveryKindOfEvent) {
  const InputScript script = ParseInputScript(
      "# a short session\n"
      "0 tap 640 360\n"
      "\n"
      "0.5 press map -56 -75.5   # on the central control\n"
      "0.75 drag 700.5 300\n"
      "1 release\n"
      "1 release map 1 2\n"
      "1.5 wheel -2\n"
      "1.5 wheel +1.5 10 20\n"
      "2 key Escape\n"
      "2.5 focus lost\n"
      "3 focus gained\n"
      "3.5 minimize\n"
      "3.5 restore\n"
      "4 quit");
  ASSERT_TRUE(script.errors.empty()) << script.errors.front();
  ASSERT_EQ(script.events.size(), 13U);
  const auto& e = script.events;
  EXPECT_EQ(e[0].kind, Kind::Tap);
  EXPECT_EQ(e[0].position, (ScriptPosition{Space::Screen, 640, 360, {}}));
  EXPECT_EQ(e[0].line, 2);
  EXPECT_EQ(e[1].kind, Kind::Press);
  EXPECT_DOUBLE_EQ(e[1].time, 0.5);
  EXPECT_EQ(e[1].position, (ScriptPosition{Space::Map, -56, -75.5F, {}}));
  EXPECT_EQ(e[1].line, 4) << "line numbers count blank and comment lines";
  EXPECT_EQ(e[2].kind, Kind::Drag);
  EXPECT_EQ(e[2].position, (ScriptPosition{Space::Screen, 700.5F, 300, {}}));
  EXPECT_EQ(e[3].kind, Kind::Release);
  EXPECT_FALSE(e[3].position.has_value());
  EXPECT_EQ(e[4].position, (ScriptPosition{Space::Map, 1, 2, {}}));
  EXPECT_EQ(e[5].kind, Kind::Wheel);
  EXPECT_FLOAT_EQ(e[5].wheel, -2.0F);
  EXPECT_FALSE(e[5].position.has_value());
  EXPECT_FLOAT_EQ(e[6].wheel, 1.5F);
  EXPECT_EQ(e[6].position, (ScriptPosition{Space::Screen, 10, 20, {}}));
  EXPECT_EQ(e[7].kind, Kind::Key);
  EXPECT_EQ(e[7].key, "Escape");
  EXPECT_EQ(e[8].kind, Kind::FocusLost);
  EXPECT_EQ(e[9].kind, Kind::FocusGained);
  EXPECT_EQ(e[10].kind, Kind::Minimize);
  EXPECT_EQ(e[11].kind, Kind::Restore);
  EXPECT_EQ(e[12].kind, Kind::Quit);
  EXPECT_DOUBLE_EQ(e[12].time, 4.0);
}

TEST(InputScriptTest, RefusesBadLinesByNumberAndKeepsTheRest) {
  const char* bad[] = {
      "tap 1 2",                       // no time
      "-1 tap 1 2",                    // negative time
      "nan tap 1 2",                   // not a number
      "1e9 quit",                      // beyond a day
      "1",                             // no event
      "1 jump",                        // unknown event
      "1 tap 5",                       // one coordinate
      "1 tap map 5",                   // one map coordinate
      "1 tap x y",                     // words for numbers
      "1 tap 1 2 3",                   // a word too many
      "1 press 1e7 0",                 // out of range
      "1 wheel 0",                     // no steps
      "1 wheel",                       // no steps
      "1 wheel 1 2",                   // half a position
      "1 key",                         // no key
      "1 key Left Shift",              // two words
      "1 focus",                       // no state
      "1 focus away",                  // unknown state
      "1 quit now",                    // a word too many
      "1 minimize now",                // a word too many
      "1 release 5",                   // half a position
      "1 tapitem Mine Stone",          // no side
      "1 tapitem Mine Stone up",       // an unknown side
      "1 tapitem Mine:A Stone out",    // the key's separator in a name
      "1 tapitem Mine Stone out now",  // a word too many
      "1 taplevel",                    // no building
      "1 taprow -1",                   // before the first row
      "1 taprow 1000",                 // beyond any panel
      "1 taprow 1.5",                  // not a whole number
      "1 tapui",                       // no key
      "1 tapminimap 5",                // one coordinate
      "1 tapminimap a b",              // words for numbers
      "1 screenshot",                  // no file
      "1 screenshot shot.bmp",         // not a PNG
      "1 screenshot a.png b.png",      // two files
  };
  for (const char* line : bad) {
    const InputScript script = ParseInputScript(std::string("0.5 tap 1 1\n") + line + "\n2 quit\n");
    ASSERT_EQ(script.errors.size(), 1U) << line;
    EXPECT_EQ(script.errors[0].rfind("line 2: ", 0), 0U) << script.errors[0];
    ASSERT_EQ(script.events.size(), 2U) << line;
    EXPECT_EQ(script.events[1].kind, Kind::Quit);
  }
}

TEST(InputScriptTest, ScreenTargetsAreTapsOnTheirKeysAndScreenshotsNameTheirFile) {
  const InputScript script = ParseInputScript(
      "1 tapitem MiningIron IronOre out\n"
      "2 tapitem OilPlatform IronOre in\n"
      "3 taprow 0\n"
      "4 taplevel OilPlatform\n"
      "5 tapui menu:settings\n"
      "6 screenshot build/ci-artifacts/map.png\n");
  ASSERT_TRUE(script.errors.empty()) << script.errors.front();
  ASSERT_EQ(script.events.size(), 6U);
  const char* keys[] = {"item:MiningIron:IronOre:out", "item:OilPlatform:IronOre:in", "row:0", "level:OilPlatform",
                        "menu:settings"};
  for (std::size_t i = 0; i < 5; ++i) {
    const ScriptEvent& event = script.events[i];
    EXPECT_EQ(event.kind, Kind::Tap) << keys[i];
    ASSERT_TRUE(event.position.has_value()) << keys[i];
    EXPECT_EQ(event.position->space, Space::Target);
    EXPECT_EQ(event.position->target, keys[i]);
  }
  EXPECT_EQ(script.events[5].kind, Kind::Screenshot);
  EXPECT_EQ(script.events[5].file, "build/ci-artifacts/map.png");
}

TEST(InputScriptTest, TapminimapAimsAtTheWorldPositionTheOverviewShows) {
  const InputScript script = ParseInputScript("1 tapminimap 26.5 -7.25\n");
  ASSERT_TRUE(script.errors.empty()) << script.errors.front();
  ASSERT_EQ(script.events.size(), 1U);
  EXPECT_EQ(script.events[0].kind, Kind::Tap);
  ASSERT_TRUE(script.events[0].position.has_value());
  EXPECT_EQ(script.events[0].position->space, Space::Overview);
  EXPECT_EQ(script.events[0].position->x, 26.5F);
  EXPECT_EQ(script.events[0].position->y, -7.25F);
}

TEST(InputScriptTest, TapmapAimsAtACellByColumnAndRow) {
  const InputScript script = ParseInputScript(
      "1 tapmap 4 -3\n"
      "2 tapmap +0 12\n"
      "3 tapmap 4\n"
      "4 tapmap 4.5 -3\n"
      "5 tapmap a b\n"
      "6 tapmap 1 2 3\n"
      "7 tapmap 100001 0\n"
      "8 tap map 4.5 -3\n");
  ASSERT_EQ(script.events.size(), 3U);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(script.events[i].kind, Kind::Tap);
    ASSERT_TRUE(script.events[i].position.has_value());
    EXPECT_EQ(script.events[i].position->space, Space::Cell);
  }
  EXPECT_EQ(script.events[0].position->x, 4.0F);
  EXPECT_EQ(script.events[0].position->y, -3.0F);
  EXPECT_EQ(script.events[1].position->y, 12.0F);
  // A world position between cells stays the map's own.
  EXPECT_EQ(script.events[2].position->space, Space::Map);
  ASSERT_EQ(script.errors.size(), 5U);
  for (std::size_t i = 0; i < script.errors.size(); ++i) {
    EXPECT_EQ(script.errors[i].rfind("line " + std::to_string(i + 3) + ": tapmap needs", 0), 0U) << script.errors[i];
  }
}

TEST(InputScriptTest, TimeMayRepeatButNotGoBack) {
  const InputScript script = ParseInputScript("1 tap 1 1\n1 tap 2 2\n0.5 tap 3 3\n2 tap 4 4\n");
  ASSERT_EQ(script.errors.size(), 1U);
  EXPECT_EQ(script.errors[0].rfind("line 3: ", 0), 0U);
  ASSERT_EQ(script.events.size(), 3U);
  EXPECT_EQ(script.events[2].position->x, 4.0F);
}

TEST(InputScriptTest, OverlongLinesAndEmptyTextsAreHandled) {
  EXPECT_TRUE(ParseInputScript("").events.empty());
  EXPECT_TRUE(ParseInputScript("").errors.empty());
  const InputScript script = ParseInputScript("1 tap 1 1 #" + std::string(600, 'x') + "\r\n2 quit\r\n");
  ASSERT_EQ(script.errors.size(), 1U);
  EXPECT_EQ(script.errors[0].rfind("line 1: ", 0), 0U);
  ASSERT_EQ(script.events.size(), 1U) << "Windows line ends are read like Unix ones";
  EXPECT_EQ(script.events[0].kind, Kind::Quit);
}

}  // namespace
}  // namespace quorvale::app
