// Kills a saving game with SIGKILL at random moments and checks that what it leaves always opens and parses.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/json.h"
#include "base/random.h"
#include "economy/global_resource.h"
#include "platform/fs/profile_folder.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "progression/profile.h"
#include "testing/headless_game.h"
#include "testing/temp_folder.h"

namespace quorvale::tests {
namespace {

// A text the size of a mid-game buildings record under a key of its own, so that a flush takes long enough to be
// interrupted inside it.
std::string BigRecord(int round) {
  json::Json list = json::Json::array();
  for (int i = 0; i < 400; ++i) {
    list.push_back({{"name", "Build" + std::to_string(i)}, {"round", round}, {"padding", std::string(300, 'x')}});
  }
  return json::Dump(list);
}

// The child: plays and saves in full, again and again, until it is killed.
// Writes one byte to `ready` after its first completed save, so the parent's kills land while saves are under way
// however long the start takes (the sanitizer build starts several times slower).
[[noreturn]] void SaveForever(const std::filesystem::path& profile, int ready) {
  auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
  if (!store) {
    _exit(3);
  }
  HeadlessGame::Options options;
  options.store = store.get();
  HeadlessGame game(std::move(options));
  if (!game.installer) {
    _exit(4);
  }
  game.Start();
  // Rounds carry on from the last child's, so a record from an older round than the profile's shows a lost write.
  for (int round = game.controller().GetProfile().Experience() + 1;; ++round) {
    game.controller().FindGlobalResource("Banks")->SetCount(round);
    game.controller().GetProfile().SetExperience(round);
    game.store().SetString("padding", BigRecord(round));
    game.Raise(platform::AppEvent::FocusLost);
    game.Step();
    if (ready >= 0) {
      const char byte = 1;
      if (write(ready, &byte, 1) != 1) {
        _exit(5);
      }
      close(ready);
      ready = -1;
    }
  }
}

TEST(StoreCrashTest, KillingTheGameWhileItSavesNeverCorruptsTheStore) {
  TempFolder folder;
  Random random(20261222);
  int roundsSeen = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    SCOPED_TRACE(attempt);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      SaveForever(folder.Path(), pipeEnds[1]);
    }
    close(pipeEnds[1]);
    char byte = 0;
    const bool saved = read(pipeEnds[0], &byte, 1) == 1;
    close(pipeEnds[0]);
    ASSERT_TRUE(saved) << "the child died before its first save";
    std::this_thread::sleep_for(std::chrono::microseconds(random.Range(0, 20'000)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself with " << WEXITSTATUS(status);

    auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(folder.Path()));
    ASSERT_NE(store, nullptr) << "the store no longer opens";
    for (const char* key : {"global_resources", "profile", "builds", "padding"}) {
      if (!store->HasKey(key)) {
        continue;  // killed before its first flush
      }
      auto parsed = json::Parse(store->GetString(key), key);
      ASSERT_TRUE(parsed.has_value()) << key << " does not parse";
    }
    if (store->HasKey("padding") && store->HasKey("profile")) {
      // Both were flushed together; they must come from the same round.
      auto builds = json::Parse(store->GetString("padding"), "padding");
      auto profile = progression::Profile::FromJsonText(store->GetString("profile"));
      ASSERT_TRUE(builds && profile);
      const int round = (*builds)[0]["round"].get<int>();
      EXPECT_GE(profile->Experience(), round - 1);
      roundsSeen = std::max(roundsSeen, round);
    }
  }
  EXPECT_GT(roundsSeen, 0) << "no kill ever landed after a completed save";
}

}  // namespace
}  // namespace quorvale::tests
