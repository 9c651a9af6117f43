/*
 * Checks KeyValueStore through its public calls and, from outside, through the file it leaves:
 * separate SQLite connections count rows, the raw write-ahead log gives the number of commits, and
 * stat gives the permissions. Tests of persistence write in an inner scope, whose end runs the
 * store's destructor and its final flush, then reopen the same path and compare. Messages sent to
 * the Collect() callback are read from errors_, so an empty errors_ means a quiet run. Time is fed
 * in with setNow, so the delay tests do not sleep.
 */
#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "store_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Kind = KeyValueStore::Kind;
using testing::ReadBytes;
using testing::RunSql;
using testing::WriteBytes;

// Rows of the kv table as another process would see them; -1 when the file cannot be read.
int RowsOnDisk(const std::string& path) {
  sqlite3* db = nullptr;
  // Stays -1 when the open, the prepare (no kv table, say) or the step fails, so a missing table
  // is told apart from an empty one.
  int rows = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      rows = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
  }
  // SQLite usually hands back a connection even when opening fails, so it is closed on both paths.
  sqlite3_close(db);
  return rows;
}

// The caller has to make sure that four bytes exist from that offset. The cast keeps a byte of
// 0x80 or above from being sign-extended over the higher bits where char is signed. The bytes 00
// 00 10 00 give 4096.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Committed transactions in the store's write-ahead log: every commit ends with one frame whose
// "database size after commit" field is set.
int WalCommits(const std::string& storePath) {
  const std::string wal = ReadBytes(storePath + "-wal");
  // The log header takes 32 bytes; anything shorter holds no frames.
  if (wal.size() < 32) return 0;
  // A frame is a 24-byte header and one page, whose size stands at offset 8 of the log: pages of
  // 4096 bytes give frames of 4120.
  const std::size_t frameSize = 24 + BigEndian32(wal, 8);
  const std::uint32_t salt1 = BigEndian32(wal, 16);
  const std::uint32_t salt2 = BigEndian32(wal, 20);
  int commits = 0;
  for (std::size_t frame = 32; frame + frameSize <= wal.size(); frame += frameSize) {
    // SQLite restarts a checkpointed log from the beginning under new salts and can leave old
    // frames behind the new ones. A frame whose salts differ from the header's is such a leftover
    // and ends the count.
    if (BigEndian32(wal, frame + 8) != salt1 || BigEndian32(wal, frame + 12) != salt2) break;
    if (BigEndian32(wal, frame + 4) != 0) ++commits;
  }
  return commits;
}

unsigned PermissionBits(const std::string& path) {
  struct stat info;
  // One past the largest value the mask below can give, so a failed stat matches no expected mode.
  if (::stat(path.c_str(), &info) != 0) return 07777 + 1;
  return info.st_mode & 07777;
}

// Comparing bit patterns tells -0.0 from 0.0 and lets a NaN equal itself, neither of which ==
// does.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Has to give the same form as the store's own file names, since the test of taken names blocks
// them with stamps built here. Time 0 gives 19700101-000000.
std::string UtcStamp(std::time_t when) {
  std::tm parts{};
  ::gmtime_r(&when, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

class KeyValueStoreTest : public testing::StoreFolderTest {};

TEST_F(KeyValueStoreTest, AbsentKeysReadAsTheCallersDefault) {
  KeyValueStore store(StorePath(), Collect());
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetInt("missing", -7), -7);
  EXPECT_EQ(store.GetFloat("missing"), 0.0f);
  EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("missing"), "");
  EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
  EXPECT_FALSE(store.HasKey("missing"));
  EXPECT_FALSE(store.entry("missing").has_value());
  EXPECT_TRUE(store.keys().empty());
  EXPECT_FALSE(store.hasPendingChanges());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyValueStoreTest, ZeroAndEmptyValuesArePresent) {
  KeyValueStore store("");
  store.SetInt("int", 0);
  store.SetFloat("float", 0.0f);
  store.SetString("string", "");
  for (const char* key : {"int", "float", "string"}) EXPECT_TRUE(store.HasKey(key)) << key;
  EXPECT_EQ(store.GetInt("int", 9), 0);
  EXPECT_EQ(store.GetFloat("float", 9.0f), 0.0f);
  EXPECT_EQ(store.GetString("string", "fallback"), "");
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"float", "int", "string"}));
}

