#pragma once
// A SQLite VFS for tests that passes every call to the default one and can make a chosen call
// fail the way a full disk, a failing drive or a permission change makes it fail. Calls are
// counted per kind, so a test can first count the calls of a clean run and then fail each in turn.
#include <sqlite3.h>

#include <array>
#include <string>

namespace engine::testing {

enum class FaultPoint { Open, Read, Write, Sync, Truncate, FileSize, Lock, Shm, Access, Delete };
inline constexpr int kFaultPoints = 10;
const char* faultPointName(FaultPoint point);

class FaultVfs {
 public:
  // Registers the VFS under `name` (not as the default); unregisters it on destruction, so it must
  // outlive every connection opened through it.
  explicit FaultVfs(std::string name = "fault");
  ~FaultVfs();
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  const std::string& name() const { return name_; }

  // Call `index` (0-based, counted from now) of `point` returns `resultCode`, with
  // `systemErrno` as the call's errno. `sticky`: that call and every later one of the kind fail,
  // as a disk stays full, until clear().
  void failAt(FaultPoint point, int index, int resultCode, int systemErrno, bool sticky);
  void clear();  // no fault armed; counting goes on
  // Database files open read-only, as the default VFS opens a file its owner may not write.
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool readOnly() const { return readOnly_; }
  void resetCounts();
  int calls(FaultPoint point) const { return counts_[static_cast<int>(point)]; }
  int faultsInjected() const { return injected_; }

  // For the VFS and file methods: counts the call; the result code to return instead of doing it,
  // or SQLITE_OK to do it.
  int enter(FaultPoint point);
  int lastErrno() const { return lastErrno_; }
  sqlite3_vfs* base() const { return base_; }

 private:
  std::string name_;
  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
  std::array<int, kFaultPoints> counts_{};
  bool armed_ = false;
  FaultPoint point_ = FaultPoint::Open;
  int failFrom_ = 0;  // in calls of point_
  int resultCode_ = SQLITE_OK;
  int systemErrno_ = 0;
  bool sticky_ = false;
  int injected_ = 0;
  bool readOnly_ = false;
  int lastErrno_ = 0;
};

}  // namespace engine::testing
