// The desktop game played as a person plays it: the real executable in a real SDL window (SDL's offscreen "dummy"
// video driver, so no display is needed), driven by an input script whose taps reach the screens through the
// window's own mouse events, and the stored game read afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "app/face_state.h"
#include "app/screen_layout.h"
#include "platform/fs/profile_folder.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "testing/temp_folder.h"

namespace quorvale::tests {
namespace {

using app::MAX_UI_SCALE_SETTING;
using app::MIN_UI_SCALE_SETTING;
using app::UI_SCALE_KEY;
using app::UI_TEXT_SCALE_KEY;

// The game of the same build tree (tests/tests_app beside src/quorvale); QUORVALE_GAME names another.
std::filesystem::path GamePath() {
  if (const char* env = std::getenv("QUORVALE_GAME"); env != nullptr && env[0] != '\0') {
    return env;
  }
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "quorvale";
}

struct WindowRun {
  std::filesystem::path profile;
  std::string script;
  // Most runs play the game directly; a run about the tutorials meets them as a new player does.
  bool tutorials = false;
};

// Plays each run on its own profile with its script, all at once, for `frames` frames of `frameSeconds`; true when
// every game ended well.
bool PlayWindows(const std::vector<WindowRun>& runs, int frames, double frameSeconds) {
  const std::filesystem::path game = GamePath();
  EXPECT_TRUE(std::filesystem::exists(game)) << "build the game first: " << game;
  std::string command = "failed=0; pids=; ";
  for (const WindowRun& run : runs) {
    std::filesystem::create_directories(run.profile);
    const std::filesystem::path scriptFile = run.profile / "input.txt";
    std::ofstream(scriptFile) << run.script;
    command += "(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + game.string() + "' --profile '" +
               run.profile.string() + "' --frames " + std::to_string(frames) + " --fixed-dt " +
               std::to_string(frameSeconds) + (run.tutorials ? "" : " --no-tutorials") + " --script '" +
               scriptFile.string() + "' >/dev/null 2>&1) & pids=\"$pids $!\"; ";
  }
  command += "for pid in $pids; do wait $pid || failed=1; done; exit $failed";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PlayWindow(const std::filesystem::path& profile, const std::string& script, int frames, double frameSeconds) {
  return PlayWindows({{profile, script}}, frames, frameSeconds);
}

std::string Stored(const std::filesystem::path& profile, std::string_view key) {
  auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
  EXPECT_NE(store, nullptr) << profile;
  return store != nullptr ? store->GetString(key, "") : std::string();
}

int StoredInt(const std::filesystem::path& profile, std::string_view key, int fallback) {
  auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
  EXPECT_NE(store, nullptr) << profile;
  return store != nullptr ? store->GetInt(key, fallback) : fallback;
}

TEST(WindowPlayTest, SettingsButtonsTakeClicksAndCloseStaysOnTheScreenAtEverySize) {
  // F10 opens the settings; the sound switch and Close are pressed as a mouse presses them, at the smallest, the
  // usual and the largest interface and text. After Close, a press aimed at the music switch finds nothing on the
  // screen and changes nothing.
  const struct {
    float ui;
    float text;
  } sizes[] = {
      {MIN_UI_SCALE_SETTING, MIN_UI_SCALE_SETTING}, {1.0F, 1.0F}, {MAX_UI_SCALE_SETTING, MAX_UI_SCALE_SETTING}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(::testing::Message() << "interface " << size.ui << ", text " << size.text);
    TempFolder folder;
    {
      auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(folder.Path()));
      ASSERT_NE(store, nullptr);
      store->SetFloat(UI_SCALE_KEY, size.ui);
      store->SetFloat(UI_TEXT_SCALE_KEY, size.text);
      store->Flush();
    }
    ASSERT_TRUE(PlayWindow(folder.Path(),
                           "0.5 key F10\n"
                           "1.0 tapui settings:sound\n"
                           "1.5 tapui settings:close\n"
                           "2.0 tapui settings:music\n",
                           60, 0.05));
    EXPECT_EQ(StoredInt(folder.Path(), "sound", -1), 0);
    EXPECT_EQ(StoredInt(folder.Path(), "music", 1), 1);
  }
}

TEST(WindowPlayTest, TheOpeningDialogsSkipButtonLeavesEveryTutorialOut) {
  // Without the flag a fresh profile opens on the dialog, whose skip button marks every tutorial as shown and turns
  // the settings' switch on.
  TempFolder folder;
  ASSERT_TRUE(PlayWindows({{folder.Path(), "1.0 tapui dialog:skip\n", true}}, 60, 0.05));
  EXPECT_EQ(StoredInt(folder.Path(), "Tutorial", 0), 1);
  EXPECT_EQ(StoredInt(folder.Path(), "SkipTutorials", 0), 1);
  EXPECT_EQ(StoredInt(folder.Path(), "TutorialStepsROUTE_CREATE_REPEAT", 0), 1);
  EXPECT_EQ(StoredInt(folder.Path(), "TutorialStepsROAD_CREATE", 0), 1);
}

TEST(WindowPlayTest, DialogButtonsTakeClicks) {
  // The settings' invitation dialog over the settings, closed by its button or its corner cross. While it is up it
  // takes every tap, so the sound switch pressed afterwards changes only once the dialog has gone.
  TempFolder folder;
  const std::vector<std::string> buttons = {"alert:0", "alert:cancel"};
  std::vector<WindowRun> runs;
  for (const std::string& button : buttons) {
    runs.push_back({folder.Path() / button.substr(button.find(':') + 1),
                    "0.5 key F10\n1.0 tapui settings:invite\n1.5 tapui " + button + "\n2.0 tapui settings:sound\n"});
  }
  ASSERT_TRUE(PlayWindows(runs, 60, 0.05));
  for (const WindowRun& run : runs) {
    EXPECT_EQ(StoredInt(run.profile, "sound", -1), 0) << run.script;
  }
}

TEST(WindowPlayTest, EscapeOpensTheSettingsThenClosesThemAndTheGamePlaysOn) {
  TempFolder folder;
  // Escape opens the settings (nothing else is open), a second Escape closes them, and the game goes on to its last
  // frame instead of quitting: the music switch pressed in between is the proof that the first one opened them.
  ASSERT_TRUE(PlayWindow(folder.Path(),
                         "0.5 key Escape\n"
                         "1.0 tapui settings:music\n"
                         "1.5 key Escape\n"
                         "2.0 tapui settings:sound\n",
                         60, 0.05));
  EXPECT_EQ(StoredInt(folder.Path(), "music", -1), 0);
  EXPECT_EQ(StoredInt(folder.Path(), "sound", 1), 1) << "the second Escape closed the settings";
  std::ifstream log(folder.Path() / "quorvale.log");
  const std::string lines((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(lines.find("stopped after 60 frames"), std::string::npos) << lines;
}

TEST(WindowPlayTest, KeyboardFocusMovingAwayNeitherPausesNorCreditsTheWorld) {
  // A stone route through the panels, then the same play with the window's focus lost for 20 seconds: a desktop
  // window out of focus plays on in view, so both games must end the same, byte for byte.
  const std::string play =
      "0.2 wheel -2 640 360\n"
      "0.4 press 1100 650\n"
      "0.6 drag 641 593\n"
      "0.8 release\n"
      "1.5 tapitem MiningIron Stone out\n"
      "2.5 tapitem ExplorationLab Stone in\n"
      "3.5 taprow 0\n";
  TempFolder folder;
  const std::filesystem::path plain = folder.Path() / "plain";
  const std::filesystem::path switched = folder.Path() / "switched";
  ASSERT_TRUE(PlayWindows({{plain, play}, {switched, play + "8 focus lost\n28 focus gained\n"}}, 600, 0.05));
  const std::string vehicles = Stored(plain, "harvests");
  ASSERT_NE(vehicles.find("\"ExplorationLab\""), std::string::npos) << "the route was not started: " << vehicles;
  EXPECT_EQ(Stored(switched, "builds"), Stored(plain, "builds"));
  EXPECT_EQ(Stored(switched, "harvests"), vehicles);
}

TEST(WindowPlayTest, MinimisingStopsTheWorldAndRestoringCatchesUpTheTimeAway) {
  TempFolder folder;
  // 60 frames of play are 3 seconds, yet the restore comes 12 seconds into the script: the game reaches it only if
  // the minimised frames did not count. The restore then credits the real time away (about 4 seconds at the
  // window's 60 frames a second) through the offline catch-up.
  ASSERT_TRUE(PlayWindow(folder.Path(),
                         "1.0 minimize\n"
                         "13.0 restore\n",
                         60, 0.05));
  std::ifstream log(folder.Path() / "quorvale.log");
  std::vector<long> pauses;
  for (std::string line; std::getline(log, line);) {
    if (const auto at = line.find("Last pause "); at != std::string::npos) {
      pauses.push_back(std::stol(line.substr(at + 11)));
    }
  }
  // The first is the start's catch-up of a new game; the second the restore's.
  ASSERT_EQ(pauses.size(), 2U);
  EXPECT_GE(pauses[1], 2);
  EXPECT_LE(pauses[1], 60);
}

}  // namespace
}  // namespace quorvale::tests