// No conversion takes place between kinds: a stored int 5 read as a float gives the fallback -1,
// not 5.
TEST_F(KeyValueStoreTest, ReadingAnotherKindReturnsTheDefaultButTheKeyIsPresent) {
  const std::vector<std::pair<Kind, std::function<void(KeyValueStore&)>>> stored = {
      {Kind::Int, [](KeyValueStore& s) { s.SetInt("key", 5); }},
      {Kind::Float, [](KeyValueStore& s) { s.SetFloat("key", 1.5f); }},
      {Kind::String, [](KeyValueStore& s) { s.SetString("key", "text"); }},
  };
  for (const auto& [kind, write] : stored) {
    SCOPED_TRACE(static_cast<int>(kind));
    KeyValueStore store("");
    write(store);
    EXPECT_TRUE(store.HasKey("key"));
    EXPECT_EQ(store.GetInt("key", -1), kind == Kind::Int ? 5 : -1);
    EXPECT_EQ(store.GetFloat("key", -1.0f), kind == Kind::Float ? 1.5f : -1.0f);
    EXPECT_EQ(store.GetString("key", "none"), kind == Kind::String ? "text" : "none");
  }
}

TEST_F(KeyValueStoreTest, WritingAnotherKindReplacesTheValue) {
  {
    KeyValueStore store(StorePath(), Collect());
    store.SetInt("key", 5);
    // Puts an Int row on disk, so the later writes have to replace a saved row and its kind, not
    // just a value in memory.
    store.Flush();
    store.SetFloat("key", 2.5f);
    EXPECT_EQ(store.entry("key")->kind, Kind::Float);
    EXPECT_EQ(store.GetInt("key", -1), -1);
    store.SetString("key", "cat");
    EXPECT_EQ(store.GetFloat("key", -1.0f), -1.0f);
    EXPECT_EQ(store.keys(), std::vector<std::string>{"key"});
  }
  KeyValueStore reopened(StorePath(), Collect());
  EXPECT_EQ(reopened.entry("key")->kind, Kind::String);
  EXPECT_EQ(reopened.GetString("key"), "cat");
  EXPECT_EQ(reopened.GetInt("key", -1), -1);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyValueStoreTest, ValuesSurviveReopenExactly) {
  const std::string longText(20000, 'z');
  // The length is given because construction from the plain literal would stop at the NUL: 6 + 1 +
  // 5 = 12 characters.
  const std::string withNul("before\0after", 12);
  // Fields that do not belong to the kind are zero or empty and are compared as well, so an entry
  // read back must not carry stray values in them.
  const std::vector<std::pair<std::string, KeyValueStore::Entry>> cases = {
      {"int.min", {Kind::Int, std::numeric_limits<int>::min(), 0, ""}},
      {"int.max", {Kind::Int, std::numeric_limits<int>::max(), 0, ""}},
      {"int.minus.one", {Kind::Int, -1, 0, ""}},
      {"float.tenth", {Kind::Float, 0, 0.1f, ""}},
      {"float.negative.zero", {Kind::Float, 0, -0.0f, ""}},
      {"float.infinity", {Kind::Float, 0, -std::numeric_limits<float>::infinity(), ""}},
      {"float.nan", {Kind::Float, 0, std::numeric_limits<float>::quiet_NaN(), ""}},
      {"float.smallest", {Kind::Float, 0, std::numeric_limits<float>::denorm_min(), ""}},
      {"float.max", {Kind::Float, 0, std::numeric_limits<float>::max(), ""}},
      {"string.empty", {Kind::String, 0, 0, ""}},
      {"string.unicode", {Kind::String, 0, 0, "Мурка 🐾 猫 ñ"}},
      {"string.long", {Kind::String, 0, 0, longText}},
      {"string.nul", {Kind::String, 0, 0, withNul}},
  };
  {
    KeyValueStore store(StorePath(), Collect());
    for (const auto& [key, value] : cases) {
      switch (value.kind) {
        case Kind::Int:
          store.SetInt(key, value.intValue);
          break;
        case Kind::Float:
          store.SetFloat(key, value.floatValue);
          break;
        case Kind::String:
          store.SetString(key, value.stringValue);
          break;
      }
    }
    store.Flush();
  }
  KeyValueStore reopened(StorePath(), Collect());
  for (const auto& [key, expected] : cases) {
    SCOPED_TRACE(key);
    const auto actual = reopened.entry(key);
    ASSERT_TRUE(actual.has_value());
    EXPECT_EQ(actual->kind, expected.kind);
    EXPECT_EQ(actual->intValue, expected.intValue);
    // A plain comparison would fail for the NaN and pass for a negative zero that lost its sign.
    EXPECT_EQ(Bits(actual->floatValue), Bits(expected.floatValue));
    EXPECT_EQ(actual->stringValue, expected.stringValue);
  }
  EXPECT_EQ(reopened.keys().size(), cases.size());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyValueStoreTest, KeysAreCaseSensitiveAnyTextAndSorted) {
  // The index serves as the value, so two keys folded into one, such as Key and key, would show up
  // as a wrong number. The empty string counts as a key too.
  const std::vector<std::string> names = {"Key", "key", "KEY", "", " ", "ключ", "猫.🐾", "a/b\\c"};
  {
    KeyValueStore store(StorePath(), Collect());
    for (std::size_t i = 0; i < names.size(); ++i) store.SetInt(names[i], static_cast<int>(i));
  }
  KeyValueStore reopened(StorePath(), Collect());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(reopened.GetInt(names[i], -1), static_cast<int>(i)) << names[i];
  // std::string orders by bytes: the empty key comes first, then the space, and KEY before Key
  // before key.
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(reopened.keys(), sorted);
}

