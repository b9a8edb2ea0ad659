/*
 * Checks the two readers of vehicle data: one turns a catalogue text into Harvest records, the
 * other turns a level table text into figures keyed by full level. The fixture's tests read the
 * data folder and check that its content is complete and consistent, while the others feed in
 * short JSON texts, many of them put together by Tier, Record, Catalogue and Required. Both
 * readers look up price resources in a resource manager, so each test gets one first. A refused
 * text gives an empty optional, an error that starts with the source's name, and a log line
 * containing that error.
 */
#include "routes/harvest_content.h"

#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "economy/economy_test_support.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "platform/fs/folder_data_files.h"
#include "platform/testing/memory_data_files.h"

namespace quorvale::routes {
namespace {

using economy::ResourceType;

// File name endings in the order of a tier's Sprites array, so index d here belongs to Sprites[d].
constexpr std::array<std::string_view, 6> kDirections = {"right_up",  "right", "right_down",
                                                         "left_down", "left",  "left_up"};

// Returns a pointer into the list, valid only while the list keeps the record, or null when no
// record has the name.
const Harvest* Find(const HarvestList& list, std::string_view name) {
  for (const auto& harvest : list) {
    if (harvest->Name() == name) {
      return harvest.get();
    }
  }
  return nullptr;
}

// Loads the resource catalogue from the data folder before each test. When that fails, the
// assertion in SetUp ends the test before its body runs, so the bodies can use resources without a
// null check.
class ShippedHarvestContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    resources = economy::ResourceManager::LoadCatalogue(files, &error);
    ASSERT_NE(resources, nullptr) << error;
  }

  platform::FolderDataFiles files{QUORVALE_SOURCE_DATA};
  std::unique_ptr<economy::ResourceManager> resources;
};

