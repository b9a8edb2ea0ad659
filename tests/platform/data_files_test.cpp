#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "platform/data_path.h"
#include "platform/fs/folder_data_files.h"
#include "platform/testing/memory_data_files.h"
#include "testing/temp_folder.h"

namespace quorvale::platform {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as given, which the byte-for-byte comparison of text with \r\n
// needs. The stream is a temporary, so the file is written and closed by the end of the statement.
void WriteFile(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST(DataPathTest, AcceptsOnlyPlainRelativeNames) {
  // Dots are refused only when they make up a whole part of the path; "..a" and ".hidden" are
  // ordinary names.
  for (std::string_view path : {"Save/builds", "Save/HarvestLevels", "Save/BuildLevels/Central Control",
                                "content/resources", "lang/English", "a", "..a", "a..", ".hidden/x"}) {
    EXPECT_TRUE(IsDataPath(path)) << path;
  }
  // The length is given because a plain literal would end at the NUL and become "Save/a", a
  // perfectly acceptable name.
  const std::string withNul("Save/a\0b", 8);
  for (std::string_view path : {"", "/etc/passwd", "..", "../secret", "Save/../../secret", "Save/..", "Save/./builds",
                                "./Save/builds", "Save//builds", "Save/", "Save\\..\\..\\secret", "..\\secret"}) {
    EXPECT_FALSE(IsDataPath(path)) << path;
  }
  EXPECT_FALSE(IsDataPath(withNul));
}

// The folder reader and the fake, filled with the same files.
struct FolderBackend {
  // The data root is a folder inside the temporary one, so there is room beside it for a file that
  // "../secret" would reach. The members are built in this order, which means the reader is made
  // before its folder exists; the constructor's body creates it afterwards.
  tests::TempFolder temp;
  fs::path root = temp.Path() / "data";
  FolderDataFiles files{root};

  FolderBackend() { fs::create_directories(root); }
  void Add(std::string_view path, std::string_view text) { WriteFile(root / (std::string(path) + ".json"), text); }
  // A file just outside the data folder that an escaping path would reach.
  void AddOutside(std::string_view name, std::string_view text) {
    WriteFile(temp.Path() / (std::string(name) + ".json"), text);
  }
  const DataFiles& Files() const { return files; }
};

struct MemoryBackend {
  testing::MemoryDataFiles files;

  void Add(std::string_view path, std::string_view text) { files.Add(path, text); }
  // The escaping path itself becomes the key, so a lookup without a path check would find it. Its
  // absence from the results then comes from the refusal and not from a missing entry.
  void AddOutside(std::string_view name, std::string_view text) { files.Add("../" + std::string(name), text); }
  const DataFiles& Files() const { return files; }
};

template <typename Backend>
class DataFilesContract : public ::testing::Test {
 protected:
  Backend backend;
};

using Backends = ::testing::Types<FolderBackend, MemoryBackend>;
// Runs each case below once with each backend; another implementation joins by being added to the
// list above.
TYPED_TEST_SUITE(DataFilesContract, Backends);

TYPED_TEST(DataFilesContract, ReadsFilesByNameAndTellsMissingOnes) {
  const std::string levels = "[{\"Level\":1},\r\n{\"Level\":2}]\n";
  this->backend.Add("Save/HarvestLevels", levels);
  this->backend.Add("Save/BuildLevels/Central Control", "[]");
  this->backend.Add("Save/empty", "");
  const DataFiles& files = this->backend.Files();

  EXPECT_EQ(files.ReadText("Save/HarvestLevels"), levels);
  EXPECT_EQ(files.ReadText("Save/BuildLevels/Central Control"), "[]");
  // An empty file is present and gives an empty text, unlike a missing one, which gives no value.
  EXPECT_EQ(files.ReadText("Save/empty"), "");
  EXPECT_TRUE(files.Exists("Save/empty"));

  // The second name differs from an existing file only in case and must be missing even where the
  // file system ignores case. The last two are folders.
  for (std::string_view missing : {"Save/roads", "Save/harvestlevels", "Save/BuildLevels", "Save"}) {
    EXPECT_EQ(files.ReadText(missing), std::nullopt) << missing;
    EXPECT_FALSE(files.Exists(missing)) << missing;
  }
}

TYPED_TEST(DataFilesContract, PathsLeavingTheFolderAreMissingEvenWhenTheTargetExists) {
  this->backend.Add("Save/builds", "[]");
  this->backend.AddOutside("secret", "outside");
  const DataFiles& files = this->backend.Files();

  // The file system would resolve "Save/./builds" and "Save//builds" to the file that exists; they
  // are refused all the same, so a file answers to one spelling only.
  for (std::string_view path : {"../secret", "Save/../../secret", "Save/./builds", "Save//builds", "/Save/builds"}) {
    EXPECT_EQ(files.ReadText(path), std::nullopt) << path;
    EXPECT_FALSE(files.Exists(path)) << path;
  }
}

TEST(FolderDataFilesTest, PrefersJsonOverTxtAndIgnoresOtherNames) {
  tests::TempFolder temp;
  WriteFile(temp.Path() / "Save/builds.json", "json");
  WriteFile(temp.Path() / "Save/builds.txt", "txt");
  WriteFile(temp.Path() / "Save/roads.txt", "roads");
  WriteFile(temp.Path() / "Save/HarvestLevels", "no extension");
  WriteFile(temp.Path() / "Save/Profile.csv", "csv");
  fs::create_directories(temp.Path() / "Save/BuildLevels.json");
  FolderDataFiles files(temp.Path());

  EXPECT_EQ(files.ReadText("Save/builds"), "json");
  EXPECT_EQ(files.ReadText("Save/roads"), "roads");
  EXPECT_EQ(files.ReadText("Save/HarvestLevels"), std::nullopt);
  EXPECT_EQ(files.ReadText("Save/Profile"), std::nullopt);
  // The reader adds the extension itself, so a name that already carries one does not match the
  // file.
  EXPECT_EQ(files.ReadText("Save/builds.json"), std::nullopt);
  EXPECT_FALSE(files.Exists("Save/BuildLevels")) << "a folder is not a data file";
}

TEST(FolderDataFilesTest, RefusalIsLogged) {
  tests::TempFolder temp;
  FolderDataFiles files(temp.Path());
  // Must exist before the read, or the message would be gone by the time it is looked for.
  log::Capture capture;
  EXPECT_EQ(files.ReadText("../prefs"), std::nullopt);
  EXPECT_TRUE(capture.Contains("\"../prefs\" refused"));
}

// Every shipped text is reachable under its own name, no name is shipped twice, and JSON ones parse, so a broken
// content file fails here rather than at a player's start.
TEST(FolderDataFilesTest, ShippedDataIsReadableByName) {
  const fs::path root = QUORVALE_SOURCE_DATA;
  FolderDataFiles files(root);
  std::map<std::string, std::vector<std::string>> extensionsByName;
  // Throws if the folder does not exist, which fails the test; only a folder without data files
  // leads to the skip below.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".json" && extension != ".txt")) {
      continue;
    }
    // Turns a file such as Save/builds.json under the root into Save/builds, the form ReadText
    // expects, with forward slashes on every platform.
    std::string name = fs::relative(entry.path(), root).replace_extension().generic_string();
    extensionsByName[name].push_back(extension);
  }
  if (extensionsByName.empty()) {
    GTEST_SKIP() << "no data files shipped yet under " << root;
  }
  for (const auto& [name, extensions] : extensionsByName) {
    SCOPED_TRACE(name);
    EXPECT_EQ(extensions.size(), 1U) << "shipped as both .json and .txt; only the .json one is read";
    auto text = files.ReadText(name);
    ASSERT_TRUE(text.has_value());
    // If a name has both extensions, the text read is the JSON one, so parsing it is right in that
    // case too. Names with only a .txt file are just checked for being readable.
    if (std::find(extensions.begin(), extensions.end(), ".json") != extensions.end()) {
      EXPECT_TRUE(json::Parse(*text, name).has_value());
    }
  }
}

}  // namespace
}  // namespace quorvale::platform