TEST_F(KeyValueStoreTest, DeletedKeyStaysDeletedAfterReopen) {
  {
    KeyValueStore store(StorePath(), Collect());
    store.SetInt("gone", 1);
    store.SetInt("kept", 2);
    // With the row already on disk, the deletion has to reach the file; dropping an unsaved change
    // would not be enough.
    store.Flush();
    store.DeleteKey("gone");
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetInt("gone", -1), -1);
    EXPECT_TRUE(store.hasPendingChanges());
    store.Flush();
    EXPECT_EQ(RowsOnDisk(StorePath()), 1);
  }
  KeyValueStore reopened(StorePath(), Collect());
  EXPECT_FALSE(reopened.HasKey("gone"));
  EXPECT_EQ(reopened.GetInt("kept"), 2);
}

TEST_F(KeyValueStoreTest, WritesThatChangeNothingAreNotPending) {
  KeyValueStore store(StorePath(), Collect());
  store.SetInt("int", 5);
  store.SetFloat("float", 0.0f);
  store.SetString("string", "cat");
  store.Flush();
  store.SetInt("int", 5);
  store.SetFloat("float", 0.0f);
  store.SetString("string", "cat");
  store.DeleteKey("absent");
  EXPECT_FALSE(store.hasPendingChanges());
  store.SetFloat("float", -0.0f);  // equal as numbers, yet a different value to keep
  EXPECT_TRUE(store.hasPendingChanges());
}

TEST_F(KeyValueStoreTest, NothingReachesTheFileBeforeFlush) {
  KeyValueStore store(StorePath(), Collect());
  store.SetInt("a", 1);
  store.SetString("b", "two");
  // Zero rather than -1: opening has already created the file with an empty kv table, and the two
  // changes are still in memory.
  EXPECT_EQ(RowsOnDisk(StorePath()), 0);
  store.Flush();
  EXPECT_EQ(RowsOnDisk(StorePath()), 2);
  EXPECT_FALSE(store.hasPendingChanges());
}

