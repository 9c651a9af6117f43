#include "engine/store/key_value_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/store/damaged_file.h"
#include "engine/store/private_folder.h"

namespace engine {

namespace {

// How each kind is written in the kv.kind column. A float is kept as its 32-bit pattern in ivalue
// so every value (including -0.0 and NaN) comes back bit for bit; fvalue is only for people.
constexpr int kIntKind = 0;
constexpr int kFloatKind = 1;
constexpr int kStringKind = 2;

// Short enough not to stall a frame, long enough to ride out a tool reading the file.
constexpr int kBusyTimeoutMs = 250;
// A fault that passes (a short I/O error, a moment of contention) should not cost the session its
// progress; one that stays is seen as many times.
constexpr int kOpenAttempts = 3;

struct Column {
  const char* name;
  const char* type;
};
constexpr Column kColumns[] = {{"key", "TEXT"},
                               {"kind", "INTEGER"},
                               {"ivalue", "INTEGER"},
                               {"fvalue", "REAL"},
                               {"svalue", "TEXT"}};
constexpr const char* kProbeKey = "store.write-probe";
// Opens never follow a link or wait on a pipe.
constexpr int kNoFollow = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
constexpr std::string_view kCannotRead = "it cannot be read: ";

std::string systemError(int error) {
  return std::error_code(error, std::generic_category()).message();
}

const char* fileKind(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The side files SQLite keeps next to a store: something other than a file where one goes keeps
// SQLite from using the store (and is what the player has to hear about); a journal with content
// holds changes the store file alone does not show.
struct SideFiles {
  std::string problem;
  bool journalHoldsChanges = false;
};

SideFiles lookAtSideFiles(const std::string& path) {
  SideFiles sides;
  for (const char* suffix : {"-wal", "-journal", "-shm"}) {
    const std::string side = path + suffix;
    struct stat info;
    if (::lstat(side.c_str(), &info) != 0) continue;
    if (!S_ISREG(info.st_mode)) {
      if (sides.problem.empty()) sides.problem = side + " is " + fileKind(info.st_mode);
    } else if (info.st_size > 0 && suffix != std::string_view("-shm")) {
      sides.journalHoldsChanges = true;
    }
  }
  return sides;
}

// SQLite makes side files with the mode the store file had; those left by a session that found
// it read-only would keep the store from writing once it may.
void letSideFilesBeWritten(const std::string& path) {
  for (const char* suffix : {"-wal", "-shm"}) {
    const int side = ::open((path + suffix).c_str(), O_RDONLY | kNoFollow);
    if (side < 0) continue;
    struct stat info;
    if (::fstat(side, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & S_IWUSR) == 0)
      ::fchmod(side, (info.st_mode & 0700) | S_IRUSR | S_IWUSR);
    ::close(side);
  }
}

// The only verdicts on the file itself; every other failure is about the machine around it.
bool provesDamage(int resultCode) {
  const int primary = resultCode & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Failures of the disk, the system or another program, which say nothing against the file.
bool environmentFault(int resultCode) {
  switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_NOLFS:
    case SQLITE_SCHEMA:
      return true;
    default:
      return false;
  }
}

// The integrity check reports a page it could not read as a finding. Unless the page could not
// be read because it is malformed, that finding is about the disk, not the file.
bool unreadPageFinding(std::string_view line) {
  if (line.find("failed to get page") != std::string_view::npos) return true;
  for (std::string_view marker : {"unable to get the page. error code=", "returns error code "}) {
    const std::size_t at = line.find(marker);
    if (at == std::string_view::npos) continue;
    const int code = std::atoi(std::string(line.substr(at + marker.size())).c_str());
    if (!provesDamage(code)) return true;
  }
  return false;
}

// A "file:" URI that opens `path` read-only as a file nobody changes: no locks, no side files.
std::string immutableUri(const std::string& path) {
  static const char* const hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      uri.push_back(static_cast<char>(c));
    } else {
      uri.push_back('%');
      uri.push_back(hex[c >> 4]);
      uri.push_back(hex[c & 15]);
    }
  }
  return uri + "?immutable=1";
}

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    resultCode_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr);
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

