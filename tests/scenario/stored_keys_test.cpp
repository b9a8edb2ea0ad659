#include "common/stored_keys.h"

#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "platform/preference_store.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

keys::Kind KindOf(const platform::PrefValue& value) {
  if (std::holds_alternative<std::string>(value)) {
    return keys::Kind::Text;
  }
  return std::holds_alternative<int32_t>(value) ? keys::Kind::Int : keys::Kind::Float;
}

// A key written outside the registry, or under another kind than it names, is a key whose default and owner nobody
// can look up; a game that has started, played, lost focus and quit writes nearly every key it has.
TEST(StoredKeysTest, EveryKeyAPlayedGameStoresIsRegisteredWithItsKind) {
  HeadlessGame game;
  ASSERT_NE(game.installer, nullptr);
  game.Start();
  game.Play(70.0);
  game.Raise(platform::AppEvent::FocusLost);
  game.Raise(platform::AppEvent::Quitting);

  const auto stored = game.store().Keys();
  ASSERT_FALSE(stored.empty());
  for (const std::string& key : stored) {
    SCOPED_TRACE(key);
    const keys::StoredKey* entry = keys::Find(key);
    ASSERT_NE(entry, nullptr) << "not in the registry";
    EXPECT_EQ(entry->kind, KindOf(*game.store().Get(key)));
  }
}

TEST(StoredKeysTest, FamiliesNeedANameAfterTheirPrefix) {
  EXPECT_NE(keys::Find("TutorialStepsROAD_CREATE"), nullptr);
  EXPECT_NE(keys::Find("Price_quorvale.banks.small"), nullptr);
  EXPECT_EQ(keys::Find("TutorialSteps"), nullptr);
  EXPECT_EQ(keys::Find("last_dates"), nullptr);
  EXPECT_EQ(keys::Find(keys::LAST_DATE)->kind, keys::Kind::Int);
}

}  // namespace
}  // namespace quorvale::tests