TEST_F(KeyValueStoreTest, FlushWritesEveryChangeInOneTransaction) {
  KeyValueStore store(StorePath(), Collect());
  for (int i = 0; i < 10; ++i) store.SetInt("old." + std::to_string(i), i);
  store.Flush();
  // Compared as a difference, since earlier work has left commits in the log. This holds as long
  // as the log is not restarted between the two counts, which would begin the count afresh.
  const int commitsBefore = WalCommits(StorePath());
  ASSERT_GT(commitsBefore, 0) << "the store is expected to keep a write-ahead log";

  for (int i = 0; i < 200; ++i) store.SetFloat("new." + std::to_string(i), i * 0.5f);
  for (int i = 0; i < 5; ++i) store.DeleteKey("old." + std::to_string(i));
  store.Flush();
  EXPECT_EQ(WalCommits(StorePath()), commitsBefore + 1);
  // Five of the ten old rows remain beside the 200 new ones.
  EXPECT_EQ(RowsOnDisk(StorePath()), 205);

  store.Flush();  // nothing changed: no transaction at all
  EXPECT_EQ(WalCommits(StorePath()), commitsBefore + 1);
}

TEST_F(KeyValueStoreTest, DestructorWritesPendingChanges) {
  {
    KeyValueStore store(StorePath(), Collect());
    store.SetInt("coins", 12);
    store.SetString("name", "Tom");
    EXPECT_TRUE(store.hasPendingChanges());
  }
  KeyValueStore reopened(StorePath(), Collect());
  EXPECT_EQ(reopened.GetInt("coins"), 12);
  EXPECT_EQ(reopened.GetString("name"), "Tom");
}

TEST_F(KeyValueStoreTest, FlushIfDueWaitsTheDelayAfterTheFirstChange) {
  KeyValueStore store(StorePath(), Collect());
  store.setNow(100.0);
  store.SetInt("first", 1);
  store.setNow(100.5);
  store.SetInt("second", 2);  // a later change must not postpone the flush
  EXPECT_EQ(store.lastChangeRealTime(), 100.5);

  // The default delay runs from the first change at 100.0: 0.9 s is too early, while 101.0 is due
  // although the second change is just 0.5 s old.
  store.setNow(100.9);
  store.flushIfDue();
  EXPECT_TRUE(store.hasPendingChanges());
  EXPECT_EQ(RowsOnDisk(StorePath()), 0);

  store.setNow(101.0);
  store.flushIfDue();
  EXPECT_FALSE(store.hasPendingChanges());
  EXPECT_EQ(RowsOnDisk(StorePath()), 2);

  store.setNow(200.0);
  store.SetInt("third", 3);
  store.setNow(200.2);
  store.flushIfDue(0.25);
  EXPECT_TRUE(store.hasPendingChanges());
  // The limit is inclusive: 200.25 - 200.0 equals the 0.25 s passed in.
  store.setNow(200.25);
  store.flushIfDue(0.25);
  EXPECT_FALSE(store.hasPendingChanges());
  EXPECT_EQ(store.lastChangeRealTime(), 200.0);
}

struct DamageCase {
  const char* name;
  std::function<void(const std::string& path)> make;
};

// Gives the same bytes for the same size, so a test can build them again to compare. The generator
// relies on unsigned wraparound and takes the top byte of the state, since the low bits of such a
// sequence repeat quickly. A size below the 26 characters of the text gives the text alone.
std::string Garbage(std::size_t size) {
  std::string bytes = "definitely not a database\n";
  std::uint32_t state = 12345;
  while (bytes.size() < size) {
    state = state * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>(state >> 24));
  }
  return bytes;
}

// Has to match the table the store itself creates; otherwise the cases built on it could be
// rejected for their columns before the intended damage is met.
const char* const kStoreSchema =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER,"
    " fvalue REAL, svalue TEXT) WITHOUT ROWID;";

