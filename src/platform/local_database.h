#pragma once
// A stand-in SDK's own file on the device (the analytics queue, the remote-configuration cache):
// SQLite, owner-only, in the player's profile folder. A damaged or foreign file is moved aside
// ("<path>.damaged-<UTC time>") and a fresh one started; when no file can be had the database
// lives in memory for the session. Problems go to `report`, never to the player.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class LocalDatabase {
 public:
  // `schema` creates the tables when missing; each of `probes` (one statement each) must
  // prepare on a usable file. An empty path gives an in-memory database.
  LocalDatabase(std::string path, std::string schema, std::vector<std::string> probes,
                std::function<void(const std::string&)> report);
  ~LocalDatabase();
  LocalDatabase(const LocalDatabase&) = delete;
  LocalDatabase& operator=(const LocalDatabase&) = delete;

  bool onDisk() const { return onDisk_; }
  const std::string& path() const { return path_; }
  // Runs statements without results; false (reported) when they fail.
  bool run(const std::string& sql);
  void report(const std::string& line) const;

  // One prepared statement.
  class Query {
   public:
    Query(LocalDatabase& database, const char* sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    bool ok() const { return statement_ != nullptr; }
    Query& bind(int index, const std::string& text);
    Query& bind(int index, int64_t value);
    Query& bind(int index, double value);
    // True while a row is ready; `done()` tells a finished statement from a failed one.
    bool next();
    bool done() const { return done_; }
    void reset();
    int type(int column) const;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_NULL
    std::string text(int column) const;
    int64_t integer(int column) const;
    double real(int column) const;

   private:
    LocalDatabase& database_;
    sqlite3_stmt* statement_ = nullptr;
    bool done_ = false;
  };

 private:
  bool open(const std::string& schema, const std::vector<std::string>& probes,
            std::string& problem);
  void close();

  std::string path_;
  std::function<void(const std::string&)> report_;
  sqlite3* db_ = nullptr;
  bool onDisk_ = false;
};

// `name` in the player's profile folder (where the store lives); empty when the game has no
// profile (an in-memory store), so the stand-in keeps its file in memory too.
std::string profileFile(engine::Engine& engine, const std::string& name);

}  // namespace platform