TEST_F(ShippedHarvestContentTest, CatalogueHasTheFiveKindsWithThreeTiersOfConsistentArt) {
  std::string error;
  auto catalogue = LoadHarvestCatalogue(files, *resources, &error);
  ASSERT_TRUE(catalogue.has_value()) << error;
  ASSERT_EQ(catalogue->size(), 5U);

  struct Kind {
    std::string_view name;
    ResourceType type;
    int32_t colonists;
  };
  // Two kinds have the type LIQUID; they differ in the number of colonists, 1 against 0. That
  // difference is what lets both stand in one catalogue.
  for (const Kind& kind :
       {Kind{Harvest::NAME_LIQUID, ResourceType::LIQUID, 1}, Kind{Harvest::NAME_SOLID, ResourceType::SOLID, 1},
        Kind{Harvest::NAME_LOOSE, ResourceType::LOOSE, 1}, Kind{Harvest::NAME_ALL, ResourceType::ALL, 2},
        Kind{Harvest::NAME_LIQUID_AUTO, ResourceType::LIQUID, 0}}) {
    SCOPED_TRACE(kind.name);
    const Harvest* harvest = Find(*catalogue, kind.name);
    ASSERT_NE(harvest, nullptr);
    EXPECT_EQ(harvest->Type(), kind.type);
    EXPECT_EQ(harvest->Colonists(), kind.colonists);
    EXPECT_EQ(harvest->Title(), fmt::format("Harvest/{}", kind.name));
    EXPECT_EQ(harvest->Description(), fmt::format("Harvest/{}Description", kind.name));
    // A new record is at level 1 of tier 1, which is full level 1.
    EXPECT_EQ(harvest->FullLevel(), 1);
    EXPECT_FALSE(harvest->IsOnRoute());

    // The art folder is the lower-case record name, so a renamed record needs its folder renamed
    // too.
    std::string folder = "art/vehicles/";
    for (char c : kind.name) {
      // The cast to unsigned char is needed because tolower is undefined for negative values other
      // than EOF, and a plain char may be negative.
      folder += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const auto& tiers = harvest->Tiers();
    ASSERT_EQ(tiers.size(), 3U);
    for (std::size_t i = 0; i < tiers.size(); ++i) {
      // Tiers are numbered from 1 in the file names but from 0 in the array, so index 0 is tier1.
      const std::string stem = fmt::format("{}/tier{}", folder, i + 1);
      EXPECT_EQ(tiers[i].Sprite, stem + ".png");
      for (std::size_t d = 0; d < kDirections.size(); ++d) {
        EXPECT_EQ(tiers[i].Sprites[d], fmt::format("{}_{}.png", stem, kDirections[d]));
      }
      EXPECT_FALSE(tiers[i].PriceResources.empty()) << "tier " << i + 1;
      if (i > 0) {
        // Profile levels must rise strictly, so two tiers never become available at the same one.
        EXPECT_GT(tiers[i].ProfileLevel, tiers[i - 1].ProfileLevel) << "tier " << i + 1;
      }
    }
  }
}

TEST_F(ShippedHarvestContentTest, LevelTableCoversEveryLevelOfTheThreeTiersAndGrows) {
  log::Capture capture;
  const HarvestLevelTable table = LoadHarvestLevels(files, *resources);
  // The text after << is evaluated only when the check fails. A captured line then exists, so
  // front() is not called on an empty list.
  EXPECT_FALSE(capture.Contains(HARVEST_LEVELS_FILE)) << capture.Lines().front();
  // Three tiers of five levels make 15 keys. Together with the first key 1 and the last key 15
  // this proves that no level is left out, so at() in the loop below finds every key.
  ASSERT_EQ(table.size(), 15U);
  ASSERT_EQ(table.begin()->first, 1);
  ASSERT_EQ(table.rbegin()->first, 15);
  EXPECT_TRUE(table.at(1).Price.empty());
  for (int32_t key = 2; key <= 15; ++key) {
    SCOPED_TRACE(key);
    const HarvestLevel& level = table.at(key);
    const HarvestLevel& below = table.at(key - 1);
    EXPECT_GT(level.Speed, below.Speed);
    // LoadingSpeed has to fall from level to level, while Speed and Capacity rise.
    EXPECT_LT(level.LoadingSpeed, below.LoadingSpeed);
    EXPECT_GT(level.Capacity, below.Capacity);
    EXPECT_FALSE(level.Price.empty());
  }
}

// The two loaders fail differently. The catalogue is required and gives an empty optional with an
// error, whereas the level table gives an empty table and reports the reason in the log only.
TEST(HarvestContentTest, MissingFilesAreReported) {
  auto resources = economy::testing::SmallCatalogue();
  platform::testing::MemoryDataFiles files;
  log::Capture capture;

  std::string error;
  EXPECT_FALSE(LoadHarvestCatalogue(files, *resources, &error).has_value());
  EXPECT_EQ(error, "content/vehicles: missing");

  EXPECT_TRUE(LoadHarvestLevels(files, *resources).empty());
  EXPECT_TRUE(capture.Contains("Save/HarvestLevels: missing"));

  // A broken table is as good as none: the vehicles drive on the defaults.
  files.Add(HARVEST_LEVELS_FILE, R"({"1": {"Speed": 1.0}})");
  // Drops the "missing" line from above, so the checks below see only what the second load logs.
  capture.Clear();
  EXPECT_TRUE(LoadHarvestLevels(files, *resources).empty());
  // Level 1 has a Speed but no RotateTime, so that is the first member found wrong. A second line
  // then says that the whole table is unreadable.
  EXPECT_TRUE(capture.Contains("Save/HarvestLevels: level 1: \"RotateTime\""));
  EXPECT_TRUE(capture.Contains("Save/HarvestLevels: unreadable"));
}

// A tier; `extra` adds or overrides members.
std::string Tier(std::string_view name, std::string_view price = R"("priceResources": ["Stone"], "priceCounts": [5])",
                 std::string_view sprites = R"(["ru.png", "r.png", "rd.png", "ld.png", "l.png", "lu.png"])") {
  // Doubled braces come out as single ones in the JSON. The comma before the price is left out
  // with an empty price, since a trailing comma would make the text invalid.
  return fmt::format(R"({{"name": "{0}", "sprite": "{0}.png", "sprites": {1}{2}{3}}})", name, sprites,
                     price.empty() ? "" : ", ", price);
}

// The extra members are placed directly after the type, so they must begin with their own comma.
// The tiers text is the inside of the list: "" gives an empty list, and several tiers are joined
// with ", ".
std::string Record(std::string_view name, std::string_view type, std::string_view extra = "",
                   std::string tiers = Tier("Basic")) {
  return fmt::format(R"({{"name": "{0}", "title": "Harvest/{0}", "description": "Harvest/{0}Description", )"
                     R"("type": "{1}"{2}, "tiers": [{3}]}})",
                     name, type, extra, tiers);
}

std::string Catalogue(const std::vector<std::string>& records) {
  return fmt::format(R"({{"harvests": [{}]}})", fmt::join(records, ", "));
}

// The three records every catalogue needs, with `extra` appended.
std::string Required(std::vector<std::string> extra = {}) {
  // The required records come first, so the extra ones start at index 3, or at record 4 in
  // messages that count from 1.
  std::vector<std::string> records = {Record("Liquid", "LIQUID"), Record("Solid", "SOLID"), Record("Loose", "LOOSE")};
  records.insert(records.end(), extra.begin(), extra.end());
  return Catalogue(records);
}

TEST(HarvestContentTest, RecordsReadEveryAuthoredMemberAndShareTheirTiers) {
  auto resources = economy::testing::SmallCatalogue();
  // Big sets every optional member, while the three required records set none of them and so show
  // the defaults. Auto's tier has no price members at all.
  const std::string text = Required(
      {Record("Big", "ALL", R"(, "level": 3, "tier": 2, "colonists": 1)",
              Tier("Van") + ", " +
                  Tier("Lorry",
                       R"("profileLevel": 7, "priceResources": ["Oil", "SimpleComponent"], "priceCounts": [4, 2])")),
       // Not granted by type: a second LIQUID record is allowed when it needs no colonists.
       Record("Auto", "LIQUID", R"(, "colonists": 0)", Tier("Robot", ""))});
  std::string error;
  auto catalogue = ParseHarvestCatalogue(text, *resources, &error);
  ASSERT_TRUE(catalogue.has_value()) << error;
  ASSERT_EQ(catalogue->size(), 5U);

  const Harvest& liquid = *(*catalogue)[0];
  EXPECT_EQ(liquid.Name(), "Liquid");
  EXPECT_EQ(liquid.Title(), "Harvest/Liquid");
  EXPECT_EQ(liquid.Description(), "Harvest/LiquidDescription");
  EXPECT_EQ(liquid.Type(), ResourceType::LIQUID);
  // Level, tier, colonists and the tier's profile level are all absent from this record, and each
  // defaults to 1.
  EXPECT_EQ(liquid.Level(), 1);
  EXPECT_EQ(liquid.Tier(), 1);
  EXPECT_EQ(liquid.Colonists(), 1);
  ASSERT_EQ(liquid.Tiers().size(), 1U);
  EXPECT_EQ(liquid.Tiers()[0].ProfileLevel, 1);
  EXPECT_EQ(liquid.Tiers()[0].Sprites[0], "ru.png");
  EXPECT_EQ(liquid.Tiers()[0].Sprites[5], "lu.png");
  // Two records never share one tier list, even when their tiers have the same text. A clone does
  // share its original's list, as checked below.
  EXPECT_NE(liquid.TiersShared(), (*catalogue)[1]->TiersShared());

  const Harvest& big = *(*catalogue)[3];
  EXPECT_EQ(big.Type(), ResourceType::ALL);
  EXPECT_EQ(big.Level(), 3);
  EXPECT_EQ(big.Tier(), 2);
  // A tier spans five levels, so level 3 of tier 2 is 5 + 3 = 8.
  EXPECT_EQ(big.FullLevel(), 8);
  const HarvestTier* lorry = big.CurrentTier();
  ASSERT_NE(lorry, nullptr);
  EXPECT_EQ(lorry->Name, "Lorry");
  EXPECT_EQ(lorry->ProfileLevel, 7);
  // Reading a tier does not enable it.
  EXPECT_FALSE(lorry->Enabled);
  ASSERT_EQ(big.Price().size(), 2U);
  // Prices point at the catalogue's own records.
  EXPECT_EQ(big.Price()[0].resource, resources->Get("Oil"));
  EXPECT_EQ(big.Price()[1].resource, resources->Get("SimpleComponent"));
  EXPECT_EQ(big.Price()[1].count, 2);
  EXPECT_EQ(big.Clone(nullptr)->TiersShared(), big.TiersShared());

  EXPECT_EQ((*catalogue)[4]->Colonists(), 0);
  // A tier without price members is accepted and has an empty price.
  EXPECT_TRUE((*catalogue)[4]->Price().empty());
}

TEST(HarvestContentTest, BrokenCataloguesAreRefusedWithTheRecordAndMember) {
  auto resources = economy::testing::SmallCatalogue();
  struct Case {
    std::string text;
    std::string_view reason;
  };
  // Apart from the first few, the cases add one faulty record to a complete catalogue, so the
  // missing-record check cannot answer instead. Where a record has two faults, the expected reason
  // shows which check comes first: a missing title is reported before an empty tier list, and a
  // missing sprite before an empty sprite list.
  const std::vector<Case> cases = {
      {"not json", "not a JSON object"},
      {R"({"harvests": []})", "\"harvests\" must be a non-empty list"},
      {R"({"harvests": [1]})", "record 1 is not an object"},
      {Catalogue({R"({"title": "Harvest/X"})"}), "record 1 lacks a non-empty text \"name\""},
      {Required({Record("Liquid", "LIQUID")}), "record \"Liquid\" is listed twice"},
      {Required({Record("Tank", "METAL")}), "record \"Tank\": \"type\" must be LIQUID, SOLID, LOOSE or ALL"},
      {Required({Record("Tank", "ALL", "", "")}), "record \"Tank\": \"tiers\" must be a non-empty list"},
      {Required({R"({"name": "Tank", "description": "D", "type": "ALL", "tiers": []})"}),
       "record \"Tank\": \"title\" must be a non-empty text"},
      {Required({Record("Tank", "ALL", R"(, "level": 6)")}),
       "record \"Tank\": \"level\" must be an integer from 1 to 5"},
      {Required({Record("Tank", "ALL", R"(, "tier": 2)")}),
       "record \"Tank\": \"tier\" must be an integer from 1 to 1, the number of tiers"},
      {Required({Record("Tank", "ALL", R"(, "colonists": -1)")}),
       "record \"Tank\": \"colonists\" must be a non-negative integer"},
      {Required({Record("Tank", "ALL", "",
                        Tier("A") + ", " + Tier("B", R"("priceResources": ["Marble"], "priceCounts": [1])"))}),
       "record \"Tank\": tier 2: \"priceResources\" names \"Marble\", which is not in the resource catalogue"},
      {Required({Record("Tank", "ALL", "", Tier("A", R"("priceResources": ["Oil", "Oil"], "priceCounts": [1, 1])"))}),
       "record \"Tank\": tier 1: \"priceResources\" names \"Oil\" twice"},
      {Required({Record("Tank", "ALL", "", Tier("A", R"("priceResources": ["Oil", "Stone"], "priceCounts": [1])"))}),
       "record \"Tank\": tier 1: \"priceResources\" and \"priceCounts\" must have the same length, not 2 and 1"},
      {Required({Record("Tank", "ALL", "", Tier("A", R"("priceResources": ["Oil"], "priceCounts": [0])"))}),
       "record \"Tank\": tier 1: \"priceCounts\" must be a list of positive integers"},
      {Required({Record("Tank", "ALL", "", Tier("A", "", R"(["a", "b", "c", "d", "e"])"))}),
       "record \"Tank\": tier 1: \"sprites\" must be six non-empty texts"},
      {Required({Record("Tank", "ALL", "", R"({"name": "A", "sprites": []})")}),
       "record \"Tank\": tier 1: \"sprite\" must be a non-empty text"},
      {Required({Record("Tanker", "LIQUID")}), "records \"Liquid\" and \"Tanker\" are both LIQUID with colonists 1"},
      {Catalogue({Record("Liquid", "LIQUID"), Record("Solid", "SOLID")}), "record \"Loose\" is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log::Capture capture;
    std::string error;
    EXPECT_FALSE(ParseHarvestCatalogue(c.text, *resources, &error).has_value());
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(error.rfind("content/vehicles: ", 0), 0U) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The log must contain the same text that the caller receives.
    EXPECT_TRUE(capture.Contains(error));
  }
}

// The keys are full levels and may have gaps: 1 and 6 are the first levels of tiers 1 and 2. The
// count of 99 inside the resource record differs from the price's 10, so reading the wrong one
// would show.
constexpr std::string_view kLevels = R"({
  "1": {"Speed": 1.25, "RotateTime": 0.3, "LoadingSpeed": 2.0, "Capacity": 5, "Price": []},
  "6": {"Speed": 2.5, "RotateTime": 0.2, "LoadingSpeed": 0, "Capacity": 20,
        "Price": [{"Resource": {"Name": "Stone", "Count": 99}, "Count": 10},
                  {"Resource": {"Name": "SimpleComponent"}, "Count": 2}]}
})";