// What the schema says of the file: SQLite's result, whether it holds no tables yet (a new
// store), why the kv table cannot hold the store's rows at all (`unusable`), or why the file
// cannot have been written by this store although its rows can be read (`fault`).
struct SchemaCheck {
  int resultCode = SQLITE_OK;
  bool empty = false;
  std::string unusable;
  std::string fault;
};

// One kv table as this store makes it. Anything that could make a write fail or change other
// rows (a trigger, another unique index, another collation) is a fault.
SchemaCheck checkSchema(sqlite3* db) {
  SchemaCheck check;
  auto failed = [&](int resultCode) {
    check.resultCode = resultCode;
    return check;
  };
  auto fault = [&](std::string text) {
    if (check.fault.empty()) check.fault = std::move(text);
  };
  int tables = 0;
  bool hasKv = false;
  {
    Statement objects(db, "SELECT type, name FROM sqlite_schema");
    if (!objects.prepared()) return failed(objects.resultCode());
    while (objects.nextRow()) {
      const std::string type = columnText(objects.get(), 0);
      const std::string name = columnText(objects.get(), 1);
      if (type == "table") ++tables;
      if (type == "table" && name == "kv") hasKv = true;
      if (type == "trigger") fault("it has a trigger '" + name + "'");
    }
    if (objects.resultCode() != SQLITE_DONE) return failed(objects.resultCode());
  }
  check.empty = tables == 0 && check.fault.empty();
  if (check.empty) return check;
  if (!hasKv) {
    check.unusable = "it holds no kv table";
    return check;
  }

  Statement columns(db, "PRAGMA table_xinfo(kv)");
  if (!columns.prepared()) return failed(columns.resultCode());
  std::set<std::string> seen;
  while (columns.nextRow()) {
    sqlite3_stmt* row = columns.get();
    const std::string column = columnText(row, 1);
    const std::string type = columnText(row, 2);
    const int primaryKey = sqlite3_column_int(row, 5);
    const int hidden = sqlite3_column_int(row, 6);
    const auto expected = std::find_if(std::begin(kColumns), std::end(kColumns),
                                       [&](const Column& c) { return column == c.name; });
    if (expected == std::end(kColumns)) {
      fault("its kv table has an unexpected column '" + column + "'");
      continue;
    }
    seen.insert(column);
    if (!sameText(type, expected->type) || hidden != 0)
      fault("its kv table's column " + column + " is not " + expected->type);
    else if ((column == "key") != (primaryKey != 0))
      fault("its kv table is not keyed by key alone");
  }
  if (columns.resultCode() != SQLITE_DONE) return failed(columns.resultCode());
  for (const Column& expected : kColumns) {
    if (!seen.contains(expected.name)) {
      check.unusable = std::string("its kv table has no column ") + expected.name;
      return check;
    }
  }

  Statement indexes(db, "PRAGMA index_list(kv)");
  if (!indexes.prepared()) return failed(indexes.resultCode());
  std::string keyIndex;
  while (indexes.nextRow()) {
    const std::string index = columnText(indexes.get(), 1);
    const bool unique = sqlite3_column_int(indexes.get(), 2) != 0;
    const std::string origin = columnText(indexes.get(), 3);
    if (origin == "pk") keyIndex = index;
    if (unique && origin != "pk") fault("its kv table has another unique index '" + index + "'");
  }
  if (indexes.resultCode() != SQLITE_DONE) return failed(indexes.resultCode());
  if (keyIndex.empty()) return check;
  std::string quoted;
  for (const char c : keyIndex) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  Statement keyColumns(db, "PRAGMA index_xinfo(\"" + quoted + "\")");
  if (!keyColumns.prepared()) return failed(keyColumns.resultCode());
  while (keyColumns.nextRow()) {
    const std::string collation = columnText(keyColumns.get(), 4);
    if (columnText(keyColumns.get(), 2) == "key" && !sameText(collation, "BINARY"))
      fault("its keys are compared by " + collation);
  }
  if (keyColumns.resultCode() != SQLITE_DONE) return failed(keyColumns.resultCode());
  return check;
}

