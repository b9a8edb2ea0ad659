// The profile in the whole game: the level-up chain from a building's window to the profile's, what a level opens,
// the bonus paid on closing, the profile rebuilt for a downloaded game that came without one, and a new game's reset.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/stored_keys.h"
#include "common/string_compressor.h"
#include "economy/build_controller.h"
#include "economy/garage_build.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "economy/resource.h"
#include "economy/storage_build.h"
#include "game/net/network_manager.h"
#include "game/wiring/game_services.h"
#include "game/wiring/scene_screens.h"
#include "platform/testing/memory_preference_store.h"
#include "progression/away_view.h"
#include "progression/level_up_window.h"
#include "progression/profile.h"
#include "progression/profile_content.h"
#include "progression/profile_view.h"
#include "roads/input_controller.h"
#include "roads/road_controller.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "shell/hide_menu_ui.h"
#include "testing/headless_game.h"
#include "testing/recording_analytics.h"
#include "testing/server_copy.h"

namespace quorvale::tests {
namespace {

using progression::ProfileBonus;
using progression::ProfileLevel;
using Json = nlohmann::ordered_json;

// In the tables below, `lab` is the exploration lab level that a profile level unlocks, and 0
// means it unlocks none.
ProfileLevel Entry(int32_t exp, int32_t lab, std::vector<ProfileBonus> bonus) {
  ProfileLevel level;
  level.Exp = exp;
  level.ExplorationLabLevel = lab;
  level.Bonus = std::move(bonus);
  return level;
}

// The store and the sink belong to the fixture while the games are locals of the tests, so a game
// is destroyed before either of them.
class ProfileWorldTest : public ::testing::Test {
 protected:
  // Starts a game on the fixture's store, so a second call in the same test comes back to what the
  // first one left. The sink is added before Start and so also hears the events of starting; a
  // test that counts events clears them first. A missing installer is left for the caller to
  // assert, because a gtest ASSERT cannot be used in a function that returns a value. `network` is
  // a bare pointer and must outlive the game.
  std::unique_ptr<HeadlessGame> Launch(game::NetworkManager* network = nullptr) {
    HeadlessGame::Options options;
    options.store = &store;
    options.networkManager = network;
    auto game = std::make_unique<HeadlessGame>(std::move(options));
    if (game->installer) {
      game->installer->services().analytics.AddSink(sink);
      game->Start();
    }
    return game;
  }

  // Gives -1 for a resource the storage does not hold, which keeps it apart from one it holds none
  // of.
  static int32_t Stock(game::GameInstaller& game, std::string_view resource) {
    const economy::Resource* stock = game.buildController().GetStorage()->GetResource(resource);
    return stock != nullptr ? stock->Count() : -1;
  }
  static int32_t Banks(game::GameInstaller& game) {
    return game.gameController().FindGlobalResource(economy::GlobalResource::NAME_BANKS)->Count();
  }
  // Closes the building level-up window on `build`, as the player would once it levelled up.
  static void LevelUpAndClose(HeadlessGame& game, economy::LevelBuild& build) {
    // The window shows after the building animations, so they are played before it is looked for.
    // A failed ASSERT here ends this helper but not the test that called it.
    build.SetLevel(build.Level() + 1);
    game.PlayBuildAnimations();
    ASSERT_TRUE(game.installer->levelUpWindow().Active());
    game.installer->levelUpWindow().Close();
  }

