// Store files that open but cannot be written, and paths that are not files. A file this store
// cannot have written is moved aside with its readable values carried into a fresh one; a healthy
// file that cannot be written now is kept, loaded, told about once and written when it can be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "engine/store/key_value_store.h"
#include "fault_vfs.h"
#include "store_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunSql;
using testing::WriteBytes;

// Common ground of the suites below. A test makes a store through KeyValueStore itself, changes
// the disk behind its back, opens it again and checks three things: the values in memory, the text
// of saveProblem(), and whether a copy was moved aside. Collect() is handed to the store and
// errors_ is read afterwards, so a test clears errors_ before a second open that must stay quiet.
class UnwritableStoreTest : public testing::StoreFolderTest {
 protected:
  // The store as the game leaves it: an int and a string, the file in write-ahead-log form.
  void MakeHealthyStore(const std::string& path) {
    // Nothing is flushed by hand: the tests count on both values being in the file once this store
    // goes out of scope, and on the file being closed before they change it.
    KeyValueStore store(path, Collect());
    store.SetInt("coins", 5);
    store.SetString("name", "Tom");
  }
  // Holds only until a test changes "coins" to something else; after that the tests check the two
  // values separately.
  void ExpectHealthyValues(const KeyValueStore& store) {
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_EQ(store.GetString("name"), "Tom");
  }
};

// Rebuilds the kv table from `create` (which makes kv_new) and copies the rows with `columns`.
void RebuildTable(const std::string& path, const std::string& create, const std::string& columns) {
  // One transaction, so the file never holds a half-built table. The INSERT names no columns and
  // matches them by position, so `columns` must follow the order in `create`. The old table has to
  // be dropped before the rename, because the name kv is taken until then.
  RunSql(path, "BEGIN; " + create + "; INSERT INTO kv_new SELECT " + columns +
                   " FROM kv; DROP TABLE kv; ALTER TABLE kv_new RENAME TO kv; COMMIT;");
}

// The first four columns as the cases share them. svalue is left out so that a case can give it
// another type or put more after it; each user goes on with a leading comma.
const char* const kColumns =
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, fvalue REAL";

// Rewrites the whole file with one byte changed. The tests use offset 18, the write version in
// SQLite's file header: 3 is above the 1 and 2 that SQLite knows, so it will read the file but not
// write it. The ASSERT leaves only this helper, before the write, if the file is too short.
void SetHeaderByte(const std::string& path, std::size_t at, char value) {
  std::string bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), at);
  bytes[at] = value;
  WriteBytes(path, bytes);
}

// The name ends up in the test's name, where GoogleTest takes only letters, digits and
// underscores.
struct TamperCase {
  const char* name;
  // Runs on a closed file, after MakeHealthyStore has returned.
  std::function<void(const std::string& path)> tamper;
};