// Reads every row of kv into `rows`; a row this store cannot have written is left out and, when
// `fault` is given, named there. SQLITE_OK or the failure.
int readRows(sqlite3* db, std::map<std::string, KeyValueStore::Entry>* rows, std::string* fault) {
  using Kind = KeyValueStore::Kind;
  Statement select(db, "SELECT key, kind, ivalue, svalue FROM kv");
  if (!select.prepared()) return select.resultCode();
  std::string badKey;
  int badRows = 0;
  while (select.nextRow()) {
    sqlite3_stmt* row = select.get();
    const std::string key = columnText(row, 0);
    const bool kindIsInteger = sqlite3_column_type(row, 1) == SQLITE_INTEGER;
    const std::int64_t kind = sqlite3_column_int64(row, 1);
    const bool hasInteger = sqlite3_column_type(row, 2) == SQLITE_INTEGER;
    const std::int64_t integer = sqlite3_column_int64(row, 2);
    const int textType = sqlite3_column_type(row, 3);
    KeyValueStore::Entry value;
    bool valid = kindIsInteger && sqlite3_column_type(row, 0) == SQLITE_TEXT;
    if (valid && kind == kIntKind) {
      valid = hasInteger && integer >= std::numeric_limits<std::int32_t>::min() &&
              integer <= std::numeric_limits<std::int32_t>::max();
      value.kind = Kind::Int;
      value.intValue = static_cast<int>(integer);
    } else if (valid && kind == kFloatKind) {
      valid = hasInteger && integer >= 0 && integer <= std::numeric_limits<std::uint32_t>::max();
      value.kind = Kind::Float;
      value.floatValue = std::bit_cast<float>(static_cast<std::uint32_t>(integer));
    } else if (valid && kind == kStringKind) {
      valid = textType == SQLITE_TEXT || textType == SQLITE_NULL;
      value.kind = Kind::String;
      value.stringValue = columnText(row, 3);
    } else {
      valid = false;
    }
    if (sqlite3_errcode(db) == SQLITE_NOMEM) return SQLITE_NOMEM;
    if (!valid) {
      if (badRows++ == 0) badKey = key;
      continue;
    }
    rows->insert_or_assign(key, std::move(value));
  }
  if (select.resultCode() != SQLITE_DONE) return select.resultCode();
  if (badRows > 0 && fault != nullptr) {
    *fault = "key '" + badKey + "' holds a value this store cannot read";
    if (badRows > 1) *fault += " (and " + std::to_string(badRows - 1) + " more)";
  }
  return SQLITE_OK;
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

KeyValueStore::KeyValueStore(std::string path, std::function<void(const std::string&)> onError,
                             std::string vfs)
    : path_(std::move(path)), onError_(std::move(onError)), vfs_(std::move(vfs)) {
  if (path_.empty()) return;
  persistent_ = true;
  OpenResult opened = openOrStartFresh(/*forLoad=*/true);
  readTheFile_ = opened.readAll;
  values_ = std::move(opened.rows);
  if (!opened.movedTo.empty()) {
    report("store: " + path_ + " is damaged (" + opened.damage + "); moved aside to " +
           opened.movedTo + "; starting a fresh store" +
           (values_.empty() ? std::string()
                            : " with the " + std::to_string(values_.size()) +
                                  " values that could still be read"));
    for (const auto& [key, value] : values_) changedKeys_.insert(key);
    rewriteAll_ = true;
  }
  if (opened.outcome != OpenOutcome::Opened) {
    setSaveProblem(opened.reason);
    return;
  }
  Flush();  // values carried over from a damaged file are written at once
}

KeyValueStore::~KeyValueStore() {
  Flush();
  // The session ends here: one more try for a fault that has just passed.
  if (hasPendingChanges() && readTheFile_) Flush();
  if (hasPendingChanges() && persistent_)
    report("store: " + path_ + ": " + std::to_string(changedKeys_.size()) +
           (changedKeys_.size() == 1 ? " change was" : " changes were") + " not saved");
  closeFile(/*leaveFileUntouched=*/!saveProblem_.empty());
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

std::string KeyValueStore::takeSaveNotice() {
  if (!noticePending_) return {};
  noticePending_ = false;
  return saveProblem_;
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
  if (!readTheFile_) return;  // the progress in that file is not ours to replace
  std::string failure;
  if (writeChanges(&failure)) {
    changedKeys_.clear();
    rewriteAll_ = false;
    clearSaveProblem();
    return;
  }
  setSaveProblem(failure);
  firstChangeTime_ = now_;  // flushIfDue retries after another full delay, not every frame
}

int KeyValueStore::writeEntry(const std::string& key, const Entry* value) {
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
  return resultCode == SQLITE_DONE ? SQLITE_OK : resultCode;
}

int KeyValueStore::probeWrites() {
  int resultCode = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (resultCode != SQLITE_OK) return sqlite3_extended_errcode(db_);
  // Every kind, a replacement and a delete: all a flush can ask of the table.
  const Entry probes[] = {
      {Kind::Int, -1, 0.0f, {}}, {Kind::Float, 0, 0.5f, {}}, {Kind::String, 0, 0.0f, "probe"}};
  for (const Entry& probe : probes)
    if (resultCode == SQLITE_OK) resultCode = writeEntry(kProbeKey, &probe);
  if (resultCode == SQLITE_OK) resultCode = writeEntry(kProbeKey, nullptr);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return resultCode;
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
    // Ours is the newer map: whatever the file holds now is replaced by it.
    const OpenResult reopened = openOrStartFresh(/*forLoad=*/false);
    if (!reopened.movedTo.empty())
      report("store: " + path_ + " is damaged (" + reopened.damage + "); moved aside to " +
             reopened.movedTo + "; writing the whole store anew");
    if (reopened.outcome != OpenOutcome::Opened) {
      *failure = reopened.reason;
      return false;
    }
    rewriteAll_ = true;
  }

  int resultCode = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (resultCode != SQLITE_OK) resultCode = sqlite3_extended_errcode(db_);
  if (resultCode == SQLITE_OK && rewriteAll_) {
    if (sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK)
      resultCode = sqlite3_extended_errcode(db_);
    for (auto it = values_.begin(); resultCode == SQLITE_OK && it != values_.end(); ++it)
      resultCode = writeEntry(it->first, &it->second);
  } else if (resultCode == SQLITE_OK) {
    for (auto it = changedKeys_.begin(); resultCode == SQLITE_OK && it != changedKeys_.end();
         ++it) {
      const auto found = values_.find(*it);
      resultCode = writeEntry(*it, found != values_.end() ? &found->second : nullptr);
    }
  }
  if (resultCode == SQLITE_OK &&
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    resultCode = sqlite3_extended_errcode(db_);
  if (resultCode == SQLITE_OK) return true;

  *failure = faultText(resultCode);
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (provesDamage(resultCode)) {
    closeFile(/*leaveFileUntouched=*/true);  // the next flush moves it aside and starts afresh
    rewriteAll_ = true;
  }
  return false;
}

KeyValueStore::OpenResult KeyValueStore::openFile(bool immutable) {
  OpenResult result;
  auto refuse = [&](std::string reason, bool readAll) {
    result.outcome = OpenOutcome::Refused;
    result.reason = std::move(reason);
    result.readAll = readAll;
    result.rows.clear();
    return result;
  };

  const std::string folder = std::filesystem::path(path_).parent_path().string();
  std::error_code folderError;
  createPrivateFolders(folder, folderError);
  if (folderError)
    return refuse("cannot create the folder " + folder + ": " + folderError.message(), true);

  const SideFiles sides = lookAtSideFiles(path_);

  bool existed = false;
  {
    struct stat info;
    if (::lstat(path_.c_str(), &info) == 0) {
      if (!S_ISREG(info.st_mode))
        return refuse(std::string("it is ") + fileKind(info.st_mode) + ", not a store file", true);
      existed = true;
    } else if (errno != ENOENT) {
      return refuse("it cannot be looked at: " + systemError(errno), false);
    }
  }
  // SQLite would follow a link there, or fail on a folder: only a read-only look that ignores
  // side files is safe. That look is only taken when no journal holds changes.
  if (!immutable && !sides.problem.empty()) return refuse(sides.problem, !existed);
  if (immutable && (!existed || sides.journalHoldsChanges))
    return refuse("it cannot be read", false);

  // Create the file ourselves so it never exists, even for a moment, readable by others; and
  // open it without following a link or waiting on a pipe swapped in since the look above.
  int fd = -1;
  if (!immutable)
    fd = ::open(path_.c_str(), O_RDWR | kNoFollow | (existed ? 0 : O_CREAT | O_EXCL), 0600);
  if (fd < 0 && existed && (immutable || errno == EACCES || errno == EPERM || errno == EROFS))
    fd = ::open(path_.c_str(), O_RDONLY | kNoFollow);
  if (fd < 0) {
    const int error = errno;
    return refuse(
        (existed ? "it cannot be opened: " : "it cannot be created: ") + systemError(error),
        !existed && error != EEXIST);
  }
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return refuse("it is not a store file", true);
  }
  // Never widened: a file the player made read-only stays so.
  if ((opened.st_mode & 077) != 0) ::fchmod(fd, opened.st_mode & 0700);
  if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR) letSideFilesBeWritten(path_);
  unsigned char header[100];
  const bool hasHeader = ::pread(fd, header, sizeof header, 0) == sizeof header;
  ::close(fd);
  result.readAll = !existed;  // until the rows are read, only a file we just made is known

  const int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW |
                    (immutable ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  const std::string name = immutable ? immutableUri(path_) : path_;
  int resultCode =
      sqlite3_open_v2(name.c_str(), &db_, flags, vfs_.empty() ? nullptr : vfs_.c_str());
  auto readFailure = [&](int code) {
    if (provesDamage(code) && !immutable) {
      result.outcome = OpenOutcome::Damaged;
      result.reason = faultText(code);
      return result;
    }
    return refuse(std::string(kCannotRead) + faultText(code), !existed);
  };
  if (resultCode != SQLITE_OK) return readFailure(resultCode);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Everything is checked read-only first so a file that turns out bad is moved aside unchanged.
  {
    Statement check(db_, "PRAGMA quick_check(100)");
    if (!check.prepared()) return readFailure(check.resultCode());
    std::string findings;
    bool unreadPage = false;
    while (check.nextRow()) {
      const std::string line = columnText(check.get(), 0);
      if (line == "ok") continue;
      unreadPage = unreadPage || unreadPageFinding(line);
      findings += (findings.empty() ? "" : "; ") + line;
    }
    if (check.resultCode() != SQLITE_DONE) return readFailure(check.resultCode());
    std::replace(findings.begin(), findings.end(), '\n', ' ');  // keep the report one line
    if (!findings.empty() && (unreadPage || immutable))
      return refuse(std::string(kCannotRead) + findings, !existed);
    if (!findings.empty()) {
      result.outcome = OpenOutcome::Damaged;
      result.reason = findings;
      return result;
    }
  }

  const SchemaCheck schema = checkSchema(db_);
  if (schema.resultCode != SQLITE_OK) return readFailure(schema.resultCode);
  if (!schema.unusable.empty()) {
    result.outcome = OpenOutcome::Damaged;
    result.reason = schema.unusable;
    return result;
  }
  std::string schemaFault = schema.fault;
  std::map<std::string, Entry> rows;
  if (!schema.empty) {
    resultCode = readRows(db_, &rows, schemaFault.empty() ? &schemaFault : nullptr);
    if (resultCode != SQLITE_OK) return readFailure(resultCode);
  }
  result.rows = std::move(rows);
  result.readAll = true;
  if (!schemaFault.empty()) {
    result.outcome = OpenOutcome::Damaged;
    result.reason = schemaFault;
    return result;
  }
  if (immutable) {
    result.outcome = OpenOutcome::Refused;
    result.reason = "it can only be read";
    return result;
  }

  // From here on the file is changed, so a failure is judged by what it says: a table or header
  // that refuses our rows means the file is not as this store writes it; a full disk, a read-only
  // file or folder or a busy file means it cannot be written now.
  auto writeFailure = [&](int code) {
    if (db_ != nullptr && code == SQLITE_ERROR) code = sqlite3_extended_errcode(db_);
    const int writeVersion = hasHeader ? header[18] : 0;
    if ((code & 0xff) == SQLITE_READONLY && writeVersion > 2) {
      result.outcome = OpenOutcome::Damaged;
      result.reason =
          "its header allows no writes (write version " + std::to_string(writeVersion) + ")";
    } else if (!environmentFault(code)) {
      result.outcome = OpenOutcome::Damaged;
      result.reason = "it refuses the store's rows: " + faultText(code);
    } else {
      result.outcome = OpenOutcome::Refused;
      result.reason = faultText(code);
    }
    return result;
  };

  // WAL commits with a single sync, which keeps a once-a-second flush cheap; FULL makes each
  // commit survive power loss, not just a crash of the game.
  {
    Statement journal(db_, "PRAGMA journal_mode = WAL");
    if (!journal.prepared()) return writeFailure(journal.resultCode());
    while (journal.nextRow()) {
    }
    if (journal.resultCode() != SQLITE_DONE) return writeFailure(journal.resultCode());
  }
  const std::string setup =
      schema.empty ? "PRAGMA synchronous = FULL;"
                     "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                     " ivalue INTEGER, fvalue REAL, svalue TEXT) WITHOUT ROWID;"
                   : "PRAGMA synchronous = FULL;";
  resultCode = sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr);
  if (resultCode != SQLITE_OK) return writeFailure(sqlite3_extended_errcode(db_));

  resultCode = sqlite3_prepare_v3(db_,
                                  "INSERT OR REPLACE INTO kv(key, kind, ivalue, fvalue, svalue)"
                                  " VALUES(?1, ?2, ?3, ?4, ?5)",
                                  -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (resultCode != SQLITE_OK) return writeFailure(sqlite3_extended_errcode(db_));
  resultCode = sqlite3_prepare_v3(db_, "DELETE FROM kv WHERE key = ?1", -1,
                                  SQLITE_PREPARE_PERSISTENT, &erase_, nullptr);
  if (resultCode != SQLITE_OK) return writeFailure(sqlite3_extended_errcode(db_));
  resultCode = probeWrites();
  if (resultCode != SQLITE_OK) return writeFailure(resultCode);

  result.outcome = OpenOutcome::Opened;
  return result;
}