  platform::testing::MemoryPreferenceStore store;
  quorvale::testing::RecordingAnalyticsSink sink;
};

TEST_F(ProfileWorldTest, TheFirstLevelUpOpensTheProfileWindowWhoseCloseReportsAndPaysTheBonusOnce) {
  auto game = Launch();
  ASSERT_NE(game->installer, nullptr);
  game::GameInstaller& world = *game->installer;
  progression::Profile& profile = world.profile();
  const shell::HideMenuUi& menu = *world.screens().hideMenu;
  ASSERT_EQ(profile.Level(), 1);
  EXPECT_FALSE(menu.Visible(shell::MenuElement::ProfilePanel)) << "no badge before the first level-up";
  const ProfileLevel second = profile.GetProfileLevel(2);
  // A building level-up gives 50 experience, exactly the threshold of level 2, so a single one is
  // enough for the whole chain.
  ASSERT_EQ(profile.NextLevelExp(), 50) << "the first building level-up reaches level 2";
  ASSERT_FALSE(second.Bonus.empty());
  const int32_t banks = Banks(world);
  const int32_t stone = Stock(world, "Stone");

  auto* platform = dynamic_cast<economy::LevelBuild*>(world.buildController().GetBuild("OilPlatform"));
  ASSERT_NE(platform, nullptr);
  std::vector<int32_t> upped;
  Connection onUpped = profile.onLevelUpped.Connect([&upped](int32_t level) { upped.push_back(level); });
  // Drops the events of starting, so that the count below covers the level-up alone.
  sink.events.clear();
  LevelUpAndClose(*game, *platform);
  EXPECT_EQ(profile.Experience(), 50);
  EXPECT_EQ(profile.Level(), 2);
  EXPECT_EQ(sink.Count("ProfileLevel"), 1);
  EXPECT_TRUE(world.profileView().LevelUpViewOpen());
  const progression::ProfileLevelView* shown = world.profileView().ShownLevelView();
  ASSERT_NE(shown, nullptr) << "the profile window follows the building's at once";
  EXPECT_EQ(shown->Level(), 2);
  EXPECT_FALSE(world.inputController().Enabled());
  EXPECT_EQ(Banks(world), banks) << "nothing is paid before the player closes the window";

  // Cleared again, so that what remains afterwards was reported by closing the window or by the
  // half second played after it.
  sink.events.clear();
  ASSERT_EQ(CloseProfileLevelWindows(world), 1);
  game->Play(0.5);
  int32_t expectBanks = banks;
  int32_t expectStone = stone;
  std::vector<platform::AnalyticsEvent> hard;
  for (const ProfileBonus& bonus : second.Bonus) {
    if (bonus.Name == "Banks") {
      // The event is built before the balance is raised, so each payment reports what was there
      // just before it. With 10 in the bank and two bonuses of 5 and 3, the amounts would be 10
      // and 15.
      hard.push_back({"GetHard",
                      {{"Placement", "levelup"},
                       {"Level", "2"},
                       {"Value", std::to_string(bonus.Count)},
                       {"Amount", std::to_string(expectBanks)}}});
      expectBanks += bonus.Count;
    } else if (bonus.Name == "Stone") {
      expectStone += bonus.Count;
    }
  }
  EXPECT_EQ(Banks(world), expectBanks);
  EXPECT_EQ(Stock(world, "Stone"), expectStone);
  std::vector<platform::AnalyticsEvent> reported;
  for (auto event : sink.events) {
    if (event.name == "GetHard") {
      // The session is the game's own count of starts.
      std::erase_if(event.params, [](const auto& param) { return param.first == "session_id"; });
      reported.push_back(std::move(event));
    }
  }
  EXPECT_EQ(reported, hard) << "the balance reported is the one before the payment";
  EXPECT_EQ(upped, std::vector<int32_t>{2});
  EXPECT_TRUE(world.inputController().Enabled());
  EXPECT_FALSE(world.profileView().LevelUpViewOpen());
  EXPECT_TRUE(menu.Visible(shell::MenuElement::ProfilePanel)) << "the menu grows once the level-up was shown";
  EXPECT_TRUE(menu.Visible(shell::MenuElement::GlobalResourcePanel));
  // No window is left to close, so this second call must not pay again.
  EXPECT_EQ(CloseProfileLevelWindows(world), 0);
  EXPECT_EQ(Banks(world), expectBanks) << "paid once";
  EXPECT_EQ(store.GetString(std::string(keys::PROFILE), ""), R"({"Experience":50,"Level":2})");
}

TEST_F(ProfileWorldTest, TheBadgeFillsItsBarToTheEndOfAPassedLevelBeforeStartingTheNextAndFoldsItsPanel) {
  auto game = Launch();
  ASSERT_NE(game->installer, nullptr);
  game::GameInstaller& world = *game->installer;
  progression::Profile& profile = world.profile();
  const progression::ProfileView& badge = world.profileView();
  // Each level's experience is counted from the level before it: level 2 starts at 40 and level 3
  // at 140 in total.
  profile.SetLevels({{1, Entry(0, 1, {})}, {2, Entry(40, 0, {})}, {3, Entry(100, 0, {})}});
  profile.SetExperience(20);
  game->Play(1.2);
  EXPECT_FLOAT_EQ(badge.BarFraction(), 0.5F);
  EXPECT_EQ(badge.BarText(), "20 / 40");

  // Level 2 needs 100 more from 40: 65 is a quarter of the way.
  profile.SetExperience(65);
  // 65 in total is 40 for level 2 and 25 towards the 100 of level 3. The texts change at once,
  // while the bar needs time to catch up.
  ASSERT_EQ(profile.Level(), 2);
  EXPECT_EQ(badge.BarText(), "25 / 100");
  EXPECT_EQ(badge.LevelText(), "2");
  // Game time since the change, and the bar then: the old level fills over a second, the new one starts from empty.
  const std::pair<double, float> samples[] = {{0.5, 0.75F}, {0.9, 0.95F}, {1.5, 0.125F}, {2.5, 0.25F}};
  double played = 0.0;
  // The bar stood at a half, so filling the rest in one second gives 0.75 after 0.5 s and 0.95
  // after 0.9 s. It then restarts from empty towards 0.25, which gives 0.125 at 1.5 s, and rests
  // there by 2.5 s. Each pass plays only the difference from the last sample.
  for (auto [at, fraction] : samples) {
    game->Play(at - played);
    played = at;
    EXPECT_NEAR(badge.BarFraction(), fraction, 0.03F) << at << " s after the change";
  }
  // Reaching level 2 also opened a level-up window, which is closed before the badge is clicked.
  CloseProfileLevelWindows(world);

  world.profileView().Click();
  game->Play(0.4);
  EXPECT_TRUE(badge.PanelShown());
  EXPECT_FLOAT_EQ(badge.PanelScale(), 1.0F);
  world.profileView().Click();
  game->Play(0.4);
  EXPECT_FALSE(badge.PanelShown()) << "a click while it is out folds it away";
}

TEST_F(ProfileWorldTest, EachLevelOpensItsVehicleTiersAndRoadLevels) {
  auto game = Launch();
  ASSERT_NE(game->installer, nullptr);
  game::GameInstaller& world = *game->installer;
  ASSERT_FALSE(world.routeController().GetHarvests().empty());
  const routes::Harvest& vehicle = *world.routeController().GetHarvests().front();
  for (int32_t level = 1; level <= 12; ++level) {
    // Applies what a level opens without touching the profile itself. The profile therefore still
    // stands at level 1 after this loop, which the count of windows at the end of the test depends
    // on.
    world.gameController().ProfileLevelUp(level);
    for (const routes::HarvestTier& tier : vehicle.Tiers()) {
      EXPECT_EQ(tier.Enabled, level >= tier.ProfileLevel) << tier.Name << " at level " << level;
    }
    for (const roads::RoadLevel& road : world.roadController().RoadLevels()) {
      EXPECT_EQ(road.Enabled, level >= road.ProfileLevel) << "road level " << road.Level << " at " << level;
    }
  }
  // A level reached in play opens the same, in the frame of the level-up.
  world.gameController().ProfileLevelUp(1);
  progression::Profile& profile = world.profile();
  // Refers to the controller's own record, so reading Enabled again after each level-up shows its
  // present state.
  const roads::RoadLevel& top = world.roadController().RoadLevels().back();
  ASSERT_GT(top.ProfileLevel, 1);
  while (profile.Level() < top.ProfileLevel) {
    EXPECT_FALSE(top.Enabled) << "at level " << profile.Level();
    // Sets the total to exactly the next threshold, so each pass gains one level and queues one
    // window.
    profile.SetExperience(profile.NextLevelExp());
  }
  EXPECT_TRUE(top.Enabled);
  EXPECT_EQ(CloseProfileLevelWindows(world), top.ProfileLevel - 1) << "one window for each level";
}

TEST_F(ProfileWorldTest, TheWindowShowsTheBonusesAndInTheThirdSlotWhatTheLevelUnlocks) {
  auto game = Launch();
  ASSERT_NE(game->installer, nullptr);
  game::GameInstaller& world = *game->installer;
  progression::ProfileContent& content = world.profileContent();
  // A single road picture, for level 4, replaces the shipped ones, so the expected third slots
  // follow from this test's own table.
  content.bonusLevelSprites = {{4, "art/roads/level2/010010.png"}};
  content.explorationLabSprite = "art/builds/explorationlab_icon.svg";
  world.profile().SetLevels({{1, Entry(0, 1, {})},
                             {2, Entry(10, 0, {{"Banks", 5}, {"Stone", 20}})},
                             {3, Entry(10, 2, {{"Wood", 7}})},
                             {4, Entry(10, 3, {{"Banks", 9}})},
                             {5, Entry(10, 0, {{"Banks", 1}, {"Wood", 2}, {"Stone", 3}})}});
  const std::string unlocked = game->localization.Get("Unlocked");
  // `texts` lists the slots from the first, with an empty string for a hidden slot between shown
  // ones. `third` is the unlocked picture, empty when the level unlocks nothing, and `top` is the
  // text above it.
  struct Case {
    int32_t level;
    std::vector<std::string> texts;
    std::string third;
    std::string top;
  };
  const std::string lab = "art/builds/explorationlab_icon.svg";
  std::string labTop = game->localization.Get("ShortLevel");
  // The 7 is the length of "{level}", and the 2 is the lab level that profile level 3 unlocks. A
  // term without the placeholder would make replace throw.
  labTop.replace(labTop.find("{level}"), 7, "2");
  // Level 4 has both a lab level and a road picture: the road picture wins and the lab's top text
  // stays empty. Level 5 has three bonuses, which fill the third slot and leave no room for an
  // unlock.
  const Case cases[] = {
      {2, {"5", "20"}, "", ""},
      {3, {"7", "", unlocked}, lab, labTop},
      {4, {"9", "", unlocked}, "art/roads/level2/010010.png", ""},
      {5, {"1", "2", "3"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Sets the level directly and opens the window by hand, so a case does not depend on
    // experience earned in the one before.
    world.profile().SetLevel(c.level);
    world.profileView().ShowLevelUpView();
    const progression::ProfileLevelView* shown = world.profileView().ShownLevelView();
    ASSERT_NE(shown, nullptr);
    std::vector<std::string> texts;
    for (const auto& slot : shown->Slots()) {
      // A hidden slot counts only after a shown one, and the loop below drops those at the end.
      // Level 3 shows its first and third slots and so gives "7", an empty string and the unlocked
      // text; level 2 ends after two.
      if (slot.shown || !texts.empty()) {
        texts.push_back(slot.shown ? slot.text : "");
      }
    }
    while (!texts.empty() && texts.back().empty()) {
      texts.pop_back();
    }
    EXPECT_EQ(texts, c.texts);
    const auto& third = shown->Slots()[progression::ProfileLevelView::UNLOCKED_SLOT];
    EXPECT_EQ(third.unlocked, !c.third.empty());
    if (third.unlocked) {
      EXPECT_EQ(third.picture, c.third);
    }
    EXPECT_EQ(shown->TopText(), c.top);
    EXPECT_FALSE(shown->Slots()[0].picture.empty()) << "each bonus shows its resource's picture";
    // Closing the window here also leaves the next case to start with none open.
    EXPECT_EQ(CloseProfileLevelWindows(world), 1);
  }
}

TEST_F(ProfileWorldTest, AGarageThatAsksForAVehicleTypeGivesNoExperience) {
  auto game = Launch();
  ASSERT_NE(game->installer, nullptr);
  game::GameInstaller& world = *game->installer;
  auto* garage = dynamic_cast<economy::GarageBuild*>(world.buildController().GetBuild("Garage"));
  ASSERT_NE(garage, nullptr);
  garage->SetLevel(1);
  // This flag marks the garage as asking for a vehicle. The window is then opened by hand, and
  // closing it must give none of the 50 experience that an ordinary building level-up brings.
  garage->SetIsHarvestQuest(true);
  world.levelUpWindow().SetBuild(garage);
  world.levelUpWindow().Open();
  ASSERT_TRUE(world.levelUpWindow().Active());
  world.levelUpWindow().Close();
  EXPECT_EQ(world.profile().Experience(), 0);
  EXPECT_FALSE(world.profileView().LevelUpViewOpen());
}

TEST_F(ProfileWorldTest, ANewGameStartsTheProfileAfresh) {
  {
    auto game = Launch();
    ASSERT_NE(game->installer, nullptr);
  }
  // A stored game far along, whose vehicles are gone: the next start is a new game.
  store.SetString(std::string(keys::PROFILE), R"({"Experience":900,"Level":6})");
  store.SetString(std::string(keys::HARVESTS), "[]");
  auto game = Launch();
  ASSERT_NE(game->installer, nullptr);
  EXPECT_EQ(game->installer->profile().Level(), 1);
  EXPECT_EQ(game->installer->profile().Experience(), 0);
  // The reset has to reach the store too, or the old level 6 would come back at the next start.
  EXPECT_EQ(store.GetString(std::string(keys::PROFILE), ""), R"({"Experience":0,"Level":1})");
  EXPECT_FALSE(game->installer->profileView().LevelUpViewOpen());
  EXPECT_EQ(game->installer->profileView().BarText(), "0 / 50");
}

// `to` becomes what `from` holds.
void Copy(const platform::PreferenceStore& from, platform::PreferenceStore& to) {
  // Keys that only `to` holds are deleted first; setting alone would leave them there and mix the
  // two games.
  for (const std::string& key : to.Keys()) {
    to.DeleteKey(key);
  }
  for (const std::string& key : from.Keys()) {
    to.Set(key, *from.Get(key));
  }
  to.Flush();
}

// The downloaded record of the game stored in `store`, newer than it, with the levels of some buildings changed.
game::NetworkLoad Downloaded(HeadlessGame& game, const std::map<std::string, int32_t>& levels,
                             std::optional<std::string> profile) {
  game::NetworkLoad record;
  // The ordered JSON type keeps the fields in their stored order, so apart from the changed levels
  // the buildings are written back in the order they were read.
  Json builds = Json::parse(game.store().GetString(std::string(keys::BUILDS), "[]"));
  for (auto& build : builds) {
    if (auto level = levels.find(build["Name"].get<std::string>()); level != levels.end()) {
      build["Level"] = level->second;
    }
  }
  record.builds = builds.dump();
  record.harvests = game.store().GetString(std::string(keys::HARVESTS), "[]");
  // The roads travel compressed in the server's record, unlike the other texts, which are copied
  // as stored.
  record.roads = common::StringCompressor::CompressString(game.compression,
                                                          game.store().GetString(std::string(keys::ROADS), "[]"));
  record.globalResources = game.store().GetString(std::string(keys::GLOBAL_RESOURCES), "[]");
  record.profile = std::move(profile);
  record._id = "downloaded";
  // The copy must be newer than the local game for the start to prefer it.
  record.date = game.store().GetInt(std::string(keys::LAST_DATE), 0) + 100;
  return record;
}

TEST_F(ProfileWorldTest, AServerCopyWithoutAProfileGetsOneRebuiltFromItsBuildingLevels) {
  // The central control's 1 and these 11, all standing from the first colony level: 12 in all, 50 experience for
  // each above 4.
  const std::map<std::string, int32_t> levels = {
      {"StorageLevel", 4}, {"House", 3}, {"Garage", 2}, {"ExplorationLab", 2}};
  // The records are built inside the block, since that needs a running game's store and
  // compression, and are used after that game has ended.
  std::optional<game::NetworkLoad> withProfile;
  std::optional<game::NetworkLoad> withoutProfile;
  {
    auto game = Launch();
    ASSERT_NE(game->installer, nullptr);
    // Brings the store up to date first, because the records are put together from what is stored
    // and not from the running game.
    game->installer->gameController().SaveAll();
    withProfile = Downloaded(*game, levels, R"({"Experience":400,"Level":4})");
    withoutProfile = Downloaded(*game, levels, std::nullopt);
  }
  // Holds the store as the first game left it. The control game below writes to the shared store,
  // so this copy lets the second launch begin from the same state.
  platform::testing::MemoryPreferenceStore fresh;
  Copy(store, fresh);

  // The same world with its profile: nothing to rebuild, nothing paid.
  ServerCopy carried(withProfile);
  auto control = Launch(&carried);
  ASSERT_NE(control->installer, nullptr);
  EXPECT_EQ(control->installer->profile().Experience(), 400);
  EXPECT_FALSE(control->installer->profileView().LevelUpViewOpen());
  // With no rebuild in this run, its balances are the baseline; whatever the second launch has
  // above them was paid by the rebuild.
  const int32_t banks = Banks(*control->installer);
  const int32_t stone = Stock(*control->installer, "Stone");
  // Ended before the store is rewritten, because the game still holds a pointer to it.
  control.reset();

  Copy(fresh, store);
  // The local player's own profile, far along, must not be mixed into the downloaded game.
  store.SetString(std::string(keys::PROFILE), R"({"Experience":2000,"Level":9})");
  ServerCopy bare(withoutProfile);
  auto game = Launch(&bare);
  ASSERT_NE(game->installer, nullptr);
  progression::Profile& profile = game->installer->profile();
  // The levels add up as 1 + 4 + 3 + 2 + 2 = 12, and the 8 above 4 give 400, the same experience
  // as in the control game.
  EXPECT_EQ(profile.Experience(), 50 * (12 - 4));
  EXPECT_EQ(profile.Level(), profile.GetLevelByExp(400));
  int32_t paidBanks = 0;
  int32_t paidStone = 0;
  // The rebuild pays at the start the bonuses up to two levels below the one reached: for level 5,
  // those of levels 1 to 3. The bonus of the level reached waits for its window to close.
  for (int32_t level = 1; level <= profile.Level() - 2; ++level) {
    for (const ProfileBonus& bonus : profile.GetProfileLevel(level).Bonus) {
      paidBanks += bonus.Name == "Banks" ? bonus.Count : 0;
      paidStone += bonus.Name == "Stone" ? bonus.Count : 0;
    }
  }
  ASSERT_GT(paidBanks + paidStone, 0) << "the shipped table pays something below level " << profile.Level() - 1;
  EXPECT_EQ(Banks(*game->installer), banks + paidBanks);
  EXPECT_EQ(Stock(*game->installer, "Stone"), stone + paidStone);
  // The time since the copy was saved is caught up and reported first; the level window waits behind it.
  ASSERT_TRUE(game->installer->awayView().Visible());
  game->installer->awayView().Close();
  const progression::ProfileLevelView* shown = game->installer->profileView().ShownLevelView();
  ASSERT_NE(shown, nullptr) << "the level reached is shown, and its own bonus paid when the window closes";
  EXPECT_EQ(shown->Level(), profile.Level());
  // The rebuilt profile is already stored while its window is still open, and it replaces the
  // local level 9.
  EXPECT_EQ(store.GetString(std::string(keys::PROFILE), ""),
            Json({{"Experience", 400}, {"Level", profile.Level()}}).dump());
}

TEST_F(ProfileWorldTest, TheRebuildOfAFreshWorldChangesNothing) {
  auto game = Launch();
  ASSERT_NE(game->installer, nullptr);
  game::GameInstaller& world = *game->installer;
  // The default world's levels make 2; raised to 4, the rebuild asks for no experience at all.
  auto* lab = dynamic_cast<economy::LevelBuild*>(world.buildController().GetBuild("ExplorationLab"));
  auto* house = dynamic_cast<economy::LevelBuild*>(world.buildController().GetBuild("House"));
  ASSERT_NE(lab, nullptr);
  ASSERT_NE(house, nullptr);
  // One level each for the lab and the house brings the sum from 2 to 4, and 50 for each level
  // above 4 comes to 0.
  lab->SetLevel(1);
  house->SetLevel(1);
  world.profile().Set(1, 0);
  // False means that nothing was rebuilt, so the profile must stay as it was set just above.
  EXPECT_FALSE(world.profileView().CheckProfileLevel());
  EXPECT_EQ(world.profile().Experience(), 0);
  EXPECT_EQ(world.profile().Level(), 1);
}

}  // namespace
}  // namespace quorvale::tests