// 400 rows of 300 characters are about 120,000 bytes, some 30 pages of 4096, so there is plenty
// beyond the first page to spoil or cut off. A single transaction spares a commit per row.
void MakeLargeStore(const std::string& path) {
  std::ostringstream sql;
  sql << kStoreSchema << "BEGIN;";
  for (int i = 0; i < 400; ++i)
    sql << "INSERT INTO kv VALUES('key" << i << "', 2, NULL, NULL, printf('%.300c', 'x'));";
  sql << "COMMIT;";
  RunSql(path, sql.str());
}

const DamageCase kDamageCases[] = {
    {"GarbageBytes", [](const std::string& path) { WriteBytes(path, Garbage(5000)); }},
    {"ForeignTables",
     [](const std::string& path) {
       // A sound SQLite database that belongs to something else: it opens without error, so its
       // tables have to give it away.
       RunSql(path,
              "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
     }},
    {"KvTableWithOtherColumns",
     [](const std::string& path) {
       RunSql(
           path,
           "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT); INSERT INTO kv VALUES('a', 'b');");
     }},
    {"UnknownValueKind",
     [](const std::string& path) {
       // Pages and columns are in order here; the kind 9 comes to light when the rows are read.
       RunSql(path, std::string(kStoreSchema) + "INSERT INTO kv VALUES('a', 9, 1, NULL, NULL);");
     }},
    {"CorruptPage",
     [](const std::string& path) {
       MakeLargeStore(path);
       std::string bytes = ReadBytes(path);
       ASSERT_GT(bytes.size(), 3u * 4096u);
       // Overwrites the second page, bytes 4096 to 8191, and leaves the first with the file header
       // intact, so the file still looks like a database at its start.
       for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
       WriteBytes(path, bytes);
     }},
    {"TruncatedFile",
     [](const std::string& path) {
       MakeLargeStore(path);
       const std::string bytes = ReadBytes(path);
       // The header still records the full page count, so the file is shorter than it claims.
       WriteBytes(path, bytes.substr(0, bytes.size() / 2));
     }},
};

class DamagedStoreTest : public KeyValueStoreTest,
                         public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideUnchangedAndAFreshStoreStarts) {
  GetParam().make(StorePath());
  const std::string damagedBytes = ReadBytes(StorePath());
  ASSERT_FALSE(damagedBytes.empty());
  {
    KeyValueStore store(StorePath(), Collect());
    // Looked up while the store is open and before any write: the move belongs to the constructor.
    const auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(std::regex_search(copies[0], std::regex(R"(/store\.db\.damaged-\d{8}-\d{6}$)")))
        << copies[0];
    EXPECT_EQ(ReadBytes(copies[0]), damagedBytes);
    // One incident gives one message, on a single line that names both the store and the copy.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(StorePath() + " "), std::string::npos) << errors_[0];
    EXPECT_EQ(errors_[0].find('\n'), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find(copies[0]), std::string::npos) << errors_[0];
    EXPECT_TRUE(store.keys().empty());
    store.SetInt("after", 1);
  }
  errors_.clear();
  KeyValueStore reopened(StorePath(), Collect());
  EXPECT_EQ(reopened.GetInt("after"), 1);
  // gtest builds the message just when the check fails, so errors_[0] is not touched while errors_
  // is empty.
  EXPECT_TRUE(errors_.empty()) << errors_[0];
  EXPECT_EQ(DamagedCopies().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                           // This becomes part of the test's name, so case names must be unique
                           // and free of spaces and punctuation.
                           return std::string(info.param.name);
                         });

TEST_F(KeyValueStoreTest, DamagedCopyGetsANumberWhenTheNameIsTaken) {
  // Hold every name the move could pick in the next few seconds.
  const std::time_t start = std::time(nullptr);
  // Five stamps, from start to start + 4, so an opening within that time finds its first choice of
  // name taken and has to add a number.
  std::vector<std::string> placeholders;
  for (int second = 0; second < 5; ++second) {
    placeholders.push_back(StorePath() + ".damaged-" + UtcStamp(start + second));
    WriteBytes(placeholders.back(), "placeholder");
  }
  WriteBytes(StorePath(), Garbage(100));

  KeyValueStore store(StorePath(), Collect());
  ASSERT_EQ(errors_.size(), 1u);
  const auto copies = DamagedCopies();
  ASSERT_EQ(copies.size(), placeholders.size() + 1);
  for (const auto& placeholder : placeholders) EXPECT_EQ(ReadBytes(placeholder), "placeholder");
  const auto numbered = std::find_if(copies.begin(), copies.end(),
                                     [](const std::string& copy) { return copy.ends_with("-1"); });
  ASSERT_NE(numbered, copies.end());
  EXPECT_EQ(ReadBytes(*numbered), Garbage(100));
  EXPECT_NE(errors_[0].find(*numbered), std::string::npos) << errors_[0];
}

