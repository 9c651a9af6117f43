#include "engine/store/key_value_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {

// How each kind is written in the kv.kind column. A float is kept as its 32-bit pattern in ivalue
// so every value (including -0.0 and NaN) comes back bit for bit; fvalue is only for people.
constexpr int kIntKind = 0;
constexpr int kFloatKind = 1;
constexpr int kStringKind = 2;

// Short enough not to stall a frame, long enough to ride out a tool reading the file.
constexpr int kBusyTimeoutMs = 250;

std::string systemError(int error) {
  return std::error_code(error, std::generic_category()).message();
}

bool pathExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// Creates `dir` and any missing parents owner-only; folders that already exist are left as they
// are.
bool createFolders(const std::string& dir, std::string* failure) {
  if (dir.empty()) return true;
  struct stat info;
  if (::stat(dir.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    *failure = dir + " is not a folder";
    return false;
  }
  const std::string parent = std::filesystem::path(dir).parent_path().string();
  if (!parent.empty() && parent != dir && !createFolders(parent, failure)) return false;
  if (::mkdir(dir.c_str(), 0700) != 0) {
    if (errno == EEXIST) return true;
    *failure = "cannot create folder " + dir + ": " + systemError(errno);
    return false;
  }
  ::chmod(dir.c_str(), 0700);  // the umask may have taken bits we want; never widen past 0700
  return true;
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// Busy, locked, full or read-only files are healthy files we cannot use right now; anything else
// that goes wrong while reading a store means the file itself is bad.
bool meansDamaged(int resultCode) {
  switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_AUTH:
      return false;
    default:
      return true;
  }
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    resultCode_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return resultCode_ == SQLITE_OK; }
  int resultCode() const { return resultCode_; }
  // True while a row is available; afterwards resultCode() is SQLITE_DONE or the error.
  bool nextRow() {
    resultCode_ = sqlite3_step(stmt_);
    return resultCode_ == SQLITE_ROW;
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int resultCode_ = SQLITE_OK;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

int bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

bool sameValue(const KeyValueStore::Entry& a, const KeyValueStore::Entry& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case KeyValueStore::Kind::Int:
      return a.intValue == b.intValue;
    case KeyValueStore::Kind::Float:
      return std::bit_cast<std::uint32_t>(a.floatValue) ==
             std::bit_cast<std::uint32_t>(b.floatValue);
    case KeyValueStore::Kind::String:
      return a.stringValue == b.stringValue;
  }
  return false;
}

}  // namespace

KeyValueStore::KeyValueStore(std::string path, std::function<void(const std::string&)> onError)
    : path_(std::move(path)), onError_(std::move(onError)) {
  if (path_.empty()) return;
  std::string failure;
  if (openOrStartFresh(&values_, &failure)) {
    persistent_ = true;
    return;
  }
  values_.clear();
  report("store: cannot use " + path_ + " (" + failure +
         "); this session's changes will not be saved");
}

KeyValueStore::~KeyValueStore() {
  Flush();
  closeFile();
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
  const auto found = values_.find(key);
  return found != values_.end() && found->second.kind == Kind::Int ? found->second.intValue
                                                                   : defaultValue;
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
  const auto found = values_.find(key);
  return found != values_.end() && found->second.kind == Kind::Float ? found->second.floatValue
                                                                     : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
  const auto found = values_.find(key);
  return found != values_.end() && found->second.kind == Kind::String ? found->second.stringValue
                                                                      : defaultValue;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
  set(key, Entry{Kind::Int, value, 0.0f, {}});
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
  set(key, Entry{Kind::Float, 0, value, {}});
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  set(key, Entry{Kind::String, 0, 0.0f, value});
}

bool KeyValueStore::HasKey(const std::string& key) const { return values_.contains(key); }

void KeyValueStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) > 0) markChanged(key);
}

