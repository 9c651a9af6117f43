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
  // (0700) and the file is made owner-only (0600). A damaged or unreadable file is renamed to
  // "<path>.damaged-YYYYMMDD-HHMMSS" (UTC, "-N" added when taken), one line goes to `onError`, and
  // a fresh empty store starts at `path`. Never throws for a bad file. An empty path gives an
  // in-memory store that is never written anywhere. Without `onError`, lines go to the engine log.
  explicit KeyValueStore(std::string path, std::function<void(const std::string&)> onError = {});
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
  // On failure the changes stay pending, the error goes to `onError`, and the next flush retries.
  void Flush();

  bool hasPendingChanges() const { return !changedKeys_.empty(); }
  // Real time (as passed to setNow) of the most recent change; 0 before any change.
  double lastChangeRealTime() const { return lastChangeTime_; }
  void setNow(double realSeconds) { now_ = realSeconds; }
  // Once per frame: flushes when changes are pending and `maxDelay` seconds of real time have
  // passed since the first unflushed change. After a failed flush it waits `maxDelay` again.
  void flushIfDue(double maxDelay = 1.0);

  enum class Kind { Int, Float, String };
  struct Entry {
    Kind kind = Kind::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
  };
  std::optional<Entry> entry(const std::string& key) const;
  std::vector<std::string> keys() const;  // sorted by bytes
  const std::string& path() const { return path_; }

 private:
  enum class OpenOutcome { Opened, Damaged, Failed };

  OpenOutcome openFile(std::map<std::string, Entry>* loaded, std::string* message);
  // Opens the file at path_, moving a damaged one aside once; false (with `failure`) when no usable
  // file could be had.
  bool openOrStartFresh(std::map<std::string, Entry>* loaded, std::string* failure);
  bool moveDamagedFileAside(std::string* movedTo, std::string* failure);
  void closeFile(bool leaveFileUntouched = false);
  bool writeChanges(std::string* failure);
  void set(const std::string& key, Entry value);
  void markChanged(const std::string& key);
  void report(const std::string& line) const;

  std::string path_;
  std::function<void(const std::string&)> onError_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  bool persistent_ = false;  // false for in-memory stores and when no file could be opened
  bool rewriteAll_ = false;  // the file was lost: the next flush writes the whole map
  std::map<std::string, Entry> values_;
  std::set<std::string> changedKeys_;
  double now_ = 0.0;
  double firstChangeTime_ = 0.0;
  double lastChangeTime_ = 0.0;
};

}  // namespace engine
