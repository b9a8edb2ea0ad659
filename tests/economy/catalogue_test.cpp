/*
 * Checks resource content from two sides. The fixture loads the game's real data folder and
 * verifies that kinds, recipes, global resources and translations agree with one another. The
 * loading tests feed small hand-written texts to the same loaders and check which faults are
 * refused, how the error is worded and which defaults fill the gaps. A failure in the first group
 * points at the data, one in the second at the loader.
 */
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "economy/resource_content.h"
#include "economy/resource_manager.h"
#include "platform/fs/folder_data_files.h"
#include "platform/testing/memory_data_files.h"

namespace quorvale::economy {
namespace {

// Every title term the shipped game shows for a resource kind.
const std::vector<std::string> kTitleTerms = {
    "Resource/Acid",
    "Resource/AdvancedCircuit",
    "Resource/Aluminum",
    "Resource/Antimatter",
    "Resource/Banks",
    "Resource/Bunsen",
    "Resource/Cable",
    "Resource/Caterium",
    "Resource/CateriumIngot",
    "Resource/CateriumWire",
    "Resource/Caucho",
    "Resource/Cement",
    "Resource/Claisen",
    "Resource/ComplexComponent",
    "Resource/Concrete",
    "Resource/CopperIngot",
    "Resource/CopperOre",
    "Resource/CopperShavings",
    "Resource/ElectricalWires",
    "Resource/Electricity",
    "Resource/ElectronicCircuit",
    "Resource/Erlenmeyer",
    "Resource/Fabric",
    "Resource/Filter",
    "Resource/Fixture",
    "Resource/Fuel",
    "Resource/Galena",
    "Resource/Glass",
    "Resource/Gold",
    "Resource/GoldOre",
    "Resource/Gravel",
    "Resource/IronConcrete",
    "Resource/IronIngot",
    "Resource/IronOre",
    "Resource/IronShavings",
    "Resource/Leaves",
    "Resource/LightFuel",
    "Resource/Limestone",
    "Resource/Log",
    "Resource/Millstones",
    "Resource/Oil",
    "Resource/People",
    "Resource/Planed",
    "Resource/Plastic",
    "Resource/PlasticBar",
    "Resource/ProcessingUnit",
    "Resource/Rubber",
    "Resource/Sand",
    "Resource/Shavings",
    "Resource/SimpleComponent",
    "Resource/Sinium",
    "Resource/SiniumIngot",
    "Resource/SiniumShavings",
    "Resource/Stone",
    "Resource/StoneBlock",
    "Resource/Sulfur",
    "Resource/SuperComponent",
    "Resource/UniqueComponent",
    "Resource/Water",
    "Resource/Wood",
    "Resource/Wurtz",
    "Resource/\xD0\xA1opperWire"};  // the first letter is the Cyrillic capital Es

// A file that is missing, unreadable or not an object yields an empty object, so the caller
// reports each term as lacking instead of failing on a bad value.
json::Json ReadLanguage(std::string_view language) {
  std::ifstream in(std::string(QUORVALE_SOURCE_DATA) + "/lang/" + std::string(language) + ".json");
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = json::Parse(text.str(), language);
  return parsed && parsed->is_object() ? *parsed : json::Json::object();
}

// Loads the catalogue and the global resources afresh for each test, from the folder named by
// QUORVALE_SOURCE_DATA.
class ShippedCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    manager = ResourceManager::LoadCatalogue(files, &error);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use manager and
    // globals without checking them again.
    ASSERT_NE(manager, nullptr) << error;
    auto loaded = LoadAuthoredGlobalResources(files, &error);
    ASSERT_TRUE(loaded.has_value()) << error;
    globals = std::move(*loaded);
  }

  platform::FolderDataFiles files{QUORVALE_SOURCE_DATA};
  std::unique_ptr<ResourceManager> manager;
  GlobalResourceList globals;
};