std::optional<KeyValueStore::Entry> KeyValueStore::entry(const std::string& key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> KeyValueStore::keys() const {
  std::vector<std::string> names;
  names.reserve(values_.size());
  for (const auto& [key, value] : values_) names.push_back(key);
  return names;
}

void KeyValueStore::set(const std::string& key, Entry value) {
  const auto found = values_.find(key);
  if (found != values_.end() && sameValue(found->second, value)) return;  // nothing to write
  values_.insert_or_assign(key, std::move(value));
  markChanged(key);
}

void KeyValueStore::markChanged(const std::string& key) {
  if (changedKeys_.empty()) firstChangeTime_ = now_;
  lastChangeTime_ = now_;
  changedKeys_.insert(key);
}

void KeyValueStore::flushIfDue(double maxDelay) {
  if (!changedKeys_.empty() && now_ - firstChangeTime_ >= maxDelay) Flush();
}

void KeyValueStore::Flush() {
  if (changedKeys_.empty()) return;
  if (!persistent_) {
    changedKeys_.clear();
    return;
  }
  std::string failure;
  if (writeChanges(&failure)) {
    changedKeys_.clear();
    rewriteAll_ = false;
    return;
  }
  report("store: could not save " + path_ + " (" + failure + "); keeping the changes to try again");
  firstChangeTime_ = now_;  // flushIfDue retries after another full delay, not every frame
}

bool KeyValueStore::writeChanges(std::string* failure) {
  if (db_ != nullptr) {
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
      // Writing on would only reach the old, unlinked file.
      report("store: " + path_ +
             " was removed or replaced while open; writing the whole store anew");
      closeFile();
      rewriteAll_ = true;
    }
  }
  if (db_ == nullptr) {
    std::map<std::string, Entry> onDisk;  // ours is the newer map; whatever is there is replaced
    if (!openOrStartFresh(&onDisk, failure)) return false;
    rewriteAll_ = true;
  }

  auto write = [this](const std::string& key, const Entry* value) {
    sqlite3_stmt* stmt = value != nullptr ? upsert_ : erase_;
    bindText(stmt, 1, key);
    if (value != nullptr) {
      switch (value->kind) {
        case Kind::Int:
          sqlite3_bind_int(stmt, 2, kIntKind);
          sqlite3_bind_int64(stmt, 3, value->intValue);
          break;
        case Kind::Float:
          sqlite3_bind_int(stmt, 2, kFloatKind);
          sqlite3_bind_int64(stmt, 3, std::bit_cast<std::uint32_t>(value->floatValue));
          if (!std::isnan(value->floatValue)) sqlite3_bind_double(stmt, 4, value->floatValue);
          break;
        case Kind::String:
          sqlite3_bind_int(stmt, 2, kStringKind);
          bindText(stmt, 5, value->stringValue);
          break;
      }
    }
    const int resultCode = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return resultCode == SQLITE_DONE;
  };

  bool written = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (written && rewriteAll_) {
    written = sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = values_.begin(); written && it != values_.end(); ++it)
      written = write(it->first, &it->second);
  } else if (written) {
    for (auto it = changedKeys_.begin(); written && it != changedKeys_.end(); ++it) {
      const auto found = values_.find(*it);
      written = write(*it, found != values_.end() ? &found->second : nullptr);
    }
  }
  if (written) written = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (written) return true;

  *failure = sqlite3_errmsg(db_);
  const int resultCode = sqlite3_extended_errcode(db_);
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  const int primary = resultCode & 0xff;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
    closeFile();  // the next flush moves the bad file aside and writes the whole map afresh
    rewriteAll_ = true;
  }
  return false;
}

