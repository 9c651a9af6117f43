/*
 * Opens an SQLite database and falls back step by step: the file as it is, then a fresh one after
 * the unusable file is moved aside, then one in memory. open makes one try and leaves the reason
 * for a failure in problem; close clears the handle between tries. Query wraps one prepared
 * statement: bind its parameters, call next for each row, read the columns, and reset it before
 * binding again.
 */
#include "platform/local_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/engine.h"
#include "engine/store/damaged_file.h"
#include "engine/store/key_value_store.h"

namespace platform {

namespace {

// lstat looks at the link itself, so a symlink to nothing still counts as existing. open refuses
// symlinks through O_NOFOLLOW, and this lets the constructor try to move one aside.
bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

LocalDatabase::LocalDatabase(std::string path, std::string schema, std::vector<std::string> probes,
                             std::function<void(const std::string&)> report)
    : path_(std::move(path)), report_(std::move(report)) {
  std::string problem;
  if (!path_.empty()) {
    if (open(schema, probes, problem)) {
      onDisk_ = true;
      return;
    }
    close();
    // A file we cannot read is the service's own cache, not the player's progress: start afresh.
    std::string movedTo, failure;
    if (exists(path_) && engine::moveDamagedFileAside(path_, &movedTo, &failure)) {
      this->report(path_ + " cannot be used (" + problem + "); moved aside to " + movedTo);
      std::string again;
      if (open(schema, probes, again)) {
        onDisk_ = true;
        return;
      }
      close();
      problem = again;
    }
    this->report(path_ + " cannot be used (" + problem + "); keeping this session in memory");
  }
  // An empty path comes straight here, with no report. onDisk_ is not set on this way, and the
  // probes are not checked.
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
          SQLITE_OK ||
      sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    this->report("an in-memory database cannot be made: " + std::string(sqlite3_errmsg(db_)));
}

LocalDatabase::~LocalDatabase() { close(); }

bool LocalDatabase::open(const std::string& schema, const std::vector<std::string>& probes,
                         std::string& problem) {
  // Made by us first so it is never, even for a moment, readable by others.
  const int fd =
      ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0600);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0600);
  ::close(fd);
  // No create flag: the call above has already made the file, and SQLite takes an empty one as a
  // new database. The descriptor is closed beforehand because closing it later would drop the
  // process's POSIX locks on the file, SQLite's own among them.
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    problem = sqlite3_errmsg(db_);
    return false;
  }
  sqlite3_busy_timeout(db_, 250);
  {
    // Opening does not read the file's content, so a file that is no database shows up only here.
    // The block ends the query before the journal mode changes below, so no read is still open
    // then.
    Query check(*this, "PRAGMA quick_check(1)");
    if (!check.ok() || !check.next()) {
      problem = sqlite3_errmsg(db_);
      return false;
    }
    if (check.text(0) != "ok") {
      problem = "it fails its integrity check";
      return false;
    }
  }
  // A queue, not progress: losing the last events to a power cut is fine; a sync per commit is not.
  const std::string setup = "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;" + schema;
  if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    problem = sqlite3_errmsg(db_);
    return false;
  }
  // Preparing a probe without running it is enough: it fails if a table or column it names is
  // missing.
  for (const auto& probe : probes) {
    sqlite3_stmt* statement = nullptr;
    const bool prepared =
        sqlite3_prepare_v2(db_, probe.c_str(), -1, &statement, nullptr) == SQLITE_OK;
    if (!prepared)
      problem = "its tables are not this service's: " + std::string(sqlite3_errmsg(db_));
    sqlite3_finalize(statement);
    if (!prepared) return false;
  }
  return true;
}

void LocalDatabase::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool LocalDatabase::run(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  report((path_.empty() ? std::string("in-memory database") : path_) + ": " +
         (message ? message : "failed"));
  sqlite3_free(message);
  return false;
}

void LocalDatabase::report(const std::string& line) const {
  if (report_) report_(line);
}

LocalDatabase::Query::Query(LocalDatabase& database, const char* sql) : database_(database) {
  if (sqlite3_prepare_v2(database.db_, sql, -1, &statement_, nullptr) != SQLITE_OK) {
    database.report(std::string("cannot prepare \"") + sql + "\": " + sqlite3_errmsg(database.db_));
    sqlite3_finalize(statement_);
    statement_ = nullptr;
  }
}

LocalDatabase::Query::~Query() { sqlite3_finalize(statement_); }

LocalDatabase::Query& LocalDatabase::Query::bind(int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go at once.
  if (statement_)
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
  return *this;
}

LocalDatabase::Query& LocalDatabase::Query::bind(int index, int64_t value) {
  if (statement_) sqlite3_bind_int64(statement_, index, value);
  return *this;
}

LocalDatabase::Query& LocalDatabase::Query::bind(int index, double value) {
  if (statement_) sqlite3_bind_double(statement_, index, value);
  return *this;
}

bool LocalDatabase::Query::next() {
  if (!statement_) return false;
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  // False covers both the end of the rows and a failure; done_ tells them apart.
  done_ = result == SQLITE_DONE;
  if (!done_) database_.report(std::string("query failed: ") + sqlite3_errmsg(database_.db_));
  return false;
}

void LocalDatabase::Query::reset() {
  if (!statement_) return;
  sqlite3_reset(statement_);
  // sqlite3_reset keeps the old bindings; once cleared, a parameter not bound again is NULL
  // instead of its last value.
  sqlite3_clear_bindings(statement_);
  done_ = false;
}

int LocalDatabase::Query::type(int column) const { return sqlite3_column_type(statement_, column); }

std::string LocalDatabase::Query::text(int column) const {
  // Text before bytes: the first call may convert the value to UTF-8, and the count then fits the
  // result. NULL gives an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
              : std::string();
}

int64_t LocalDatabase::Query::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

double LocalDatabase::Query::real(int column) const {
  return sqlite3_column_double(statement_, column);
}

std::string profileFile(engine::Engine& engine, const std::string& name) {
  const std::string& store = engine.store().path();
  // An empty result makes LocalDatabase work in memory. Otherwise the file lies beside the store:
  // "save/game.dat" and "queue.db" give "save/queue.db".
  if (store.empty()) return {};
  return (std::filesystem::path(store).parent_path() / name).string();
}

}  // namespace platform