TEST(HarvestContentTest, LevelTableReadsEveryEntryUnderItsKey) {
  auto resources = economy::testing::SmallCatalogue();
  std::string error;
  auto table = ParseHarvestLevels(kLevels, *resources, &error);
  ASSERT_TRUE(table.has_value()) << error;
  ASSERT_EQ(table->size(), 2U);
  const HarvestLevel& first = table->at(1);
  EXPECT_EQ(first.Speed, 1.25F);
  // The figures are stored as float, so the literal needs its F: 0.3 as a double is a different
  // number.
  EXPECT_EQ(first.RotateTime, 0.3F);
  EXPECT_EQ(first.LoadingSpeed, 2.0F);
  EXPECT_EQ(first.Capacity, 5);
  EXPECT_TRUE(first.Price.empty());
  const HarvestLevel& sixth = table->at(6);
  ASSERT_EQ(sixth.Price.size(), 2U);
  EXPECT_EQ(sixth.Price[0].resource, resources->Get("Stone"));
  // Only the name of the resource record is read; its count is the catalogue's business.
  EXPECT_EQ(sixth.Price[0].count, 10);
  EXPECT_EQ(sixth.Price[1].resource, resources->Get("SimpleComponent"));

  Harvest harvest;
  harvest.SetHarvestLevels(&*table);
  harvest.SetTier(2);
  // Tier 2 at the default level 1 is full level 5 + 1 = 6, so the figures come from key 6 and not
  // from key 2.
  EXPECT_EQ(harvest.Speed(), 2.5F);
  // Zero is a valid LoadingSpeed and is passed on unchanged, unlike a zero Speed, which the reader
  // refuses.
  EXPECT_EQ(harvest.LoadingSpeed(), 0.0F);
  // An empty object is a valid table without levels, not an error.
  EXPECT_TRUE(ParseHarvestLevels("{}", *resources)->empty());
}