KeyValueStore::OpenOutcome KeyValueStore::openFile(std::map<std::string, Entry>* loaded,
                                                   std::string* message) {
  std::string folderFailure;
  if (!createFolders(std::filesystem::path(path_).parent_path().string(), &folderFailure)) {
    *message = folderFailure;
    return OpenOutcome::Failed;
  }
  // Create the file ourselves so it never exists, even for a moment, readable by others.
  const bool existed = pathExists(path_);
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    *message = (existed ? "cannot open it: " : "cannot create it: ") + systemError(errno);
    return existed ? OpenOutcome::Damaged : OpenOutcome::Failed;
  }
  ::fchmod(fd, 0600);
  ::close(fd);

  int resultCode =
      sqlite3_open_v2(path_.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto sqliteFailure = [&](int code) {
    *message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return meansDamaged(code) ? OpenOutcome::Damaged : OpenOutcome::Failed;
  };
  if (resultCode != SQLITE_OK) return sqliteFailure(resultCode);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Everything is checked read-only first so a file that turns out bad is moved aside unchanged.
  {
    Statement check(db_, "PRAGMA quick_check(1)");
    if (!check.prepared()) return sqliteFailure(check.resultCode());
    if (!check.nextRow()) return sqliteFailure(check.resultCode());
    std::string verdict = columnText(check.get(), 0);
    if (verdict != "ok") {
      std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // keep the report one line
      *message = verdict;
      return OpenOutcome::Damaged;
    }
  }

  bool needsTable = false;
  {
    Statement tables(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table'");
    if (!tables.prepared() || !tables.nextRow()) return sqliteFailure(tables.resultCode());
    needsTable = sqlite3_column_int(tables.get(), 0) == 0;
  }
  if (!needsTable) {
    Statement columns(db_, "PRAGMA table_info(kv)");
    if (!columns.prepared()) return sqliteFailure(columns.resultCode());
    std::set<std::string> names;
    bool keyIsPrimary = false;
    while (columns.nextRow()) {
      const std::string name = columnText(columns.get(), 1);
      names.insert(name);
      if (name == "key") keyIsPrimary = sqlite3_column_int(columns.get(), 5) != 0;
    }
    if (columns.resultCode() != SQLITE_DONE) return sqliteFailure(columns.resultCode());
    if (names.empty()) {
      *message = "it holds no kv table";
      return OpenOutcome::Damaged;
    }
    for (const char* expected : {"key", "kind", "ivalue", "fvalue", "svalue"}) {
      if (!names.contains(expected)) {
        *message = std::string("its kv table has no column ") + expected;
        return OpenOutcome::Damaged;
      }
    }
    if (!keyIsPrimary) {
      *message = "its kv table is not keyed by key";
      return OpenOutcome::Damaged;
    }
  }

  std::map<std::string, Entry> rows;
  if (!needsTable) {
    Statement select(db_, "SELECT key, kind, ivalue, svalue FROM kv");
    if (!select.prepared()) return sqliteFailure(select.resultCode());
    while (select.nextRow()) {
      sqlite3_stmt* row = select.get();
      const std::string key = columnText(row, 0);
      const bool kindIsInteger = sqlite3_column_type(row, 1) == SQLITE_INTEGER;
      const std::int64_t kind = sqlite3_column_int64(row, 1);
      const bool hasInteger = sqlite3_column_type(row, 2) == SQLITE_INTEGER;
      const std::int64_t integer = sqlite3_column_int64(row, 2);
      const int textType = sqlite3_column_type(row, 3);
      Entry value;
      bool valid = kindIsInteger && hasInteger;
      if (valid && kind == kIntKind) {
        valid = integer >= std::numeric_limits<std::int32_t>::min() &&
                integer <= std::numeric_limits<std::int32_t>::max();
        value.kind = Kind::Int;
        value.intValue = static_cast<int>(integer);
      } else if (valid && kind == kFloatKind) {
        valid = integer >= 0 && integer <= std::numeric_limits<std::uint32_t>::max();
        value.kind = Kind::Float;
        value.floatValue = std::bit_cast<float>(static_cast<std::uint32_t>(integer));
      } else if (kindIsInteger && kind == kStringKind) {
        valid = textType == SQLITE_TEXT || textType == SQLITE_NULL;
        value.kind = Kind::String;
        value.stringValue = columnText(row, 3);
      } else {
        valid = false;
      }
      if (!valid) {
        *message = "key '" + key + "' holds a value this store cannot read";
        return OpenOutcome::Damaged;
      }
      rows.insert_or_assign(key, std::move(value));
    }
    if (select.resultCode() != SQLITE_DONE) return sqliteFailure(select.resultCode());
  }

  // WAL commits with a single sync, which keeps a once-a-second flush cheap; FULL makes each
  // commit survive power loss, not just a crash of the game.
  {
    Statement journal(db_, "PRAGMA journal_mode = WAL");
    if (!journal.prepared()) return sqliteFailure(journal.resultCode());
    while (journal.nextRow()) {
    }
    if (journal.resultCode() != SQLITE_DONE) return sqliteFailure(journal.resultCode());
  }
  const char* setup = needsTable
                          ? "PRAGMA synchronous = FULL;"
                            "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                            " ivalue INTEGER, fvalue REAL, svalue TEXT) WITHOUT ROWID;"
                          : "PRAGMA synchronous = FULL;";
  resultCode = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr);
  if (resultCode != SQLITE_OK) return sqliteFailure(resultCode);

  resultCode = sqlite3_prepare_v3(db_,
                                  "INSERT OR REPLACE INTO kv(key, kind, ivalue, fvalue, svalue)"
                                  " VALUES(?1, ?2, ?3, ?4, ?5)",
                                  -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (resultCode != SQLITE_OK) return sqliteFailure(resultCode);
  resultCode = sqlite3_prepare_v3(db_, "DELETE FROM kv WHERE key = ?1", -1,
                                  SQLITE_PREPARE_PERSISTENT, &erase_, nullptr);
  if (resultCode != SQLITE_OK) return sqliteFailure(resultCode);

  *loaded = std::move(rows);
  return OpenOutcome::Opened;
}