KeyValueStore::OpenResult KeyValueStore::openWithRetries(bool forLoad) {
  OpenResult result;
  // A flush retries a second later anyway, and must not stall the frame meanwhile.
  const int attempts = forLoad ? kOpenAttempts : 1;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    result = openFile(/*immutable=*/false);
    if (result.outcome == OpenOutcome::Opened) return result;
    closeFile(/*leaveFileUntouched=*/true);
    if (result.outcome == OpenOutcome::Damaged) return result;
  }
  if (forLoad && !result.readAll) {
    // Still unreadable: look at the file as it stands, for what it holds, without writing.
    OpenResult look = openFile(/*immutable=*/true);
    closeFile(/*leaveFileUntouched=*/true);
    if (look.outcome == OpenOutcome::Refused && look.readAll) {
      result.rows = std::move(look.rows);
      result.readAll = true;
      if (result.reason.starts_with(kCannotRead)) result.reason.erase(0, kCannotRead.size());
    }
  }
  return result;
}

KeyValueStore::OpenResult KeyValueStore::openOrStartFresh(bool forLoad) {
  OpenResult damaged = openWithRetries(forLoad);
  if (damaged.outcome != OpenOutcome::Damaged) return damaged;

  std::string movedTo;
  std::string moveFailure;
  if (!moveDamagedFileAside(&movedTo, &moveFailure)) {
    damaged.outcome = OpenOutcome::Refused;
    damaged.reason =
        "it is damaged (" + damaged.reason + ") and cannot be moved aside: " + moveFailure;
    damaged.readAll = true;  // nothing more is to be had from it
    return damaged;
  }
  OpenResult fresh = openWithRetries(forLoad);
  if (fresh.outcome == OpenOutcome::Damaged) {
    closeFile(/*leaveFileUntouched=*/true);
    fresh.outcome = OpenOutcome::Refused;
    fresh.reason = "a fresh store cannot be started: " + fresh.reason;
  }
  fresh.rows = std::move(damaged.rows);
  fresh.readAll = true;
  fresh.damage = damaged.reason;
  fresh.movedTo = movedTo;
  return fresh;
}