// Each of these refuses some or all of the store's writes, or would let one write change other
// rows; none can come from this store.
const TamperCase kTamperCases[] = {
    {"HeaderAllowsNoWrites", [](const std::string& path) { SetHeaderByte(path, 18, 3); }},
    {"ExtraNotNullColumn",
     [](const std::string& path) {
       // The note column has no default, so an insert that does not name it fails. The rows
       // already there get 'x', or the copy itself would be refused.
       RebuildTable(path,
                    std::string("CREATE TABLE kv_new(") + kColumns +
                        ", svalue TEXT, note TEXT NOT NULL) WITHOUT ROWID",
                    "*, 'x'");
     }},
    {"CheckConstraint",
     [](const std::string& path) {
       // The copied rows go through the CHECK as well, so this works only while neither the int
       // nor the string is stored as kind 1.
       RebuildTable(path,
                    std::string("CREATE TABLE kv_new(") + kColumns +
                        ", svalue TEXT, CHECK (kind <> 1)) WITHOUT ROWID",
                    "*");
     }},
    {"Trigger",
     [](const std::string& path) {
       // The table keeps its usual columns and its rows stay readable; the refusal shows only in
       // the schema, or when an insert is tried.
       RunSql(path,
              "CREATE TRIGGER no_writes BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no'); END;");
     }},
    {"AnotherUniqueIndex",
     [](const std::string& path) {
       // The index can be made because the two stored values have different kinds. A second int
       // would clash with "coins", and a replacing insert would delete that row to make room.
       RunSql(path, "CREATE UNIQUE INDEX one_per_kind ON kv(kind);");
     }},
    {"KeysFoldedToOneCase",
     [](const std::string& path) {
       // With NOCASE, "Coins" and "coins" are one key, so writing one would overwrite the other.
       // The key column itself differs here, which is why kColumns is not used.
       RebuildTable(path,
                    "CREATE TABLE kv_new(key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, kind INTEGER"
                    " NOT NULL, ivalue INTEGER, fvalue REAL, svalue TEXT) WITHOUT ROWID",
                    "*");
     }},
    {"TextColumnOfNumbers",
     [](const std::string& path) {
       // A column declared INTEGER turns text that looks like a number into one: "007" would come
       // back as 7. "Tom" cannot be converted and stays text, so it can still be carried over.
       RebuildTable(
           path, std::string("CREATE TABLE kv_new(") + kColumns + ", svalue INTEGER) WITHOUT ROWID",
           "*");
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TamperCase; without it a failure would print the struct's raw bytes.
void PrintTo(const TamperCase& c, std::ostream* out) { *out << c.name; }

class TamperedStoreTest : public UnwritableStoreTest,
                          public ::testing::WithParamInterface<TamperCase> {};

// The move and the carrying over happen inside the constructor, so they are checked before
// anything is set or flushed. The second open then shows that the fresh file is accepted as
// healthy.
TEST_P(TamperedStoreTest, IsMovedAsideAndItsValuesGoIntoAFreshStore) {
  MakeHealthyStore(StorePath());
  GetParam().tamper(StorePath());
  // Taken after the tampering, so the copy moved aside must match the damaged file byte for byte,
  // not the healthy one.
  const std::string tampered = ReadBytes(StorePath());
  {
    KeyValueStore store(StorePath(), Collect());
    const auto copies = DamagedCopies();
    // ASSERT rather than EXPECT, because copies[0] is read next; the same goes for errors_[0]
    // below.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0]), tampered);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(copies[0]), std::string::npos) << errors_[0];
    // The two values are "coins" and "name" from MakeHealthyStore.
    EXPECT_NE(errors_[0].find("2 values"), std::string::npos) << errors_[0];
    ExpectHealthyValues(store);
    EXPECT_FALSE(store.hasPendingChanges());  // already in the fresh store
    EXPECT_EQ(store.saveProblem(), "");
    store.SetFloat("speed", 1.5f);  // a kind a tampered table may refuse
  }
  // Drops the message about the move, so whatever is in errors_ at the end comes from the second
  // open.
  errors_.clear();
  KeyValueStore reopened(StorePath(), Collect());
  ExpectHealthyValues(reopened);
  // 1.5 has an exact binary form, so it survives the trip through the REAL column and can be
  // compared with ==.
  EXPECT_EQ(reopened.GetFloat("speed"), 1.5f);
  // errors_[0] is evaluated only when the check fails, and then the list is not empty.
  EXPECT_TRUE(errors_.empty()) << errors_[0];
  // Still the one copy from the first open: the fresh store was not moved aside in its turn.
  EXPECT_EQ(DamagedCopies().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Tampered, TamperedStoreTest, ::testing::ValuesIn(kTamperCases),
                         [](const ::testing::TestParamInfo<TamperCase>& info) {
                           return std::string(info.param.name);
                         });

// Healthy files SQLite cannot use now: a folder where a side file goes, or a link it would follow.
struct SideFileCase {
  const char* name;
  // Appended to the store's path. SQLite keeps -wal and -shm beside a file in write-ahead-log form
  // and -journal beside one that uses a rollback journal.
  const char* suffix;
  bool link;  // else a folder
  // The words expected in the save problem after the side file's path and " is ".
  const char* kind;
};

const SideFileCase kSideFileCases[] = {
    {"FolderAtWal", "-wal", false, "a folder"},
    {"FolderAtJournal", "-journal", false, "a folder"},
    {"FolderAtShm", "-shm", false, "a folder"},
    {"LinkAtWal", "-wal", true, "a symbolic link"},
    {"LinkAtShm", "-shm", true, "a symbolic link"},
};

void PrintTo(const SideFileCase& c, std::ostream* out) { *out << c.name; }

class SideFileTest : public UnwritableStoreTest,
                     public ::testing::WithParamInterface<SideFileCase> {};

// One store object lives through the whole episode: it loads with the side file blocked, keeps a
// change in memory, and writes it on the first Flush after the way is free, without being opened
// again.
TEST_P(SideFileTest, KeepsTheFileAndWritesOnceTheSideFileIsFree) {
  MakeHealthyStore(StorePath());
  const std::string before = ReadBytes(StorePath());
  const std::string side = StorePath() + GetParam().suffix;
  const std::string elsewhere = dir_ + "/elsewhere";
  // The link's target. Its text would change if something were written through the link; the
  // folder cases make it too, so the same checks serve both.
  WriteBytes(elsewhere, "not the store's");
  if (GetParam().link) {
    ASSERT_EQ(::symlink(elsewhere.c_str(), side.c_str()), 0);
  } else {
    ASSERT_TRUE(fs::create_directory(side));
  }
  {
    KeyValueStore store(StorePath(), Collect());
    EXPECT_TRUE(DamagedCopies().empty());
    // Reading and saving are judged apart: the values count as read from the file although nothing
    // can be written.
    EXPECT_TRUE(store.readTheFile());
    ExpectHealthyValues(store);
    EXPECT_NE(store.saveProblem().find(side + " is " + GetParam().kind), std::string::npos)
        << store.saveProblem();
    EXPECT_EQ(store.takeSaveNotice(), store.saveProblem());
    // Taking the notice uses it up, while saveProblem() goes on describing the problem.
    EXPECT_EQ(store.takeSaveNotice(), "");

    store.SetInt("coins", 6);
    store.Flush();
    EXPECT_TRUE(store.hasPendingChanges());
    // The failed Flush must leave the main file's bytes alone, not just the values in it.
    EXPECT_EQ(ReadBytes(StorePath()), before);
    EXPECT_EQ(ReadBytes(elsewhere), "not the store's");

    // Removes the link itself, not its target; the folder can go because it is empty.
    fs::remove(side);
    store.Flush();
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(store.saveProblem(), "");
  }
  EXPECT_EQ(ReadBytes(elsewhere), "not the store's");
  // Reads from disk what the first store wrote, so values that were merely in memory cannot pass.
  KeyValueStore reopened(StorePath(), Collect());
  EXPECT_EQ(reopened.GetInt("coins"), 6);
  EXPECT_EQ(reopened.GetString("name"), "Tom");
  EXPECT_TRUE(DamagedCopies().empty());
}

INSTANTIATE_TEST_SUITE_P(SideFiles, SideFileTest, ::testing::ValuesIn(kSideFileCases),
                         [](const ::testing::TestParamInfo<SideFileCase>& info) {
                           return std::string(info.param.name);
                         });

// A read-only file or folder: as the VFS sees a file its owner may not write, and (where the
// tests do not run as root, who may write anything) through the file's and folder's modes.
struct ReadOnlyCase {
  const char* name;
  // Set for the cases that work through mode bits, which do not bind root.
  bool needsPermissions;
  // Called with true before the store is opened and with false while it is still open, so each
  // setter must be able to undo what it did.
  std::function<void(testing::FaultVfs& vfs, const std::string& path, bool readOnly)> set;
};

// The first case goes through the VFS and ignores the path, so it runs as root too; the other two
// ignore the VFS. A folder of mode 0500 leaves the file's own mode alone but lets no side file be
// made or removed in it.
const ReadOnlyCase kReadOnlyCases[] = {
    {"OpenedReadOnly", false,
     [](testing::FaultVfs& vfs, const std::string&, bool readOnly) { vfs.setReadOnly(readOnly); }},
    {"FileMode0400", true,
     [](testing::FaultVfs&, const std::string& path, bool readOnly) {
       ::chmod(path.c_str(), readOnly ? 0400 : 0600);
     }},
    {"FolderMode0500", true,
     [](testing::FaultVfs&, const std::string& path, bool readOnly) {
       ::chmod(fs::path(path).parent_path().c_str(), readOnly ? 0500 : 0700);
     }},
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

class ReadOnlyStoreTest : public UnwritableStoreTest,
                          public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyStoreTest, IsLoadedKeptAndWrittenWhenWritingIsAllowedAgain) {
  // The effective user is the one the kernel checks permissions against, hence geteuid.
  if (GetParam().needsPermissions && ::geteuid() == 0) GTEST_SKIP() << "root may write anything";
  // Declared before the store so that it outlives it; the store is given only its name.
  testing::FaultVfs vfs;
  // A folder of its own, so that the chmod of the parent does not touch dir_.
  const std::string folder = dir_ + "/profile";
  const std::string path = folder + "/store.db";
  // Made through the default VFS, before the restriction is set.
  MakeHealthyStore(path);
  const std::string before = ReadBytes(path);
  GetParam().set(vfs, path, true);
  {
    KeyValueStore store(path, Collect(), vfs.name());
    ExpectHealthyValues(store);
    EXPECT_TRUE(store.readTheFile());
    EXPECT_TRUE(store.saveProblem().starts_with("progress cannot be saved: "))
        << store.saveProblem();
    EXPECT_TRUE(Reported(store.saveProblem()));
    store.SetInt("coins", 6);
    store.Flush();
    EXPECT_TRUE(store.hasPendingChanges());
    EXPECT_EQ(store.GetInt("coins"), 6);

    GetParam().set(vfs, path, false);
    store.Flush();
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(store.saveProblem(), "");
  }
  EXPECT_TRUE(fs::is_regular_file(path));
  errors_.clear();
  // Opened without the fault VFS, so the result does not depend on it.
  KeyValueStore reopened(path, Collect());
  EXPECT_EQ(reopened.GetInt("coins"), 6);
  EXPECT_EQ(reopened.GetString("name"), "Tom");
  EXPECT_TRUE(errors_.empty()) << errors_[0];
  // Looks in this test's own folder, since the store does not lie at StorePath() here.
  for (const auto& item : fs::directory_iterator(folder))
    EXPECT_FALSE(item.path().filename().string().starts_with("store.db.damaged")) << item.path();
}

INSTANTIATE_TEST_SUITE_P(ReadOnly, ReadOnlyStoreTest, ::testing::ValuesIn(kReadOnlyCases),
                         [](const ::testing::TestParamInfo<ReadOnlyCase>& info) {
                           return std::string(info.param.name);
                         });

// What may sit at the store's path instead of a file; none is followed, opened or chmodded.
struct NotAFileCase {
  const char* name;
  const char* kind;  // as the save problem names it
  // Makes the item at `path`; only the link case uses `elsewhere`, as its target.
  std::function<void(const std::string& path, const std::string& elsewhere)> make;
};

const NotAFileCase kNotAFileCases[] = {
    {"SymbolicLink", "a symbolic link",
     [](const std::string& path, const std::string& elsewhere) {
       ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
     }},
    {"Pipe", "a pipe",
     [](const std::string& path, const std::string&) {
       // Opening a pipe to read blocks until a writer comes, so a store that opened this one would
       // hang.
       ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
     }},
    {"Folder", "a folder",
     [](const std::string& path, const std::string&) {
       // The umask can take bits from mkdir's mode; the chmod after it sets exactly 0755.
       ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
       ::chmod(path.c_str(), 0755);
     }},
};

void PrintTo(const NotAFileCase& c, std::ostream* out) { *out << c.name; }

class NotAFileTest : public UnwritableStoreTest,
                     public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFileTest, IsLeftAsItIsAndAFileIsMadeOnceItIsGone) {
  const std::string elsewhere = dir_ + "/elsewhere.db";
  // A real store as the link's target: if the link were followed, "coins" would load as 5 and
  // keys() would not be empty.
  MakeHealthyStore(elsewhere);
  ::chmod(elsewhere.c_str(), 0644);
  const std::string elsewhereBytes = ReadBytes(elsewhere);
  GetParam().make(StorePath(), elsewhere);
  struct stat before;
  // lstat describes the link itself, where stat would describe its target.
  ASSERT_EQ(::lstat(StorePath().c_str(), &before), 0);
  {
    KeyValueStore store(StorePath(), Collect());
    EXPECT_TRUE(store.keys().empty());
    EXPECT_NE(store.saveProblem().find(GetParam().kind), std::string::npos) << store.saveProblem();
    store.SetInt("coins", 1);
    store.Flush();
    EXPECT_TRUE(store.hasPendingChanges());

    struct stat after;
    ASSERT_EQ(::lstat(StorePath().c_str(), &after), 0);
    // st_mode holds the type as well as the permissions, and the inode shows that the item was not
    // deleted and made anew.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes(elsewhere), elsewhereBytes);
    struct stat target;
    ASSERT_EQ(::stat(elsewhere.c_str(), &target), 0);
    // The target was set to 0644 above, so a chmod that went through the link would show here.
    EXPECT_EQ(target.st_mode & 0777, 0644u);
    EXPECT_TRUE(DamagedCopies().empty());

    fs::remove(StorePath());
    store.Flush();
    EXPECT_FALSE(store.hasPendingChanges());
  }
  KeyValueStore reopened(StorePath(), Collect());
  // 1 is the value set while the path was taken; 5 would mean it came from the other store.
  EXPECT_EQ(reopened.GetInt("coins"), 1);
  EXPECT_EQ(ReadBytes(elsewhere), elsewhereBytes);
}

INSTANTIATE_TEST_SUITE_P(NotAFile, NotAFileTest, ::testing::ValuesIn(kNotAFileCases),
                         [](const ::testing::TestParamInfo<NotAFileCase>& info) {
                           return std::string(info.param.name);
                         });

// The store is opened before the lock is taken, so loading is not disturbed and only the Flush
// meets the other writer.
TEST_F(UnwritableStoreTest, AFileAnotherProgramIsWritingIsKeptAndWrittenWhenItIsDone) {
  MakeHealthyStore(StorePath());
  KeyValueStore store(StorePath(), Collect());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and block
  // nobody.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetInt("coins", 6);
  store.Flush();
  EXPECT_TRUE(store.hasPendingChanges());
  EXPECT_NE(store.saveProblem().find("another program is using it"), std::string::npos)
      << store.saveProblem();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.Flush();
  EXPECT_FALSE(store.hasPendingChanges());
  EXPECT_TRUE(DamagedCopies().empty());
}

// Follows two episodes of a full disk. Within one, the notice and the error lines come once
// however often saving is retried; a save that works ends the episode and arms the notice again.
TEST_F(UnwritableStoreTest, TheProblemIsToldOnceUntilSavingWorksAgain) {
  testing::FaultVfs vfs;
  MakeHealthyStore(StorePath());
  KeyValueStore store(StorePath(), Collect(), vfs.name());
  EXPECT_EQ(store.takeSaveNotice(), "");

  // Sticky, so that the retries below fail as well, until clear() is called.
  vfs.failAt(testing::FaultPoint::Write, 0, SQLITE_FULL, ENOSPC, /*sticky=*/true);
  store.SetInt("coins", 6);
  store.Flush();
  EXPECT_EQ(store.saveProblem(),
            "progress cannot be saved: the disk is full (" + StorePath() + ")");
  EXPECT_EQ(store.takeSaveNotice(), store.saveProblem());
  const std::size_t lines = errors_.size();
  for (int retry = 0; retry < 3; ++retry) {
    // A new value each time, 7, 8 and 9, so each Flush has something to write.
    store.SetInt("coins", 7 + retry);
    store.Flush();
    EXPECT_EQ(store.takeSaveNotice(), "");
  }
  EXPECT_EQ(errors_.size(), lines);

  vfs.clear();  // space returns
  // Nothing new is set here: this Flush writes the 9 left from the last retry.
  store.Flush();
  EXPECT_EQ(store.saveProblem(), "");
  EXPECT_EQ(store.takeSaveNotice(), "");

  vfs.failAt(testing::FaultPoint::Write, 0, SQLITE_FULL, ENOSPC, /*sticky=*/true);
  store.SetInt("coins", 20);
  store.Flush();
  EXPECT_EQ(store.takeSaveNotice(), store.saveProblem());  // a new episode is told again
  // The store is destroyed before the VFS, being declared after it, and can still write the 20 on
  // its way out.
  vfs.clear();
}

}  // namespace
}  // namespace engine