TEST_F(KeyValueStoreTest, DamageWithoutCallbackGoesToTheEngineLog) {
  WriteBytes(StorePath(), Garbage(100));
  KeyValueStore store(StorePath());
  EXPECT_TRUE(Log::instance().contains(StorePath() + " is damaged"));
  EXPECT_EQ(DamagedCopies().size(), 1u);
}

TEST_F(KeyValueStoreTest, FileAndNewFoldersAreOwnerOnly) {
  // The umask is shared by the whole process, so it is put back at the end; the checks in between
  // are EXPECTs, which let a failing run get there.
  const mode_t previousMask = ::umask(0);  // the store must not rely on a strict umask
  const std::string folder = dir_ + "/saves/slot";
  const std::string path = folder + "/store.db";
  {
    KeyValueStore store(path, Collect());
    store.SetInt("a", 1);
    store.Flush();
    EXPECT_EQ(PermissionBits(path), 0600u);
    // Checked while the store is open, because SQLite normally removes the log when the last
    // connection closes.
    EXPECT_EQ(PermissionBits(path + "-wal"), 0600u);
    EXPECT_EQ(PermissionBits(folder), 0700u);
    EXPECT_EQ(PermissionBits(dir_ + "/saves"), 0700u);
  }
  ::chmod(path.c_str(), 0644);
  { KeyValueStore reopened(path, Collect()); }
  EXPECT_EQ(PermissionBits(path), 0600u);
  ::umask(previousMask);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyValueStoreTest, FailedFlushKeepsTheChangesAndRetries) {
  const std::string folder = dir_ + "/saves";
  const std::string path = folder + "/store.db";
  {
    KeyValueStore store(path, Collect());
    store.SetInt("saved", 1);
    store.Flush();
    store.SetInt("pending", 2);

    // Lose the folder and block it with a plain file, so nothing can be written there.
    fs::remove_all(folder);
    WriteBytes(folder, "in the way");
    store.setNow(10.0);
    store.Flush();
    // On POSIX systems an open descriptor still accepts writes after its file is deleted. Staying
    // pending shows that the store did not take such a write for a save.
    EXPECT_TRUE(store.hasPendingChanges());
    EXPECT_EQ(store.GetInt("pending"), 2);
    EXPECT_TRUE(store.saveProblem().starts_with("progress cannot be saved: "))
        << store.saveProblem();
    EXPECT_NE(store.saveProblem().find(path), std::string::npos) << store.saveProblem();
    EXPECT_TRUE(Reported(store.saveProblem()));

    // The same fault again is not told again.
    const std::size_t linesAfterFailure = errors_.size();
    store.Flush();
    store.Flush();
    EXPECT_EQ(errors_.size(), linesAfterFailure);

    // After a failure the per-frame flush waits a full delay before trying again.
    fs::remove(folder);
    // The obstacle is gone, but the last failed flush was at 10.0, so with the delay of 1 s a try
    // at 10.5 is too early and one at 11.0 is due.
    store.setNow(10.5);
    store.flushIfDue();
    EXPECT_TRUE(store.hasPendingChanges());
    store.setNow(11.0);
    store.flushIfDue();
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(store.saveProblem(), "");
    EXPECT_TRUE(Reported("saving to " + path + " works again"));
  }
  errors_.clear();
  KeyValueStore reopened(path, Collect());
  EXPECT_EQ(reopened.GetInt("saved"), 1);  // the new file holds the whole map, not just the change
  EXPECT_EQ(reopened.GetInt("pending"), 2);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyValueStoreTest, BackupIsAStandaloneOwnerOnlyCopyOfTheStoreAsItIsNow) {
  const mode_t previousMask = ::umask(0);
  KeyValueStore store(StorePath(), Collect());
  store.SetInt("Coins", 350);
  store.SetString("name", "Ginger");
  store.Flush();
  store.SetFloat("volume", 0.25f);  // not flushed yet: the copy still has it
  store.DeleteKey("name");

  std::string failure;
  const std::string first = store.writeBackup(&failure);
  ::umask(previousMask);
  // Fatal checks begin after the umask is restored, so none of them can leave it at 0 for later
  // tests.
  ASSERT_FALSE(first.empty()) << failure;
  // Dots in the path become [.] so that they match literally. The whole name has to match, so the
  // first copy carries no number.
  EXPECT_TRUE(
      std::regex_match(first, std::regex(std::regex_replace(StorePath(), std::regex("[.]"), "[.]") +
                                         "[.]backup-\\d{8}-\\d{6}")))
      << first;
  EXPECT_EQ(PermissionBits(first), 0600u);
  // Making the copy also saves the pending changes, so store and copy agree.
  EXPECT_FALSE(store.hasPendingChanges());
  // Data left in a side log would be missing once the copy is moved on its own.
  EXPECT_FALSE(fs::exists(first + "-wal"));
  EXPECT_EQ(testing::IntegrityOf(first), "ok");
  EXPECT_EQ(RowsOnDisk(first), 2);
  {
    KeyValueStore copy(first, Collect());
    EXPECT_EQ(copy.GetInt("Coins"), 350);
    EXPECT_EQ(copy.GetFloat("volume"), 0.25f);
    EXPECT_FALSE(copy.HasKey("name"));
  }

  // The store goes on as before; a second copy in the same second gets a number.
  store.SetInt("Coins", 0);
  const std::string second = store.writeBackup(&failure);
  ASSERT_FALSE(second.empty()) << failure;
  EXPECT_NE(second, first);
  const std::vector<std::string> all = store.backups();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.back(), second);
  EXPECT_EQ(KeyValueStore(second, Collect()).GetInt("Coins"), 0);
  // The first copy keeps its 350: neither the later write to the store nor the second copy touches
  // it.
  EXPECT_EQ(KeyValueStore(first, Collect()).GetInt("Coins"), 350);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyValueStoreTest, NoBackupWhenTheStoreCannotBeWrittenOrLivesInMemory) {
  std::string failure;
  KeyValueStore memory("", Collect());
  EXPECT_EQ(memory.writeBackup(&failure), "");
  EXPECT_EQ(failure, "the store is kept in memory only");

  const std::string folder = dir_ + "/saves";
  KeyValueStore store(folder + "/store.db", Collect());
  store.SetInt("Coins", 10);
  store.Flush();
  fs::remove_all(folder);
  WriteBytes(folder, "in the way");
  store.SetInt("Coins", 20);
  // The newest change cannot be saved, so writeBackup refuses with the save problem as its reason
  // instead of leaving a copy that lacks it.
  EXPECT_EQ(store.writeBackup(&failure), "");
  EXPECT_TRUE(failure.starts_with("progress cannot be saved: ")) << failure;
  EXPECT_TRUE(store.backups().empty());
  EXPECT_EQ(store.GetInt("Coins"), 20);  // nothing is lost by the failed copy
}

TEST_F(KeyValueStoreTest, EmptyPathGivesAnInMemoryStore) {
  {
    KeyValueStore store("", Collect());
    EXPECT_EQ(store.path(), "");
    store.SetInt("a", 1);
    EXPECT_TRUE(store.hasPendingChanges());
    // With no file behind it, a flush still settles the pending changes, and the values stay
    // readable.
    store.Flush();
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(store.GetInt("a"), 1);
  }
  // In-memory stores share nothing, though both have the empty path.
  KeyValueStore another("", Collect());
  EXPECT_FALSE(another.HasKey("a"));
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace engine