TEST_F(ShippedCatalogueTest, EveryTitleTermHasExactlyOneKind) {
  std::map<std::string, std::string> kindByTerm;
  std::set<std::string> names;
  // Catalogue kinds and globals go through the same two containers, so a name or term shared
  // between the two groups is caught as well. The title must be exactly "Resource/" plus the name,
  // which ties each translation key to its kind.
  auto add = [&](const Resource& resource) {
    EXPECT_TRUE(names.insert(resource.Name()).second) << resource.Name() << " is listed twice";
    EXPECT_EQ(resource.Title(), "Resource/" + resource.Name());
    EXPECT_TRUE(kindByTerm.emplace(resource.Title(), resource.Name()).second) << resource.Title();
  };
  for (const auto& resource : manager->AllResources()) {
    add(*resource);
  }
  for (const auto& resource : globals) {
    add(*resource);
  }
  // Covers one direction, that each listed term has a kind; the size check after the loop covers
  // the other, that no unlisted kind has crept in.
  for (const auto& term : kTitleTerms) {
    EXPECT_TRUE(kindByTerm.contains(term)) << term << " has no kind";
  }
  // Besides the listed kinds only the universal storage's placeholder and the diesel that the logic names exist.
  EXPECT_EQ(kindByTerm.size(), kTitleTerms.size() + 2);
  // The size check alone would accept any two extra kinds; these look-ups settle which two they
  // are.
  EXPECT_NE(manager->Get(ResourceManager::NAME_DIESEL), nullptr);
  EXPECT_NE(manager->Get(ResourceManager::NAME_ANY_RESOURCE), nullptr);

  // Names are matched byte for byte. The two spellings look the same on screen but differ in their
  // first letter, so "correcting" it in the content or in code would break the look-up.
  EXPECT_NE(manager->Get("\xD0\xA1opperWire"), nullptr);
  EXPECT_EQ(manager->Get("CopperWire"), nullptr);  // the Latin look-alike is not a kind
}

TEST_F(ShippedCatalogueTest, RecipesFormChainsOfCatalogueKinds) {
  // Holds addresses rather than names: an ingredient has to be the manager's own record, not a
  // copy with the same name.
  std::set<const Resource*> records;
  for (const auto& resource : manager->AllResources()) {
    records.insert(resource.get());
  }
  // Depth-first over ingredients: a kind that needs itself, however far down, could never be made first.
  std::map<const Resource*, int> state;  // 1 visiting, 2 done
  // A std::function because the lambda calls itself. It must return void, since ASSERT_* leaves by
  // a plain return; such a failure ends only the current visit, and the outer calls carry on.
  std::function<void(const Resource*)> visit = [&](const Resource* resource) {
    state[resource] = 1;
    // Counts and ingredients are parallel lists, so equal lengths are needed before one index may
    // serve both.
    ASSERT_EQ(resource->IngredientResources().size(), resource->IngredientCounts().size()) << resource->Name();
    for (std::size_t i = 0; i < resource->IngredientResources().size(); ++i) {
      const Resource* ingredient = resource->IngredientResources()[i];
      ASSERT_TRUE(records.contains(ingredient)) << resource->Name();
      EXPECT_GT(resource->IngredientCounts()[i], 0) << resource->Name() << " <- " << ingredient->Name();
      // Looking up a kind not seen before inserts 0, which means unvisited. A kind at 1 is still
      // being worked on further up the call chain: if A needs B and B needs A, A is set to 1, B is
      // entered, and B then finds A at 1. A kind at 2 is merely shared by several recipes, which
      // is fine.
      EXPECT_NE(state[ingredient], 1) << "recipe loop through " << resource->Name() << " and " << ingredient->Name();
      // Kinds at 1 are not entered again, so a loop is reported once here and the recursion still
      // ends.
      if (state[ingredient] == 0) {
        visit(ingredient);
      }
    }
    // Set only after all the ingredients are done; any earlier, and a loop back to this kind would
    // pass as a shared ingredient.
    state[resource] = 2;
  };
  // Starts from each kind in turn, because a finished product that no recipe uses would never be
  // reached from another kind.
  for (const auto& resource : manager->AllResources()) {
    if (state[resource.get()] == 0) {
      visit(resource.get());
    }
  }

  // The garage pool hands out raw materials; the storage components are bought, never made, and start hidden.
  ASSERT_GE(manager->Resources0().size(), 2u);
  // The size assertion before this loop keeps it from passing on an empty pool without checking
  // anything.
  for (const Resource* raw : manager->Resources0()) {
    EXPECT_FALSE(raw->HasRecipe()) << raw->Name();
  }
  for (std::string_view name : {ResourceManager::NAME_SIMPLE_COMPONENT, ResourceManager::NAME_UNIQUE_COMPONENT,
                                ResourceManager::NAME_COMPLEX_COMPONENT, ResourceManager::NAME_SUPER_COMPONENT}) {
    EXPECT_FALSE(manager->Get(name)->HasRecipe()) << name;
    EXPECT_FALSE(manager->Get(name)->Visible()) << name;
    EXPECT_EQ(manager->Get(name)->Capacity(), 50) << name;  // the storage doubles exactly 50
  }
}

