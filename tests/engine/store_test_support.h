#pragma once
// Shared pieces of the store tests: a scratch folder per test, file bytes, and SQL run on a store
// file by a plain connection, as another program would.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace engine::testing {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds a database file with a plain connection (rollback journal, so the file stands alone).
inline void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// The full integrity check as another program would run it: "ok", or what it found.
inline std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string verdict;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW)
        verdict += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  if (verdict.empty()) verdict = sqlite3_errmsg(db);
  sqlite3_close(db);
  return verdict;
}

class StoreFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::path(Root()) / "kv-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  // Where the scratch folders go; tests that sync thousands of times pick a memory file system.
  virtual std::string Root() const { return ::testing::TempDir(); }
  std::string StorePath() const { return dir_ + "/store.db"; }

  // Copies moved aside as damaged, without their side files.
  std::vector<std::string> DamagedCopies() const {
    std::vector<std::string> copies;
    for (const auto& item : std::filesystem::directory_iterator(dir_)) {
      const std::string name = item.path().filename().string();
      if (name.starts_with("store.db.damaged-") && !name.ends_with("-wal") &&
          !name.ends_with("-shm") && !name.ends_with("-journal"))
        copies.push_back(item.path().string());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
  }

  std::function<void(const std::string&)> Collect() {
    return [this](const std::string& line) { errors_.push_back(line); };
  }
  bool Reported(const std::string& part) const {
    return std::any_of(errors_.begin(), errors_.end(),
                       [&](const std::string& line) { return line.find(part) != line.npos; });
  }

  std::string dir_;
  std::vector<std::string> errors_;
};

}  // namespace engine::testing
