// A writer killed at random moments (while opening, writing, syncing, checkpointing) never leaves
// a store that fails to open, fails its integrity check, or lacks anything a flush had finished
// writing: what the engine flushed a second before a crash is a subset of that. Most writers
// start from the store exactly as the previous one was killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/store/key_value_store.h"
#include "store_test_support.h"

namespace engine {
namespace {

// A value tied to the counter, written in the same flush: seeing one without the other would mean
// a flush was only partly kept.
std::string CheckFor(int counter) { return "check-" + std::to_string(counter * 7919 % 100003); }

// Writes progress as the game does until killed, reporting each counter value once its flush has
// returned.
[[noreturn]] void WriteUntilKilled(const std::string& path, int reportTo, unsigned seed) {
  std::minstd_rand random(seed);
  KeyValueStore store(
      path, [](const std::string& line) { std::fprintf(stderr, "writer: %s\n", line.c_str()); });
  int counter = store.GetInt("counter");
  for (;;) {
    ++counter;
    store.SetInt("counter", counter);
    store.SetString("check", CheckFor(counter));
    // Rows come and go and grow, so pages split, free and the log is checkpointed now and then.
    const int slot = static_cast<int>(random() % 64);
    if (random() % 5 == 0) {
      store.DeleteKey("level." + std::to_string(slot));
    } else {
      store.SetString("level." + std::to_string(slot),
                      std::string(random() % 900, 'a' + slot % 26));
    }
    store.Flush();
    if (store.hasPendingChanges()) _exit(3);
    if (::write(reportTo, &counter, sizeof counter) != sizeof counter) _exit(4);
  }
}

class StoreCrashTest : public testing::StoreFolderTest {};

TEST_F(StoreCrashTest, KilledWritersLeaveAStoreThatOpensWithEverythingFlushed) {
  constexpr int kKills = 60;
  std::mt19937 random(12345);
  int reported = 0;  // the highest counter any writer reported flushed
  int killedWhileWriting = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int reports[2];
    ASSERT_EQ(::pipe2(reports, O_CLOEXEC), 0);
    std::fflush(nullptr);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(reports[0]);
      WriteUntilKilled(StorePath(), reports[1], static_cast<unsigned>(kill));
    }
    ::close(reports[1]);
    // A quarter of the kills land while the writer may still be opening the store; the rest once
    // it has flushed at least once, at a random moment of its writing.
    const bool early = kill % 4 == 0;
    if (!early) {
      pollfd firstReport{reports[0], POLLIN, 0};
      ASSERT_EQ(::poll(&firstReport, 1, 20000), 1) << "the writer never flushed";
    }
    const int micros = static_cast<int>(random() % (early ? 4000 : 20000));
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    int value = 0;
    bool wrote = false;
    while (::read(reports[0], &value, sizeof value) == sizeof value) {
      EXPECT_GT(value, reported);
      reported = value;
      wrote = true;
    }
    ::close(reports[0]);
    killedWhileWriting += wrote;

    // Mostly checked on a copy, so the next writer finds the store as the killed one left it;
    // every fourth time on the store itself, which also keeps its log from growing without end.
    std::string checked = StorePath();
    if (kill % 4 != 3) {
      checked = dir_ + "/copy.db";
      for (const char* side : {"", "-wal", "-shm"}) std::remove((checked + side).c_str());
      for (const char* side : {"", "-wal"}) {
        if (std::filesystem::exists(StorePath() + side))
          testing::WriteBytes(checked + side, testing::ReadBytes(StorePath() + side));
      }
    }
    if (std::filesystem::exists(checked)) {  // else killed before it made the file
      ASSERT_EQ(testing::IntegrityOf(checked), "ok");
    }
    errors_.clear();
    {
      KeyValueStore store(checked, Collect());
      EXPECT_TRUE(errors_.empty()) << errors_[0];
      EXPECT_EQ(store.saveProblem(), "");
      const int counter = store.GetInt("counter");
      // Everything reported is there; at most the one flush after the last report is too.
      ASSERT_GE(counter, reported);
      ASSERT_LE(counter, reported + 1);
      EXPECT_EQ(store.GetString("check"), counter == 0 ? "" : CheckFor(counter));
      reported = counter;
    }
    ASSERT_TRUE(DamagedCopies().empty());
  }
  EXPECT_GE(killedWhileWriting, kKills * 3 / 4);
  RecordProperty("flushes", reported);
}

}  // namespace
}  // namespace engine