bool KeyValueStore::openOrStartFresh(std::map<std::string, Entry>* loaded, std::string* failure) {
  std::string message;
  OpenOutcome outcome = openFile(loaded, &message);
  if (outcome == OpenOutcome::Opened) return true;
  if (outcome == OpenOutcome::Failed) {
    closeFile();
    *failure = message;
    return false;
  }

  closeFile(/*leaveFileUntouched=*/true);
  std::string movedTo;
  std::string moveFailure;
  if (!moveDamagedFileAside(&movedTo, &moveFailure)) {
    *failure = "it is damaged (" + message + ") and could not be moved aside: " + moveFailure;
    return false;
  }
  report("store: " + path_ + " is damaged (" + message + "); moved aside to " + movedTo +
         "; starting with a fresh store");

  if (openFile(loaded, &message) == OpenOutcome::Opened) return true;
  closeFile();
  *failure = "a fresh store could not be started: " + message;
  return false;
}

bool KeyValueStore::moveDamagedFileAside(std::string* movedTo, std::string* failure) {
  const std::string base = path_ + ".damaged-" + utcStamp();
  std::string target = base;
  for (int number = 1; pathExists(target); ++number) target = base + "-" + std::to_string(number);
  if (std::rename(path_.c_str(), target.c_str()) != 0) {
    *failure = systemError(errno);
    return false;
  }
  // A leftover journal belongs to the damaged file; next to a fresh file SQLite would replay it.
  for (const char* suffix : {"-wal", "-journal"}) {
    const std::string side = path_ + suffix;
    if (pathExists(side)) std::rename(side.c_str(), (target + suffix).c_str());
  }
  ::unlink((path_ + "-shm").c_str());
  *movedTo = target;
  return true;
}

void KeyValueStore::closeFile(bool leaveFileUntouched) {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = nullptr;
  erase_ = nullptr;
  if (db_ == nullptr) return;
  if (leaveFileUntouched) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db_);
  db_ = nullptr;
}

void KeyValueStore::report(const std::string& line) const {
  if (onError_) {
    onError_(line);
  } else {
    Log::instance().write(LogLevel::Error, line);
  }
}

}  // namespace engine
