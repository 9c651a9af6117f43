// The store under failing I/O: every SQLite call made while opening, flushing and closing is
// failed in turn (once, and from then on until the fault is cleared) with the errors a full disk,
// a failing drive or a permission change give. Whatever fails, the file is never moved aside or
// replaced, every value flushed before the fault survives, and saving resumes once the fault is
// gone.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/key_value_store.h"
#include "fault_vfs.h"
#include "store_test_support.h"

namespace engine {
namespace {

using testing::FaultPoint;

struct Fault {
  const char* name;
  FaultPoint point;
  int resultCode;  // as the default VFS reports the errno below for that call
  int systemErrno;
};

const Fault kFaults[] = {
    {"OpenDenied", FaultPoint::Open, SQLITE_CANTOPEN, EACCES},
    {"OpenIoError", FaultPoint::Open, SQLITE_CANTOPEN, EIO},
    {"OpenDiskFull", FaultPoint::Open, SQLITE_CANTOPEN, ENOSPC},
    {"ReadIoError", FaultPoint::Read, SQLITE_IOERR_READ, EIO},
    {"ReadDenied", FaultPoint::Read, SQLITE_IOERR_READ, EACCES},
    {"WriteDiskFull", FaultPoint::Write, SQLITE_FULL, ENOSPC},
    {"WriteIoError", FaultPoint::Write, SQLITE_IOERR_WRITE, EIO},
    {"WriteDenied", FaultPoint::Write, SQLITE_IOERR_WRITE, EACCES},
    {"SyncIoError", FaultPoint::Sync, SQLITE_IOERR_FSYNC, EIO},
    {"SyncDiskFull", FaultPoint::Sync, SQLITE_IOERR_FSYNC, ENOSPC},
    {"TruncateIoError", FaultPoint::Truncate, SQLITE_IOERR_TRUNCATE, EIO},
    {"TruncateDenied", FaultPoint::Truncate, SQLITE_IOERR_TRUNCATE, EACCES},
    {"FileSizeIoError", FaultPoint::FileSize, SQLITE_IOERR_FSTAT, EIO},
    {"LockBusy", FaultPoint::Lock, SQLITE_BUSY, EACCES},
    {"LockIoError", FaultPoint::Lock, SQLITE_IOERR_LOCK, EIO},
    {"ShmIoError", FaultPoint::Shm, SQLITE_IOERR_SHMMAP, EIO},
    {"ShmDiskFull", FaultPoint::Shm, SQLITE_IOERR_SHMSIZE, ENOSPC},
    {"ShmDenied", FaultPoint::Shm, SQLITE_READONLY_CANTINIT, EACCES},
    {"ShmBusy", FaultPoint::Shm, SQLITE_BUSY, EAGAIN},
    {"AccessIoError", FaultPoint::Access, SQLITE_IOERR_ACCESS, EIO},
    {"AccessDenied", FaultPoint::Access, SQLITE_IOERR_ACCESS, EACCES},
    {"DeleteIoError", FaultPoint::Delete, SQLITE_IOERR_DELETE, EIO},
    {"DeleteDenied", FaultPoint::Delete, SQLITE_IOERR_DELETE, EACCES},
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

enum class Phase { Open, Flush, Close };
const char* phaseName(Phase phase) {
  return phase == Phase::Open ? "open" : phase == Phase::Flush ? "flush" : "close";
}

// Values flushed before any fault: several pages of rows and a string long enough to spill onto
// overflow pages, so reads of every kind of page can fail.
std::map<std::string, std::string> Flushed() {
  std::map<std::string, std::string> values;
  for (int i = 0; i < 40; ++i)
    values["flushed." + std::to_string(i)] = std::string(120, static_cast<char>('a' + i % 26));
  values["flushed.long"] = std::string(9000, 'L');
  return values;
}

// How the session finds the file: as the store leaves it at close, with the write-ahead log a
// killed session leaves (so opening replays it), or in the rollback-journal form other tools write
// (so opening converts it).
enum class Start { Closed, AfterCrash, RollbackJournal };
const char* startName(Start start) {
  return start == Start::Closed       ? "closed"
         : start == Start::AfterCrash ? "after a crash"
                                      : "rollback journal";
}

class StoreFaultTest : public testing::StoreFolderTest,
                       public ::testing::WithParamInterface<Fault> {
 protected:
  std::string Root() const override {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : StoreFolderTest::Root();
  }
  void SetUp() override {
    StoreFolderTest::SetUp();
    const auto flushed = Flushed();
    {
      KeyValueStore store(StorePath(), Collect());
      for (const auto& [key, value] : flushed) store.SetString(key, value);
    }
    files_[Start::Closed] = {testing::ReadBytes(StorePath()), ""};
    testing::RunSql(StorePath(), "PRAGMA journal_mode = DELETE");
    files_[Start::RollbackJournal] = {testing::ReadBytes(StorePath()), ""};
    std::remove(StorePath().c_str());
    {
      KeyValueStore store(StorePath(), Collect());
      auto half = flushed.begin();
      std::advance(half, flushed.size() / 2);
      for (auto it = flushed.begin(); it != half; ++it) store.SetString(it->first, it->second);
      store.Flush();
      for (auto it = half; it != flushed.end(); ++it) store.SetString(it->first, it->second);
      store.Flush();
      files_[Start::AfterCrash] = {testing::ReadBytes(StorePath()),
                                   testing::ReadBytes(StorePath() + "-wal")};
    }
    ASSERT_FALSE(files_[Start::AfterCrash].second.empty());
  }

  void Restore(Start start) {
    for (const char* side : {"", "-wal", "-shm", "-journal"})
      std::remove((StorePath() + side).c_str());
    const auto& [db, wal] = files_.at(start);
    testing::WriteBytes(StorePath(), db);
    if (!wal.empty()) testing::WriteBytes(StorePath() + "-wal", wal);
    errors_.clear();
  }

  // Runs one session over the fault VFS: open, change, flush, close. The fault (if any) is armed
  // just before `phase` and cleared right after it. Returns what the session said of the file.
  struct Session {
    bool readTheFile = true;
    bool flushFailed = false;
    bool problemTold = false;
    bool noticeGiven = false;
    bool lostAtClose = false;
    int faults = 0;
  };
  Session Run(Phase phase, const Fault* fault, int index, bool sticky) {
    Session seen;
    auto arm = [&](Phase now) {
      vfs_.resetCounts();
      if (fault != nullptr && now == phase)
        vfs_.failAt(fault->point, index, fault->resultCode, fault->systemErrno, sticky);
    };
    auto disarm = [&]() {
      seen.faults += vfs_.faultsInjected();
      vfs_.clear();
    };
    {
      arm(Phase::Open);
      auto store = std::make_unique<KeyValueStore>(StorePath(), Collect(), vfs_.name());
      if (phase == Phase::Open) counts_ = Counts();
      disarm();
      seen.readTheFile = store->readTheFile();
      if (store->readTheFile()) {
        for (const auto& [key, value] : Flushed()) EXPECT_EQ(store->GetString(key), value) << key;
      } else {
        EXPECT_TRUE(store->keys().empty());
      }
      store->SetInt("changed", 7);
      store->SetString("flushed.3", "replaced");

      arm(Phase::Flush);
      store->Flush();
      if (phase == Phase::Flush) counts_ = Counts();
      disarm();
      seen.flushFailed = store->hasPendingChanges();
      seen.problemTold = !store->saveProblem().empty();
      seen.noticeGiven = !store->takeSaveNotice().empty();
      if (phase == Phase::Flush && seen.flushFailed) {
        // The fault has passed: the next flush writes.
        store->Flush();
        EXPECT_EQ(store->hasPendingChanges(), !store->readTheFile());
        if (store->readTheFile()) {
          EXPECT_EQ(store->saveProblem(), "");
        }
      }
      store->SetInt("late", 9);

      arm(Phase::Close);
      store.reset();
      if (phase == Phase::Close) counts_ = Counts();
      disarm();
    }
    seen.lostAtClose = Reported(" not saved");
    return seen;
  }

  std::vector<int> Counts() const {
    std::vector<int> counts;
    for (int point = 0; point < testing::kFaultPoints; ++point)
      counts.push_back(vfs_.calls(static_cast<FaultPoint>(point)));
    return counts;
  }

  testing::FaultVfs vfs_;
  std::vector<int> counts_;
  std::map<Start, std::pair<std::string, std::string>> files_;  // the store file and its log
};

TEST_P(StoreFaultTest, NothingFlushedIsLostAndNothingHealthyIsMovedAside) {
  const Fault& fault = GetParam();
  int cases = 0;
  for (Start start : {Start::Closed, Start::AfterCrash, Start::RollbackJournal}) {
    for (Phase phase : {Phase::Open, Phase::Flush, Phase::Close}) {
      Restore(start);
      Run(phase, nullptr, 0, false);  // a clean run counts the calls the phase makes
      const int calls = counts_[static_cast<int>(fault.point)];
      for (int index = 0; index < calls; ++index) {
        for (bool sticky : {false, true}) {
          SCOPED_TRACE(std::string(startName(start)) + ", " + phaseName(phase) + ": call " +
                       std::to_string(index) + " of " + std::to_string(calls) +
                       (sticky ? ", from then on" : ", once"));
          ++cases;
          Restore(start);
          const Session seen = Run(phase, &fault, index, sticky);

          EXPECT_GT(seen.faults, 0);
          EXPECT_TRUE(DamagedCopies().empty());
          ASSERT_EQ(testing::IntegrityOf(StorePath()), "ok");
          if (!sticky) {
            EXPECT_TRUE(seen.readTheFile) << "a fault that passed cost the session";
          }
          if (seen.flushFailed && seen.readTheFile) {
            EXPECT_TRUE(seen.problemTold);
            EXPECT_TRUE(seen.noticeGiven);
          }
          if (!seen.readTheFile) {
            EXPECT_TRUE(seen.noticeGiven);
          }

          KeyValueStore after(StorePath(), Collect());
          EXPECT_TRUE(after.readTheFile());
          EXPECT_EQ(after.saveProblem(), "");
          for (const auto& [key, value] : Flushed()) {
            if (key == "flushed.3" && after.GetString(key) == "replaced") continue;
            EXPECT_EQ(after.GetString(key), value) << key;
          }
          if (seen.readTheFile) {
            // Flushed by the session (at once, or on the retry after an open or flush fault).
            EXPECT_EQ(after.GetInt("changed"), 7);
            EXPECT_EQ(after.GetString("flushed.3"), "replaced");
            if (!seen.lostAtClose) {
              EXPECT_EQ(after.GetInt("late"), 9);
            }
          } else {
            EXPECT_FALSE(after.HasKey("changed"));  // the unread file was left as it was
          }
          if (!sticky) {
            EXPECT_FALSE(seen.lostAtClose);
          }
        }
      }
    }
  }
  RecordProperty("cases", cases);
}

INSTANTIATE_TEST_SUITE_P(Faults, StoreFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace engine