TEST(HarvestContentTest, BrokenLevelTablesAreRefusedWithTheLevelAndMember) {
  auto resources = economy::testing::SmallCatalogue();
  // Wraps the members as a table with a single entry: key 2 gives {"2": {members}}.
  const auto level = [](std::string_view key, std::string_view members) {
    return fmt::format(R"({{"{}": {{{}}}}})", key, members);
  };
  // These members are all valid, so in the cases that use them only the key can be at fault.
  constexpr std::string_view good = R"("Speed": 1, "RotateTime": 0.3, "LoadingSpeed": 1, "Capacity": 5, "Price": [])";
  struct Case {
    std::string text;
    std::string_view reason;
  };
  // Each level case breaks one thing and keeps the rest valid. The key must be written plainly, so
  // "01" is refused although it reads as 1. An absent RotateTime gets the same message as a bad
  // one. The two extreme speeds are valid JSON numbers, but float ends near 3.4e38 and its
  // smallest positive value is about 1.4e-45, so they would become infinity and 0.
  const std::vector<Case> cases = {
      {"[]", "not a JSON object"},
      {"{\"1\": ", "not a JSON object"},
      {level("01", good), "key \"01\" is not a level number"},
      {level("0", good), "key \"0\" is not a level number"},
      {level("x", good), "key \"x\" is not a level number"},
      {R"({"2": 5})", "level 2: is not an object"},
      {level("2", R"("Speed": 0, "RotateTime": 0.3, "LoadingSpeed": 1, "Capacity": 5, "Price": [])"),
       "level 2: \"Speed\" must be a positive number"},
      // A double beyond the float range has no float value.
      {level("2", R"("Speed": 1e39, "RotateTime": 0.3, "LoadingSpeed": 1, "Capacity": 5, "Price": [])"),
       "level 2: \"Speed\" must be a positive number"},
      // Nor a speed so small that its float is 0.
      {level("2", R"("Speed": 1e-50, "RotateTime": 0.3, "LoadingSpeed": 1, "Capacity": 5, "Price": [])"),
       "level 2: \"Speed\" must be a positive number"},
      {level("2", R"("Speed": 1, "LoadingSpeed": 1, "Capacity": 5, "Price": [])"),
       "level 2: \"RotateTime\" must be a number of zero or more"},
      {level("2", R"("Speed": 1, "RotateTime": 0.3, "LoadingSpeed": -1, "Capacity": 5, "Price": [])"),
       "level 2: \"LoadingSpeed\" must be a number of zero or more"},
      {level("2", R"("Speed": 1, "RotateTime": 0.3, "LoadingSpeed": 1, "Capacity": 2.5, "Price": [])"),
       "level 2: \"Capacity\" must be a positive integer"},
      {level("2", R"("Speed": 1, "RotateTime": 0.3, "LoadingSpeed": 1, "Capacity": 5, "Price": {})"),
       "level 2: \"Price\" must be a list"},
      {level("2", R"("Speed": 1, "RotateTime": 0.3, "LoadingSpeed": 1, "Capacity": 5,
                     "Price": [{"Resource": "Stone", "Count": 1}])"),
       "level 2: a \"Price\" entry must be {\"Resource\": {\"Name\": name}, \"Count\": count}"},
      {level("2", R"("Speed": 1, "RotateTime": 0.3, "LoadingSpeed": 1, "Capacity": 5,
                     "Price": [{"Resource": {"Name": "Marble"}, "Count": 1}])"),
       "level 2: \"Price\" names \"Marble\", which is not in the resource catalogue"},
      {level("2", R"("Speed": 1, "RotateTime": 0.3, "LoadingSpeed": 1, "Capacity": 5,
                     "Price": [{"Resource": {"Name": "Stone"}}])"),
       "level 2: the \"Price\" entry of \"Stone\" must have a positive integer \"Count\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Created anew for each case, so a line logged by an earlier case cannot satisfy the check at
    // the end.
    log::Capture capture;
    std::string error;
    EXPECT_FALSE(ParseHarvestLevels(c.text, *resources, &error).has_value());
    EXPECT_EQ(error.rfind("Save/HarvestLevels: ", 0), 0U) << error;
    // Only part of the error is compared here, as the prefix has its own check above.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(capture.Contains(error));
  }
}

}  // namespace
}  // namespace quorvale::routes
