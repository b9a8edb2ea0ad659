/*
 * Runs one set of tests against both the SQLite store and the in-memory store, holding them to the
 * same behaviour. A typed fixture owns a backend, which supplies the store, a restart, a look at
 * what is durable and a way to make flushes fail. The tests write, flush, restart and then read
 * through a newly fetched store reference. Further tests cover what needs a real file, such as
 * rolled back flushes, damaged files and planted rows, and a last one covers the memory store's
 * own helpers.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "base/log.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "platform/testing/memory_preference_store.h"
#include "testing/temp_folder.h"

namespace quorvale::platform {
namespace {

namespace fs = std::filesystem;

using tests::TempFolder;

// A second connection to the store's file, for what the game itself never does: holding a lock, planting rows.
class RawDb {
 public:
  explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &_db), SQLITE_OK); }
  ~RawDb() { sqlite3_close(_db); }
  void Exec(const std::string& sql) {
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  }

 private:
  sqlite3* _db = nullptr;
};

// Each backend behind one face: its store, a restart that keeps only what is durable, and a way to make flushes
// fail and recover.
struct SqliteBackend {
  // Members are built in this order and destroyed in reverse: file needs folder, store needs file,
  // and the lock and the store are gone before the folder.
  TempFolder folder;
  fs::path file = folder.Path() / "prefs.db";
  std::unique_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::Open(file);
  std::unique_ptr<RawDb> locker;

  PreferenceStore& Store() { return *store; }
  // What a second process opening the file now would read.
  bool Durable(std::string_view key) {
    auto other = SqlitePreferenceStore::Open(file);
    return other != nullptr && other->HasKey(key);
  }
  // Destroys the store, so a reference obtained from Store() earlier dangles and tests must fetch
  // it again. The reset comes first, since a plain assignment would open the new store while the
  // old one was still open.
  void Restart() {
    store.reset();
    store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
  }
  // The second connection takes the write lock and keeps it until MendFlush, so a flush in between
  // cannot commit.
  void BreakFlush() {
    locker = std::make_unique<RawDb>(file);
    locker->Exec("BEGIN EXCLUSIVE");
  }
  void MendFlush() {
    locker->Exec("COMMIT");
    locker.reset();
  }
};

struct MemoryBackend {
  testing::MemoryPreferenceStore store;

  PreferenceStore& Store() { return store; }
  bool Durable(std::string_view key) { return store.GetFlushed(key).has_value(); }
  // The same store object lives on, so a stale reference kept across a restart would go unnoticed
  // here and fail only with the SQLite backend.
  void Restart() { store.SimulateCrash(); }
  void BreakFlush() { store.SetFlushFails(true); }
  void MendFlush() { store.SetFlushFails(false); }
};

// Gtest builds a new fixture, and with it a new backend, for each test and backend type.
template <typename Backend>
class PreferenceStoreContract : public ::testing::Test {
 protected:
  Backend backend;
  PreferenceStore& Store() { return backend.Store(); }
};

using Backends = ::testing::Types<SqliteBackend, MemoryBackend>;
// Each typed test runs once per type in Backends; a new backend must offer Store, Durable,
// Restart, BreakFlush and MendFlush.
TYPED_TEST_SUITE(PreferenceStoreContract, Backends);

TYPED_TEST(PreferenceStoreContract, EachKindReadsBackOnlyAsItselfBeforeAndAfterRestart) {
  this->Store().SetString("builds", "[{\"Name\":\"Farm\"}]");
  this->Store().SetInt("routeSpeedsCount", 10);
  this->Store().SetFloat("time", 12.5F);

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "before restart" : "after restart");
    PreferenceStore& store = this->Store();
    EXPECT_EQ(store.Get("builds"), PrefValue(std::string("[{\"Name\":\"Farm\"}]")));
    EXPECT_EQ(store.Get("routeSpeedsCount"), PrefValue(10));
    EXPECT_EQ(store.Get("time"), PrefValue(12.5F));

    EXPECT_EQ(store.GetString("builds", "[]"), "[{\"Name\":\"Farm\"}]");
    // A getter of another kind gives its default and converts nothing: the int 10 read as a float
    // yields -1.0, not 10.0.
    EXPECT_EQ(store.GetInt("builds", -1), -1);
    EXPECT_EQ(store.GetFloat("builds", -1.0F), -1.0F);
    EXPECT_EQ(store.GetInt("routeSpeedsCount", -1), 10);
    EXPECT_EQ(store.GetString("routeSpeedsCount", "x"), "x");
    EXPECT_EQ(store.GetFloat("routeSpeedsCount", -1.0F), -1.0F);
    EXPECT_EQ(store.GetFloat("time", -1.0F), 12.5F);
    EXPECT_EQ(store.GetInt("time", -1), -1);

    EXPECT_FALSE(store.HasKey("roads"));
    EXPECT_EQ(store.Get("roads"), std::nullopt);
    EXPECT_EQ(store.GetString("roads", "[]"), "[]");
    EXPECT_EQ(store.GetInt("FirstRun", 1), 1);

    ASSERT_TRUE(store.Flush());
    this->backend.Restart();
  }
}

TYPED_TEST(PreferenceStoreContract, OverwriteReplacesTheKindAndDeleteForgetsTheKey) {
  PreferenceStore& store = this->Store();
  store.SetInt("DeviceId", 5);
  // The key changes from int to string before any flush, so the later GetInt must find no leftover
  // 5 and return -7.
  store.SetString("DeviceId", "abc");
  store.SetInt("Subscription", 1);
  store.SetInt("Tutorial", 1);
  ASSERT_TRUE(store.Flush());
  store.DeleteKey("Subscription");
  store.DeleteKey("never-set");
  ASSERT_TRUE(store.Flush());
  this->backend.Restart();

  PreferenceStore& reopened = this->Store();
  EXPECT_EQ(reopened.Get("DeviceId"), PrefValue(std::string("abc")));
  EXPECT_EQ(reopened.GetInt("DeviceId", -7), -7);
  EXPECT_FALSE(reopened.HasKey("Subscription"));
  EXPECT_EQ(reopened.Keys(), (std::vector<std::string>{"DeviceId", "Tutorial"}));
}

TYPED_TEST(PreferenceStoreContract, KeysAreSortedAndIncludeUnflushedWrites) {
  PreferenceStore& store = this->Store();
  for (const char* key : {"roads", "Price_banks_1", "TutorialStepsROUTE_SCROLL", "", "builds", "\xC3\xA9t\xC3\xA9"}) {
    store.SetInt(key, 1);
  }
  ASSERT_TRUE(store.Flush());
  store.SetInt("a", 2);
  store.DeleteKey("roads");

  // Order follows unsigned byte values, not a locale: the empty key, then P and T, then a and b,
  // and last the key that starts with byte 0xC3. The pending "a" is included, and the pending
  // delete of "roads" already counts.
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"", "Price_banks_1", "TutorialStepsROUTE_SCROLL", "a", "builds",
                                                    "\xC3\xA9t\xC3\xA9"}));
}

TYPED_TEST(PreferenceStoreContract, RestartKeepsWhatWasFlushedAndLosesTheRest) {
  PreferenceStore& store = this->Store();
  store.SetInt("last_date", 100);
  store.SetString("profile", "{\"Level\":2}");
  ASSERT_TRUE(store.Flush());
  EXPECT_TRUE(store.Flush());  // nothing pending is still a success

  // Three kinds of unflushed change follow, an overwrite, a delete and a new key; the restart must
  // undo them all, which brings back 100 and the profile.
  store.SetInt("last_date", 200);
  store.DeleteKey("profile");
  store.SetString("harvests", "[]");
  EXPECT_EQ(store.GetInt("last_date"), 200);
  this->backend.Restart();

  PreferenceStore& reopened = this->Store();
  EXPECT_EQ(reopened.GetInt("last_date"), 100);
  EXPECT_EQ(reopened.GetString("profile"), "{\"Level\":2}");
  EXPECT_FALSE(reopened.HasKey("harvests"));
}

TYPED_TEST(PreferenceStoreContract, FailedFlushKeepsTheWritesForTheNextOne) {
  PreferenceStore& store = this->Store();
  store.SetInt("last_date", 100);
  ASSERT_TRUE(store.Flush());
  // last_date is written, deleted and written again, so the retry must end at 300 and not at 200
  // or a missing key.
  store.SetInt("last_date", 200);
  store.SetString("builds", "[]");
  store.DeleteKey("last_date");
  store.SetInt("last_date", 300);

  this->backend.BreakFlush();
  {
    log::Capture capture;
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(capture.Contains("flush")) << "the failure must be logged";
  }
  EXPECT_EQ(store.GetInt("last_date"), 300);
  this->backend.MendFlush();
  ASSERT_TRUE(store.Flush());
  this->backend.Restart();

  EXPECT_EQ(this->Store().GetInt("last_date"), 300);
  EXPECT_EQ(this->Store().GetString("builds", "missing"), "[]");
}

TYPED_TEST(PreferenceStoreContract, FlushesUnderAHoldBecomeOneTransactionAtTheOutermostEnd) {
  PreferenceStore& store = this->Store();
  {
    PreferenceStore::FlushHold outer(store);
    store.SetString("builds", "[]");
    // Inside a hold Flush reports success before anything is durable, so a true result here does
    // not mean the data has reached the disk.
    EXPECT_TRUE(store.Flush());
    {
      PreferenceStore::FlushHold inner(store);
      store.SetString("roads", "[]");
      EXPECT_TRUE(store.Flush());
    }
    store.SetString("harvests", "[]");
    EXPECT_TRUE(store.Flush());
    // The inner hold has ended by now, so this also shows that closing a nested hold writes
    // nothing.
    for (const char* key : {"builds", "roads", "harvests"}) {
      EXPECT_FALSE(this->backend.Durable(key)) << key << " reached the disk before the hold ended";
    }
  }
  for (const char* key : {"builds", "roads", "harvests"}) {
    EXPECT_TRUE(this->backend.Durable(key)) << key;
  }

  // A hold flushes only when a writer asked it to.
  {
    PreferenceStore::FlushHold hold(store);
    store.SetInt("last_date", 5);
  }
  EXPECT_FALSE(this->backend.Durable("last_date"));
}

TYPED_TEST(PreferenceStoreContract, UnusualValuesSurviveRestartExactly) {
  // The length is given because the constructor taking only a pointer would stop at the NUL and
  // keep just "a".
  const std::string withNul("a\0b", 3);
  const std::string notUtf8("\xFF\xFE\x80");
  const std::string big(1 << 20, 'x');
  const std::string injection = "'); DROP TABLE prefs; --";
  PreferenceStore& store = this->Store();
  store.SetInt("min", std::numeric_limits<int32_t>::min());
  store.SetInt("max", std::numeric_limits<int32_t>::max());
  store.SetFloat("tenth", 0.1F);
  store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
  store.SetFloat("negzero", -0.0F);
  store.SetFloat("inf", -std::numeric_limits<float>::infinity());
  store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  store.SetString("empty", "");
  store.SetString(withNul, withNul);
  store.SetString("notUtf8", notUtf8);
  store.SetString("big", big);
  store.SetString(injection, injection);
  ASSERT_TRUE(store.Flush());
  this->backend.Restart();

  PreferenceStore& reopened = this->Store();
  EXPECT_EQ(reopened.Get("min"), PrefValue(std::numeric_limits<int32_t>::min()));
  EXPECT_EQ(reopened.Get("max"), PrefValue(std::numeric_limits<int32_t>::max()));
  EXPECT_EQ(reopened.Get("tenth"), PrefValue(0.1F));
  EXPECT_EQ(reopened.Get("tiny"), PrefValue(std::numeric_limits<float>::denorm_min()));
  // -0.0 equals 0.0 in a comparison, so only the sign bit tells them apart; the default 1.0 makes
  // a lost key fail too.
  EXPECT_TRUE(std::signbit(reopened.GetFloat("negzero", 1.0F)));
  EXPECT_EQ(reopened.Get("inf"), PrefValue(-std::numeric_limits<float>::infinity()));
  // NaN is unequal to itself, so the kind and the value are checked separately instead of
  // comparing with a PrefValue.
  auto nan = reopened.Get("nan");
  ASSERT_TRUE(nan && std::holds_alternative<float>(*nan));
  EXPECT_TRUE(std::isnan(std::get<float>(*nan)));
  EXPECT_EQ(reopened.Get("empty"), PrefValue(std::string()));
  EXPECT_EQ(reopened.GetString(withNul), withNul);
  EXPECT_EQ(reopened.GetString("notUtf8"), notUtf8);
  EXPECT_EQ(reopened.GetString("big"), big);
  EXPECT_EQ(reopened.GetString(injection), injection);
  EXPECT_EQ(reopened.Keys().size(), 12U);
}

// What only the SQLite file can show.
class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  TempFolder folder;
  fs::path file = folder.Path() / "prefs.db";
};

TEST_F(SqlitePreferenceStoreTest, FlushThatFailsPartWayWritesNothing) {
  auto store = SqlitePreferenceStore::Open(file);
  ASSERT_NE(store, nullptr);
  store->SetInt("a", 1);
  // Commits "a" as 1 before the trigger exists; this is the value the failed flush must leave in
  // the file.
  ASSERT_TRUE(store->Flush());
  RawDb(file).Exec(
      "CREATE TRIGGER poison BEFORE INSERT ON prefs WHEN NEW.key = 'b' BEGIN SELECT RAISE(ABORT, 'disk full'); END");

  store->SetInt("a", 2);
  store->SetInt("b", 2);  // written between "a" and "c", and refused
  store->SetInt("c", 2);
  EXPECT_FALSE(store->Flush());
  // The refusal of "b" must also undo the new value of "a" in the file, and all three writes stay
  // pending.
  EXPECT_EQ(store->PendingCount(), 3U);
  store.reset();

  auto reopened = SqlitePreferenceStore::Open(file);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetInt("a"), 1);
  EXPECT_EQ(reopened->Keys(), std::vector<std::string>{"a"});
}

// Lists the files beside the store whose names start with its own name plus ".broken-", so
// prefs.db itself is left out; rfind with position 0 matches only at the start.
std::vector<std::filesystem::path> BrokenCopies(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().rfind(file.filename().string() + ".broken-", 0) == 0) {
      copies.push_back(entry.path());
    }
  }
  return copies;
}

TEST_F(SqlitePreferenceStoreTest, OpenCreatesMissingFoldersAndMovesAFileThatIsNotAStoreAside) {
  auto nested = SqlitePreferenceStore::Open(folder.Path() / "profile" / "quorvale" / "prefs.db");
  ASSERT_NE(nested, nullptr);
  EXPECT_TRUE(nested->Keys().empty());

  const std::string garbage = "this is a save file from somewhere else, not a database at all";
  std::ofstream(file, std::ios::binary) << garbage;
  log::Capture capture;
  auto store = SqlitePreferenceStore::Open(file);
  ASSERT_NE(store, nullptr) << "a fresh store is started in its place";
  EXPECT_TRUE(store->Keys().empty());
  store->SetInt("sound", 0);
  EXPECT_TRUE(store->Flush());
  EXPECT_TRUE(capture.Contains("moved aside"));

  const auto copies = BrokenCopies(file);
  ASSERT_EQ(copies.size(), 1U);
  std::ifstream in(copies[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage) << "the damaged file is kept as it was";
}

TEST_F(SqlitePreferenceStoreTest, AStoreThatFailsItsIntegrityCheckIsMovedAside) {
  {
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 200; ++i) {
      store->SetString("key" + std::to_string(i), std::string(500, 'a' + i % 26));
    }
    ASSERT_TRUE(store->Flush());
  }
  // Fold the log into the main file, then scribble over a whole page in the middle of it (the header's page size:
  // two big-endian bytes at offset 16, where 1 stands for 65536).
  RawDb(file).Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  const auto size = std::filesystem::file_size(file);
  std::size_t pageSize = 0;
  {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[18] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // Bytes 0x10 0x00 give 4096, and 0x00 0x01 give 1, which the next line turns into 65536.
    pageSize = (std::size_t{header[16]} << 8) | header[17];
    pageSize = pageSize == 1 ? 65536 : pageSize;
  }
  ASSERT_GT(pageSize, 0U);
  // With three pages or more the middle index is at least 1, so the first page, with the database
  // header, stays whole and Open meets a file that still looks like a database.
  ASSERT_GE(size / pageSize, 3U);
  {
    // Opening for reading as well as writing keeps the contents; writing alone would truncate the
    // file.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    // Integer division lands on a page boundary: with 31 pages of 4096 bytes, 31 / 2 is 15 and the
    // offset is 61440.
    out.seekp(static_cast<std::streamoff>(size / pageSize / 2 * pageSize));
    const std::string noise(pageSize, '\x5a');
    out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }

  log::Capture capture;
  auto store = SqlitePreferenceStore::Open(file);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_TRUE(capture.Contains("moved aside"));
  EXPECT_EQ(BrokenCopies(file).size(), 1U);
}

TEST_F(SqlitePreferenceStoreTest, RowsTheGameNeverWritesAreSkippedAndTheRestLoads) {
  {
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    store->SetInt("sound", 0);
    ASSERT_TRUE(store->Flush());
  }
  // Each row breaks one rule: 4294967296 is 2^32 and does not fit in 32 bits, 1e300 exceeds the
  // largest float, the text, blob and NULL values do not match their kinds, and no store write
  // here produces kind 9.
  RawDb(file).Exec(
      "INSERT INTO prefs (key, kind, value) VALUES ('wide', 1, 4294967296), ('textInt', 1, 'seven'), "
      "('huge', 2, 1e300), ('blobFloat', 2, x'00'), ('nullString', 0, NULL), ('future', 9, 1)");

  log::Capture capture;
  auto store = SqlitePreferenceStore::Open(file);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"sound"});
  EXPECT_EQ(store->GetInt("sound", 1), 0);
  for (const char* key : {"wide", "textInt", "huge", "blobFloat", "nullString", "future"}) {
    EXPECT_TRUE(capture.Contains(std::string("\"") + key + "\" skipped")) << key;
  }
}

TEST(MemoryPreferenceStoreTest, ReportsPendingWritesAndFlushes) {
  testing::MemoryPreferenceStore store;
  store.SetInt("music", 0);
  EXPECT_TRUE(store.HasPendingWrites());
  EXPECT_EQ(store.GetFlushed("music"), std::nullopt);
  store.SetFlushFails(true);
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.HasPendingWrites());
  store.SetFlushFails(false);
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.HasPendingWrites());
  EXPECT_EQ(store.GetFlushed("music"), PrefValue(0));
  // Failed attempts count too: one refused and one successful flush make 2.
  EXPECT_EQ(store.FlushCount(), 2);
}

}  // namespace
}  // namespace quorvale::platform