TEST_F(ShippedCatalogueTest, GlobalResourcesAreThePeopleElectricityAndCurrency) {
  // Fatal, because the exact number is what makes a stray fourth global or a lost one fail here.
  ASSERT_EQ(globals.size(), 3u);
  for (const auto& resource : globals) {
    // A name in both places would give one resource two separate records, so the catalogue must
    // not know it.
    EXPECT_EQ(manager->Get(resource->Name()), nullptr) << resource->Name() << " is global, not a catalogue kind";
    EXPECT_GT(resource->DefaultCapacity(), 0) << resource->Name();
  }
  // The currency balance must never be capped in practice.
  EXPECT_GE(FindGlobalResource(globals, "Banks")->DefaultCapacity(), 1'000'000'000);
}

TEST_F(ShippedCatalogueTest, EveryTermHasEnglishAndRussianText) {
  // The terms for the resource types, which are shown as the type title and belong to no single
  // kind, so they are added by hand.
  std::vector<std::string> terms = {"Liquid", "Solid", "Loose"};
  for (const auto& resource : manager->AllResources()) {
    terms.push_back(resource->Title());
  }
  for (const auto& resource : globals) {
    terms.push_back(resource->Title());
  }
  for (std::string_view language : {"English", "Russian"}) {
    json::Json table = ReadLanguage(language);
    for (const auto& term : terms) {
      // An empty translation counts as missing, just like an absent key or a value that is not a
      // string.
      auto text = json::GetString(table, term);
      EXPECT_TRUE(text && !text->empty()) << language << " lacks " << term;
    }
  }
}

TEST(CatalogueLoadingTest, ContentErrorsNameTheFaultAndStopTheLoad) {
  // The doubled braces are fmt's escape for literal ones. The extra text is placed right before
  // the closing brace, so it has to bring its own leading comma.
  auto entry = [](std::string_view name, std::string_view extra = "") {
    return fmt::format(R"({{"name": "{}", "title": "Resource/{}", "type": "SOLID"{}}})", name, name, extra);
  };
  // Wraps the entries in a root object; the tail follows the array and needs its own leading comma
  // too, as the "pools" cases do.
  auto catalogue = [](std::vector<std::string> entries, std::string_view tail = "") {
    std::string joined;
    for (const auto& e : entries) {
      // The comma goes in front of an entry only when something is already there, so neither an
      // empty list nor the last entry leaves a stray one.
      joined += (joined.empty() ? "" : ",") + e;
    }
    return fmt::format(R"({{"resources": [{}]{}}})", joined, tail);
  };
  // Each pair is a faulty text and a fragment its error must contain. The faults run from the
  // whole file, through duplicate kinds, recipe lines and wrongly typed members, to the pools.
  // Where the entry has a name, the fragment usually includes it, so the author of the content can
  // find the spot. The type "ALL" is refused in a catalogue just like the unknown "GAS", although
  // code can set it on a resource.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"resources\": [", "not readable JSON"},
      {"[]", "\"resources\" array"},
      {R"({"resources": {}})", "\"resources\" array"},
      {catalogue({entry("Stone"), entry("Stone")}), "\"Stone\" is listed twice"},
      {catalogue({entry("Glass", R"(, "recipe": [{"resource": "Sand", "count": 2}])")}),
       "\"Glass\": recipe: the ingredient \"Sand\" is not in the catalogue"},
      {catalogue({entry("Sand"), entry("Glass", R"(, "recipe": [{"resource": "Sand", "count": 2},
                                                               {"resource": "Sand", "count": 1}])")}),
       "\"Glass\": recipe: the ingredient \"Sand\" is listed twice"},
      {catalogue({entry("Glass", R"(, "recipe": [{"resource": "Glass", "count": 1}])")}), "own ingredient"},
      {catalogue({entry("Sand"), entry("Glass", R"(, "recipe": [{"resource": "Sand", "count": -1}])")}),
       "\"Glass\": recipe: every line"},
      {catalogue({entry("Glass", R"(, "recipe": {"Sand": 2})")}), "\"Glass\": recipe: must be an array"},
      {catalogue({entry("Stone", R"(, "capacity": "50")")}), "\"Stone\": \"capacity\" must be a whole number"},
      {catalogue({entry("Stone", R"(, "capacity": -5)")}), "\"Stone\": \"capacity\""},
      {catalogue({entry("Stone", R"(, "buyPrice": "1")")}), "\"Stone\": \"buyPrice\""},
      {catalogue({entry("Stone", R"(, "visible": 1)")}), "\"Stone\": \"visible\" must be true or false"},
      {catalogue({entry("Stone", R"(, "sprite": 3)")}), "\"Stone\": \"sprite\" must be a string"},
      {catalogue({R"({"name": "Stone", "type": "SOLID"})"}), "\"Stone\": \"title\""},
      {catalogue({R"({"name": "Stone", "title": "Resource/Stone", "type": "GAS"})"}), "\"Stone\": \"type\""},
      {catalogue({R"({"name": "Stone", "title": "Resource/Stone", "type": "ALL"})"}), "\"Stone\": \"type\""},
      {catalogue({R"({"title": "Resource/Stone", "type": "SOLID"})"}), "no \"name\""},
      {catalogue({"42"}), "not an object"},
      {catalogue({entry("Stone")}, R"(, "pools": [["Stone", "Basalt"]])"), "pool 0 names \"Basalt\""},
      {catalogue({entry("Stone")}, R"(, "pools": [[], [], [], []])"), "at most three"},
      {catalogue({entry("Stone")}, R"(, "pools": ["Stone"])"), "pool 0 must be an array"},
  };
  for (const auto& [text, fragment] : cases) {
    SCOPED_TRACE(text);
    // Created anew for each case, so a message logged by an earlier one cannot satisfy the check
    // at the end of the loop.
    log::Capture capture;
    std::string error;
    EXPECT_EQ(ResourceManager::FromText(text, "content/resources", &error), nullptr);
    // The name passed to FromText must appear in the prefix, which tells the reader which file to
    // open.
    EXPECT_NE(error.find("Content error in content/resources: "), std::string::npos) << error;
    EXPECT_NE(error.find(fragment), std::string::npos) << error;
    // The log must carry the very text handed back to the caller.
    EXPECT_TRUE(capture.Contains(error));
  }
}

TEST(CatalogueLoadingTest, UnknownMembersAreIgnoredAndDefaultsKept) {
  // Unknown members sit at three depths here: the root, a resource and a recipe line. None of them
  // may stop the load.
  auto manager = ResourceManager::FromText(
      R"({"version": 3, "resources": [
            {"name": "Sand", "title": "Resource/Sand", "type": "LOOSE", "colour": "#fc0", "future": {"a": [1]}},
            {"name": "Glass", "title": "Resource/Glass", "type": "SOLID", "objectName": "GlassAsset",
             "recipe": [{"resource": "Sand", "count": 2, "note": "hot"}]}]})",
      "test");
  ASSERT_NE(manager, nullptr);
  const Resource* sand = manager->Get("Sand");
  EXPECT_EQ(sand->Capacity(), 50);
  EXPECT_TRUE(sand->Visible());
  EXPECT_FALSE(sand->Infinity());
  EXPECT_EQ(sand->BuyPrice(), 0.0f);
  // Without "objectName" the kind's own name is used; Glass shows that a given one wins.
  EXPECT_EQ(sand->ObjectName(), "Sand");
  EXPECT_EQ(manager->Get("Glass")->ObjectName(), "GlassAsset");
  // Leaving out "pools" gives empty pools, not an error.
  EXPECT_TRUE(manager->Resources0().empty());
}