std::string KeyValueStore::writeBackup(std::string* failure) {
  auto fail = [&](std::string why) {
    *failure = std::move(why);
    return std::string();
  };
  if (!persistent_) return fail("the store is kept in memory only");
  if (!readTheFile_) return fail("the store file could not be read");
  Flush();
  if (hasPendingChanges() || db_ == nullptr)
    return fail(saveProblem_.empty() ? "the store file is not open" : saveProblem_);

  // Made here first, owner-only and never through a link; SQLite fills an empty file.
  const std::string base = path_ + ".backup-" + copyStamp();
  std::string target = base;
  int made = -1;
  for (int number = 1; number < 100; ++number) {
    made = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | kNoFollow, 0600);
    if (made >= 0 || errno != EEXIST) break;
    target = base + "-" + std::to_string(number);
  }
  if (made < 0) return fail("cannot create " + target + ": " + systemError(errno));
  ::close(made);
  Statement copy(db_, "VACUUM INTO ?1");
  if (copy.prepared()) bindText(copy.get(), 1, target);
  if (!copy.prepared() || (copy.nextRow(), copy.resultCode() != SQLITE_DONE)) {
    const std::string why = faultText(sqlite3_extended_errcode(db_));
    ::unlink(target.c_str());
    return fail("the copy failed: " + why);
  }
  return target;
}

