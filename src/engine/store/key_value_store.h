#pragma once
// The game's persistent key-value store: one flat map of ints, floats and strings kept in a SQLite
// file. The whole map lives in memory so reads never touch the disk; changes are written in one
// transaction per flush, and the engine flushes about once a second so a crash loses little play.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  // Opens (creating if needed) the store file at `path`; a missing folder is created owner-only
  // (0700) and the file is kept owner-only. An empty path gives an in-memory store that is never
  // written anywhere. Never throws for a bad file. Without `onError`, lines go to the engine log.
  // `vfs` names the SQLite VFS to use (empty: the default one).
  //
  // Only a file SQLite proves damaged (not a database, malformed, failing its integrity check) or
  // one this store cannot have written (a foreign schema, a trigger, a table that refuses rows) is
  // renamed to "<path>.damaged-YYYYMMDD-HHMMSS" (UTC, "-N" added when taken); the values that could
  // still be read go into a fresh store at `path`, and one line goes to `onError`. A healthy file
  // that cannot be written now (full disk, I/O error, busy, read-only, permission denied, a folder
  // or link in place of a side file) is left where it is: its values are loaded (read-only if need
  // be), changes are kept in memory and each later flush tries again. A file that exists but
  // cannot be read at all is never written in this session. A `path` that is a symbolic link, a
  // folder or a pipe is neither followed nor changed.
  explicit KeyValueStore(std::string path, std::function<void(const std::string&)> onError = {},
                         std::string vfs = {});
  ~KeyValueStore();  // flushes pending changes

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // A read of an absent key, or of a key holding another kind, returns `defaultValue`.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  // A key holds one value of one kind; writing another kind replaces it.
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  // Writes every change since the last flush in one transaction; a no-op when nothing changed.
  // On failure the changes stay pending and the next flush retries.
  void Flush();

  bool hasPendingChanges() const { return !changedKeys_.empty(); }
  // Real time (as passed to setNow) of the most recent change; 0 before any change.
  double lastChangeRealTime() const { return lastChangeTime_; }
  void setNow(double realSeconds) { now_ = realSeconds; }
  // Once per frame: flushes when changes are pending and `maxDelay` seconds of real time have
  // passed since the first unflushed change. After a failed flush it waits `maxDelay` again.
  void flushIfDue(double maxDelay = 1.0);

  // "progress cannot be saved: <why> (<path>)" while the file cannot be written; empty while
  // saving works. The line also goes to `onError` once when it starts and when it changes.
  const std::string& saveProblem() const { return saveProblem_; }
  // The save problem, the first time it is asked for after saving stopped working (to tell the
  // player once); empty otherwise. Saving again and then failing again gives a new notice.
  std::string takeSaveNotice();
  // False when the file exists but could not be read: this session then starts empty and never
  // writes the file, so the progress in it is not replaced.
  bool readTheFile() const { return readTheFile_; }

  enum class Kind { Int, Float, String };
  struct Entry {
    Kind kind = Kind::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
  };
  std::optional<Entry> entry(const std::string& key) const;

  // Writes a consistent copy of the store, as it is now, beside its file as
  // "<path>.backup-YYYYMMDD-HHMMSS" (UTC, "-N" added when taken), owner-only, through SQLite
  // (VACUUM INTO) rather than a copy of the file and its journal. Pending changes are flushed
  // first. Returns the copy's path; empty with `failure` set when the store is in memory only,
  // its file could not be read or written now, or the copy could not be made (no copy is left).
  std::string writeBackup(std::string* failure);
  // Every "<path>.backup-*" file beside the store, oldest first.
  std::vector<std::string> backups() const;
  std::vector<std::string> keys() const;  // sorted by bytes
  const std::string& path() const { return path_; }

 private:
  enum class OpenOutcome { Opened, Damaged, Refused };
  struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Refused;
    std::string reason;  // why it is damaged or cannot be used now
    // `rows` hold every value of the file: it was read, or there was none to read. A damaged
    // file's rows are those that could still be read.
    bool readAll = false;
    std::map<std::string, Entry> rows;
    std::string movedTo;  // where a damaged file went; `damage` says why
    std::string damage;
  };

  OpenResult openFile(bool immutable);
  // openFile, tried again for faults that may pass, then a read-only look at the file as it is,
  // when the session's values are to be loaded (`forLoad`); once otherwise.
  OpenResult openWithRetries(bool forLoad);
  // As openWithRetries, moving a damaged file aside once and starting a fresh one.
  OpenResult openOrStartFresh(bool forLoad);
  bool moveDamagedFileAside(std::string* movedTo, std::string* failure);
  void closeFile(bool leaveFileUntouched = false);
  bool writeChanges(std::string* failure);
  // SQLITE_OK or the failure. A null `value` deletes the key.
  int writeEntry(const std::string& key, const Entry* value);
  int probeWrites();  // every kind of write, in a transaction that is rolled back
  std::string faultText(int resultCode) const;
  void set(const std::string& key, Entry value);
  void markChanged(const std::string& key);
  void setSaveProblem(const std::string& reason);
  void clearSaveProblem();
  void report(const std::string& line) const;

  std::string path_;
  std::function<void(const std::string&)> onError_;
  std::string vfs_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  bool persistent_ = false;  // false for in-memory stores
  bool readTheFile_ = true;  // false: the file's values are unknown, so it is never written
  bool rewriteAll_ = false;  // the file was lost or reopened: the next flush writes the whole map
  std::string saveProblem_;
  bool noticePending_ = false;
  std::map<std::string, Entry> values_;
  std::set<std::string> changedKeys_;
  double now_ = 0.0;
  double firstChangeTime_ = 0.0;
  double lastChangeTime_ = 0.0;
};

}  // namespace engine