TEST(CatalogueLoadingTest, MissingFilesAndMissingNamedKindsStopTheGame) {
  platform::testing::MemoryDataFiles files;
  std::string error;
  // The file store is still empty, so both loaders fail before any parsing, and the whole message
  // is compared.
  EXPECT_EQ(ResourceManager::LoadCatalogue(files, &error), nullptr);
  EXPECT_EQ(error, "Content error in content/resources: the file is missing");
  EXPECT_FALSE(LoadAuthoredGlobalResources(files, &error).has_value());
  EXPECT_EQ(error, "Content error in content/global_resources: the file is missing");

  // Loadable, but the central storage could not be stocked from it.
  files.Add("content/resources", R"({"resources": [{"name": "Stone", "title": "Resource/Stone", "type": "SOLID"}]})");
  // FromText accepts a catalogue without the named kinds, as the Sand and Glass text in the
  // previous test shows. LoadCatalogue goes further and refuses one that lacks a kind the game
  // refers to by name.
  EXPECT_EQ(ResourceManager::LoadCatalogue(files, &error), nullptr);
  EXPECT_EQ(error, "Content error in content/resources: the resource \"AnyResource\" is missing");
}

TEST(CatalogueLoadingTest, GlobalResourcesNeedAllThreeOnce) {
  // The name is used twice, hence the numbered {0}.
  auto global = [](std::string_view name) {
    return fmt::format(R"({{"name": "{0}", "title": "Resource/{0}", "type": "SOLID", "defaultCapacity": 7}})", name);
  };
  std::string error;
  auto ok = GlobalResourcesFromText(
      fmt::format(R"({{"globalResources": [{}, {}, {}]}})", global("People"), global("Electricity"), global("Banks")),
      "test", &error);
  ASSERT_TRUE(ok.has_value()) << error;
  // The order of the text is kept: People comes first and Banks third.
  EXPECT_EQ((*ok)[0]->DefaultCapacity(), 7);
  EXPECT_EQ((*ok)[2]->Name(), "Banks");

  // Covers one global too few, one repeated, a capacity that is not whole and a root without the
  // expected array.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {fmt::format(R"({{"globalResources": [{}, {}]}})", global("People"), global("Electricity")),
       "\"Banks\" is missing"},
      {fmt::format(R"({{"globalResources": [{}, {}, {}, {}]}})", global("People"), global("Electricity"),
                   global("Banks"), global("People")),
       "\"People\" is listed twice"},
      {R"({"globalResources": [{"name": "People", "title": "Resource/People", "type": "SOLID",
                                "defaultCapacity": 1.5}]})",
       "\"People\": \"defaultCapacity\""},
      {R"({"resources": []})", "\"globalResources\" array"},
  };
  for (const auto& [text, fragment] : cases) {
    SCOPED_TRACE(text);
    // The error string is shared by all cases, but the fragments differ, so a message left over
    // from the previous case cannot match the current one.
    EXPECT_FALSE(GlobalResourcesFromText(text, "test", &error).has_value());
    EXPECT_NE(error.find(fragment), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace quorvale::economy