std::vector<std::string> KeyValueStore::backups() const {
  std::vector<std::string> found;
  if (path_.empty()) return found;
  const std::filesystem::path file(path_);
  const std::string prefix = file.filename().string() + ".backup-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(
           file.has_parent_path() ? file.parent_path() : std::filesystem::path("."), ec)) {
    const std::string name = entry.path().filename().string();
    const bool sideFile =
        name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
    if (name.rfind(prefix, 0) == 0 && !sideFile && entry.is_regular_file(ec))
      found.push_back(path_ + name.substr(file.filename().string().size()));
  }
  // By stamp, then by the "-N" of copies made in the same second.
  const size_t stampEnd = path_.size() + std::string_view(".backup-YYYYMMDD-HHMMSS").size();
  auto order = [&](const std::string& name) {
    const size_t cut = std::min(stampEnd, name.size());
    return std::make_pair(name.substr(0, cut),
                          std::atoi(name.c_str() + std::min(cut + 1, name.size())));
  };
  std::sort(found.begin(), found.end(),
            [&](const std::string& a, const std::string& b) { return order(a) < order(b); });
  return found;
}

bool KeyValueStore::moveDamagedFileAside(std::string* movedTo, std::string* failure) {
  return engine::moveDamagedFileAside(path_, movedTo, failure);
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

std::string KeyValueStore::faultText(int resultCode) const {
  const int systemErrno = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
  std::string text;
  switch (resultCode & 0xff) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
      return resultCode == SQLITE_READONLY_DIRECTORY ? "its folder is read-only"
                                                     : "it is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program is using it";
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return "permission denied";
    case SQLITE_NOMEM:
      return "out of memory";
    case SQLITE_IOERR:
      text = "a disk error";
      break;
    case SQLITE_CANTOPEN:
      text = "it or a side file cannot be opened";
      break;
    default:
      text = db_ != nullptr && (sqlite3_errcode(db_) & 0xff) == (resultCode & 0xff)
                 ? sqlite3_errmsg(db_)
                 : sqlite3_errstr(resultCode);
      return text;
  }
  if (systemErrno != 0) text += " (" + systemError(systemErrno) + ")";
  return text;
}

void KeyValueStore::setSaveProblem(const std::string& reason) {
  const std::string problem = "progress cannot be saved: " + reason + " (" + path_ + ")";
  if (problem == saveProblem_) return;
  if (saveProblem_.empty()) noticePending_ = true;
  saveProblem_ = problem;
  report("store: " + problem +
         (readTheFile_ ? "; changes are kept and written once it can be"
                       : "; the file is left as it is and this session starts without it"));
}

void KeyValueStore::clearSaveProblem() {
  if (saveProblem_.empty()) return;
  saveProblem_.clear();
  noticePending_ = false;
  report("store: saving to " + path_ + " works again");
}

void KeyValueStore::report(const std::string& line) const {
  if (onError_) {
    onError_(line);
  } else {
    Log::instance().write(LogLevel::Error, line);
  }
}

}  // namespace engine
