/*
 * Checks a localization that reads one JSON table per language from in-memory files. A lookup goes
 * from the current language to English and then to the key itself, and a language change succeeds
 * only if its table can be used. The tests cover that chain, the change signal, the caching of
 * loaded tables and what is logged when a table or a single entry is bad.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "platform/runtime/json_localization.h"
#include "platform/testing/memory_data_files.h"

namespace quorvale::platform {
namespace {

class JsonLocalizationTest : public ::testing::Test {
 protected:
  // English is complete, German lacks Quit, French is cut off before its closing brace and Dutch
  // holds an array. Each gap or defect feeds a different test.
  JsonLocalizationTest() {
    files.Add("lang/English", R"({"Play": "Play", "Shop": "Shop", "Quit": "Quit"})");
    files.Add("lang/German", R"({"Play": "Spielen", "Shop": "Laden"})");
    files.Add("lang/French", R"({"Play": "Jouer")");
    files.Add("lang/Dutch", R"(["Spelen"])");
  }

  testing::MemoryDataFiles files;
  std::vector<std::string> offered{"English", "German", "French", "Dutch", "Italian"};
};

TEST_F(JsonLocalizationTest, MissingTermsFallBackToEnglishThenToTheKey) {
  JsonLocalization localization(files, offered, "German");
  EXPECT_EQ(localization.CurrentLanguage(), "German");
  struct Case {
    const char* term;
    const char* text;
  };
  // Play is found in German and Quit only in English. The other two are in neither table, so the
  // key comes back, even the empty one.
  const Case cases[] = {{"Play", "Spielen"}, {"Quit", "Quit"}, {"Unknown term", "Unknown term"}, {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(localization.Get(c.term), c.text) << c.term;
  }
}

TEST_F(JsonLocalizationTest, SwitchingLanguageRaisesTheSignalOnlyOnAChange) {
  JsonLocalization localization(files, offered);
  int changes = 0;
  auto listener = localization.OnLanguageChanged.Connect([&] { ++changes; });
  EXPECT_EQ(localization.Get("Shop"), "Shop");
  EXPECT_TRUE(localization.SetLanguage("German"));
  EXPECT_EQ(localization.Get("Shop"), "Laden");
  // Choosing the current language again succeeds but raises nothing, so the count stays at 1.
  EXPECT_TRUE(localization.SetLanguage("German"));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(localization.SetLanguage("English"));
  EXPECT_EQ(localization.Get("Shop"), "Shop");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(localization.Languages(), offered);
}

TEST_F(JsonLocalizationTest, LanguagesWithoutAUsableTableAreRefused) {
  log::Capture capture;
  JsonLocalization localization(files, offered, "German");
  int changes = 0;
  auto listener = localization.OnLanguageChanged.Connect([&] { ++changes; });
  // Broken text, a table that is not an object, no file at all, a language not offered.
  for (const char* language : {"French", "Dutch", "Italian", "Spanish"}) {
    EXPECT_FALSE(localization.SetLanguage(language)) << language;
    EXPECT_EQ(localization.CurrentLanguage(), "German");
  }
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(capture.Contains("lang/French"));
  EXPECT_TRUE(capture.Contains("lang/Dutch"));
}

TEST_F(JsonLocalizationTest, TablesAreReadOnce) {
  JsonLocalization localization(files, offered, "German");
  // German was already loaded as the start language, so this new table goes unseen: switching away
  // and back still gives Spielen, not Los.
  files.Add("lang/German", R"({"Play": "Los"})");
  ASSERT_TRUE(localization.SetLanguage("English"));
  ASSERT_TRUE(localization.SetLanguage("German"));
  EXPECT_EQ(localization.Get("Play"), "Spielen");
}

TEST_F(JsonLocalizationTest, UnusableStartLanguageLeavesEnglishCurrent) {
  log::Capture capture;
  // A bad start language does not make construction fail; it is logged and English takes over.
  JsonLocalization localization(files, offered, "French");
  EXPECT_EQ(localization.CurrentLanguage(), "English");
  EXPECT_EQ(localization.Get("Play"), "Play");
  EXPECT_TRUE(capture.Contains("French"));
}

TEST_F(JsonLocalizationTest, TermsThatAreNotTextsAreSkipped) {
  // Replaces the fixture's table. The number under Play is dropped and logged, so Play falls back
  // to English, while Shop still loads from the same table.
  files.Add("lang/German", R"({"Play": 3, "Shop": "Laden"})");
  log::Capture capture;
  JsonLocalization localization(files, offered, "German");
  EXPECT_EQ(localization.Get("Play"), "Play");
  EXPECT_EQ(localization.Get("Shop"), "Laden");
  EXPECT_TRUE(capture.Contains("lang/German"));
}

TEST(JsonLocalizationWithoutEnglishTest, TermsReadAsTheirKeys) {
  testing::MemoryDataFiles files;
  files.Add("lang/German", R"({"Play": "Spielen"})");
  // With no English table to fall back on, a term missing from German goes straight to its key.
  JsonLocalization localization(files, {"German"}, "German");
  EXPECT_EQ(localization.Get("Play"), "Spielen");
  EXPECT_EQ(localization.Get("Shop"), "Shop");
}

}  // namespace
}  // namespace quorvale::platform
