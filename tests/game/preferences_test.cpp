/*
 * Checks how Preferences packs a fixed set of stored keys into one JSON object and writes such an
 * object back into a preference store. GetSaveData names each of its keys even when the store is
 * empty, whereas SetSaveData writes only what it can read and leaves other keys alone. The last
 * test follows the purchase marker on to AnalyticsManager, where a zero must not count as a
 * purchase.
 */
#include "game/save/preferences.h"

#include <gtest/gtest.h>

#include "platform/testing/memory_preference_store.h"
#include "services/analytics_manager.h"

namespace quorvale::game {
namespace {

TEST(PreferencesTest, SaveDataOfAnEmptyStoreIsZerosInOrder) {
  platform::testing::MemoryPreferenceStore store;
  // Zeros, not the owners' defaults such as -1: the record says what was stored, and nothing was.
  EXPECT_EQ(Preferences::GetSaveData(store),
            R"({"SPECIAL_OFFER_TIMER":0,"SPECIAL_OFFER_ADDED_TIME":0,"CURRENT_SPECIAL_OFFER":0,)"
            R"("SUBSCRIPTION_DAY_REWARD_TIME":"","LAST_SPECIAL_OFFER":0,"RANDOM_AD_TIMER":0,)"
            R"("BONUS_BANKS_SHOWN":0,"Unique_PU":0})");

  platform::testing::MemoryPreferenceStore other;
  Preferences::SetSaveData(other, Preferences::GetSaveData(store));
  // The fallbacks -1 and "unset" differ from what was downloaded, so they would show up if the
  // keys had not been written.
  EXPECT_EQ(other.GetInt("CURRENT_SPECIAL_OFFER", -1), 0);
  EXPECT_EQ(other.GetString("SUBSCRIPTION_DAY_REWARD_TIME", "unset"), "");
}

TEST(PreferencesTest, SetSaveDataChangesOnlyTheKeysItCarries) {
  platform::testing::MemoryPreferenceStore store;
  store.SetInt("LAST_SPECIAL_OFFER", 4);
  store.SetString("sound", "kept");
  Preferences::SetSaveData(store, R"({"Unique_PU":1})");
  EXPECT_EQ(store.GetInt("Unique_PU"), 1);
  EXPECT_EQ(store.GetInt("LAST_SPECIAL_OFFER"), 4);
  // The two keys stored above plus Unique_PU: members absent from the map must not create keys.
  EXPECT_EQ(store.Keys().size(), 3U);
  EXPECT_TRUE(store.HasPendingWrites()) << "the caller flushes";
}

TEST(PreferencesTest, SetSaveDataReadsValuesByTheirTextForm) {
  platform::testing::MemoryPreferenceStore store;
  // Stored beforehand so that skipping "soon" shows as the old 9, not as a 0 written over it.
  store.SetInt("RANDOM_AD_TIMER", 9);
  Preferences::SetSaveData(store, R"({"SPECIAL_OFFER_TIMER":"1700000000","CURRENT_SPECIAL_OFFER":2,)"
                                  R"("RANDOM_AD_TIMER":"soon","BONUS_BANKS_SHOWN":1.5,)"
                                  R"("SUBSCRIPTION_DAY_REWARD_TIME":"2026-12-01 10:00:00","LAST_SPECIAL_OFFER":null})");
  EXPECT_EQ(store.GetInt("SPECIAL_OFFER_TIMER"), 1700000000);
  EXPECT_EQ(store.GetInt("CURRENT_SPECIAL_OFFER"), 2);
  EXPECT_EQ(store.GetInt("RANDOM_AD_TIMER"), 9) << "a value that is no integer is skipped";
  // Neither 1.5 nor null is an integer, so no key appears: 1.5 is not cut to 1 and null does not
  // become 0.
  EXPECT_FALSE(store.HasKey("BONUS_BANKS_SHOWN"));
  EXPECT_FALSE(store.HasKey("LAST_SPECIAL_OFFER"));
  EXPECT_EQ(store.GetString("SUBSCRIPTION_DAY_REWARD_TIME"), "2026-12-01 10:00:00");
}

TEST(PreferencesTest, SetSaveDataIgnoresNullAndBrokenMaps) {
  // Text that does not parse and JSON that is not an object are treated alike: nothing is written
  // and nothing is thrown.
  for (const char* text : {"", "null", "[1,2]", "{broken", "7"}) {
    SCOPED_TRACE(text);
    platform::testing::MemoryPreferenceStore store;
    Preferences::SetSaveData(store, text);
    EXPECT_TRUE(store.Keys().empty());
  }
}

// The map carries "Unique_PU": 0 for a player who never bought. Written as it stands, the key would exist after every
// download and the player would count as a buyer, never again offered the first-purchase bonus.
TEST(PreferencesTest, AZeroPurchaseMarkerNeitherMakesABuyerNorUndoesAPurchase) {
  struct Case {
    const char* name;
    int32_t local;  // -1: never stored
    const char* map;
    bool buyer;
  };
  // A null map stands for the text GetSaveData gives for an empty store, which carries a zero
  // marker. The third case starts from a stored 1, so the downloaded zero must not overwrite it.
  for (const Case& c : {Case{"never bought, downloaded zero", -1, R"({"Unique_PU":0})", false},
                        Case{"never bought, round trip of an empty store", -1, nullptr, false},
                        Case{"bought here, downloaded zero", 1, R"({"Unique_PU":0})", true},
                        Case{"bought elsewhere", -1, R"({"Unique_PU":1})", true},
                        Case{"a stored zero is no purchase", 0, "{}", false}}) {
    SCOPED_TRACE(c.name);
    platform::testing::MemoryPreferenceStore store;
    // A negative value leaves the key absent, which differs from the last case, where the key
    // exists and holds 0.
    if (c.local >= 0) {
      store.SetInt(Preferences::UniquePurchaseUser, c.local);
    }
    platform::testing::MemoryPreferenceStore empty;
    Preferences::SetSaveData(store, c.map != nullptr ? std::string(c.map) : Preferences::GetSaveData(empty));
    // Created after the download has been written, so its answer reflects the merged store.
    services::AnalyticsManager analytics(store);
    EXPECT_EQ(analytics.HasPurchase(), c.buyer);
  }
}

}  // namespace
}  // namespace quorvale::game
