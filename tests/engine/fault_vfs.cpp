/*
 * Wraps SQLite's default VFS so that a chosen call can return an error code instead of being
 * carried out. The constructor registers a function table whose pAppData leads back to the
 * FaultVfs. vfsOpen puts the default VFS's file behind a FaultFile and gives SQLite kFileMethods,
 * so later calls on that file arrive here too. Calls that can be made to fail go through enter(),
 * which counts them by kind and compares them with the fault armed by failAt(); most others are
 * forwarded directly. Files opened through one FaultVfs share its counts and its armed fault.
 */
#include "fault_vfs.h"

#include <stdexcept>

namespace engine::testing {

namespace {

// SQLite knows this memory as a sqlite3_file, so base must stay the first member for the cast in
// asFault() to hold.
struct FaultFile {
  sqlite3_file base;
  FaultVfs* vfs;
  sqlite3_file* real;  // the default VFS's file, right after this struct
};

// Rounds the struct size up to a multiple of 8 to keep the real file behind it aligned: 20 would
// become 24, and 24 stays 24.
constexpr int kRealFileOffset = (sizeof(FaultFile) + 7) & ~7;

FaultFile* asFault(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file); }
const sqlite3_io_methods* realMethods(sqlite3_file* file) { return asFault(file)->real->pMethods; }
FaultVfs* owner(sqlite3_vfs* vfs) { return static_cast<FaultVfs*>(vfs->pAppData); }

// Counts the call against `point` and returns early with the armed fault, if any.
#define FAULT_POINT(vfs, point)                        \
  do {                                                 \
    const int fault = (vfs)->enter(FaultPoint::point); \
    if (fault != SQLITE_OK) return fault;              \
  } while (false)

// Closing is neither counted nor made to fail, so the real handle is released even while a fault
// is armed.
int fileClose(sqlite3_file* file) {
  FaultFile* self = asFault(file);
  const int result =
      self->real->pMethods != nullptr ? self->real->pMethods->xClose(self->real) : SQLITE_OK;
  file->pMethods = nullptr;
  return result;
}

int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  FAULT_POINT(asFault(file)->vfs, Read);
  return realMethods(file)->xRead(asFault(file)->real, buffer, amount, offset);
}

int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  FAULT_POINT(asFault(file)->vfs, Write);
  return realMethods(file)->xWrite(asFault(file)->real, buffer, amount, offset);
}

int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
  FAULT_POINT(asFault(file)->vfs, Truncate);
  return realMethods(file)->xTruncate(asFault(file)->real, size);
}

int fileSync(sqlite3_file* file, int flags) {
  FAULT_POINT(asFault(file)->vfs, Sync);
  return realMethods(file)->xSync(asFault(file)->real, flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
  FAULT_POINT(asFault(file)->vfs, FileSize);
  return realMethods(file)->xFileSize(asFault(file)->real, size);
}

int fileLock(sqlite3_file* file, int level) {
  FAULT_POINT(asFault(file)->vfs, Lock);
  return realMethods(file)->xLock(asFault(file)->real, level);
}

// Not a fault point: a sticky Lock fault leaves the release of locks working, and unlocks don't
// shift the Lock index.
int fileUnlock(sqlite3_file* file, int level) {
  return realMethods(file)->xUnlock(asFault(file)->real, level);
}

int fileCheckReservedLock(sqlite3_file* file, int* result) {
  // Shares the Lock count with xLock, so an index given to failAt() for Lock counts both kinds of
  // call.
  FAULT_POINT(asFault(file)->vfs, Lock);
  return realMethods(file)->xCheckReservedLock(asFault(file)->real, result);
}

int fileControl(sqlite3_file* file, int op, void* arg) {
  return realMethods(file)->xFileControl(asFault(file)->real, op, arg);
}

int fileSectorSize(sqlite3_file* file) {
  return realMethods(file)->xSectorSize(asFault(file)->real);
}

int fileDeviceCharacteristics(sqlite3_file* file) {
  return realMethods(file)->xDeviceCharacteristics(asFault(file)->real);
}

int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
  FAULT_POINT(asFault(file)->vfs, Shm);
  return realMethods(file)->xShmMap(asFault(file)->real, region, size, extend, memory);
}

int fileShmLock(sqlite3_file* file, int offset, int count, int flags) {
  // Unlocking must always work, as with the real one.
  if ((flags & SQLITE_SHM_UNLOCK) == 0) FAULT_POINT(asFault(file)->vfs, Shm);
  return realMethods(file)->xShmLock(asFault(file)->real, offset, count, flags);
}

void fileShmBarrier(sqlite3_file* file) { realMethods(file)->xShmBarrier(asFault(file)->real); }

int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
  return realMethods(file)->xShmUnmap(asFault(file)->real, deleteFlag);
}

int fileFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page) {
  // No memory-mapped pages: every read goes through xRead, where it can fail.
  (void)file;
  (void)offset;
  (void)amount;
  *page = nullptr;
  return SQLITE_OK;
}

int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return realMethods(file)->xUnfetch(asFault(file)->real, offset, page);
}

// Version 3 is the one that includes xFetch and xUnfetch. The entries are positional and must keep
// the order of sqlite3_io_methods.
const sqlite3_io_methods kFileMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  FaultFile* self = asFault(file);
  file->pMethods = nullptr;
  self->vfs = owner(vfs);
  self->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealFileOffset);
  // Both pMethods are cleared before the fault point because SQLite calls xClose after a failed
  // open if pMethods is set. An injected Open fault thus leaves nothing to close.
  self->real->pMethods = nullptr;
  FAULT_POINT(self->vfs, Open);
  // Affects the main database file alone; journal and WAL files keep their flags. CREATE has to go
  // along with READWRITE, as SQLite allows it only together with that flag.
  if (self->vfs->readOnly() && (flags & SQLITE_OPEN_MAIN_DB) != 0)
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  const int result = self->vfs->base()->xOpen(self->vfs->base(), name, self->real, flags, outFlags);
  // Follows the real file and not the result code: if a failed open still set its methods, SQLite
  // must be able to reach fileClose.
  if (self->real->pMethods != nullptr) file->pMethods = &kFileMethods;
  return result;
}

int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  FAULT_POINT(owner(vfs), Delete);
  return owner(vfs)->base()->xDelete(owner(vfs)->base(), name, syncDir);
}

int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
  FAULT_POINT(owner(vfs), Access);
  return owner(vfs)->base()->xAccess(owner(vfs)->base(), name, flags, result);
}

int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return owner(vfs)->base()->xFullPathname(owner(vfs)->base(), name, size, out);
}

void* vfsDlOpen(sqlite3_vfs* vfs, const char* name) {
  return owner(vfs)->base()->xDlOpen(owner(vfs)->base(), name);
}
void vfsDlError(sqlite3_vfs* vfs, int size, char* out) {
  owner(vfs)->base()->xDlError(owner(vfs)->base(), size, out);
}
void (*vfsDlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
  return owner(vfs)->base()->xDlSym(owner(vfs)->base(), library, symbol);
}
void vfsDlClose(sqlite3_vfs* vfs, void* library) {
  owner(vfs)->base()->xDlClose(owner(vfs)->base(), library);
}
int vfsRandomness(sqlite3_vfs* vfs, int size, char* out) {
  return owner(vfs)->base()->xRandomness(owner(vfs)->base(), size, out);
}
// Waits (busy timeouts, lock retries) pass at once: a fault that stays would otherwise stall each
// case for seconds.
int vfsSleep(sqlite3_vfs*, int microseconds) { return microseconds; }
int vfsCurrentTime(sqlite3_vfs* vfs, double* now) {
  return owner(vfs)->base()->xCurrentTime(owner(vfs)->base(), now);
}
int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out) {
  // An injected errno hides the default VFS's own error until clear() or until a later fault
  // replaces it. A fault armed with errno 0 falls through to the default VFS.
  if (owner(vfs)->lastErrno() != 0) return owner(vfs)->lastErrno();
  return owner(vfs)->base()->xGetLastError(owner(vfs)->base(), size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
  return owner(vfs)->base()->xCurrentTimeInt64(owner(vfs)->base(), now);
}

}  // namespace

const char* faultPointName(FaultPoint point) {
  // Indexed by the enum value, so the order must match FaultPoint, and a new point needs an entry
  // here and a larger kFaultPoints.
  static const char* const names[kFaultPoints] = {"Open",     "Read", "Write", "Sync",   "Truncate",
                                                  "FileSize", "Lock", "Shm",   "Access", "Delete"};
  return names[static_cast<int>(point)];
}

FaultVfs::FaultVfs(std::string name) : name_(std::move(name)) {
  base_ = sqlite3_vfs_find(nullptr);
  if (base_ == nullptr) throw std::runtime_error("no default SQLite VFS");
  // Version 2 covers xCurrentTimeInt64, the last function set below.
  vfs_.iVersion = 2;
  // SQLite allocates this many bytes per file, enough for the FaultFile, its padding and the
  // default VFS's own file.
  vfs_.szOsFile = kRealFileOffset + base_->szOsFile;
  vfs_.mxPathname = base_->mxPathname;
  // SQLite keeps this pointer, so name_ must not change while the VFS is registered.
  vfs_.zName = name_.c_str();
  vfs_.pAppData = this;
  vfs_.xOpen = vfsOpen;
  vfs_.xDelete = vfsDelete;
  vfs_.xAccess = vfsAccess;
  vfs_.xFullPathname = vfsFullPathname;
  vfs_.xDlOpen = vfsDlOpen;
  vfs_.xDlError = vfsDlError;
  vfs_.xDlSym = vfsDlSym;
  vfs_.xDlClose = vfsDlClose;
  vfs_.xRandomness = vfsRandomness;
  vfs_.xSleep = vfsSleep;
  vfs_.xCurrentTime = vfsCurrentTime;
  vfs_.xGetLastError = vfsGetLastError;
  vfs_.xCurrentTimeInt64 = vfsCurrentTimeInt64;
  if (sqlite3_vfs_register(&vfs_, 0) != SQLITE_OK)
    throw std::runtime_error("cannot register the SQLite VFS " + name_);
}

FaultVfs::~FaultVfs() { sqlite3_vfs_unregister(&vfs_); }

void FaultVfs::failAt(FaultPoint point, int index, int resultCode, int systemErrno, bool sticky) {
  armed_ = true;
  point_ = point;
  // Turns the relative index into an absolute call number: with 12 writes counted so far, index 3
  // gives 15, the fourth write from now.
  failFrom_ = calls(point) + index;
  resultCode_ = resultCode;
  systemErrno_ = systemErrno;
  sticky_ = sticky;
}

void FaultVfs::clear() {
  armed_ = false;
  lastErrno_ = 0;
}

void FaultVfs::resetCounts() {
  counts_.fill(0);
  injected_ = 0;
  // failFrom_ refers to the old counts and would hit the wrong call once they restart at 0, so the
  // fault is disarmed as well.
  armed_ = false;
}

int FaultVfs::enter(FaultPoint point) {
  // Takes the number before the increment, so the first call is 0. Failed calls are counted too,
  // which means a retry after a one-time fault gets the next number and passes.
  const int call = counts_[static_cast<int>(point)]++;
  if (!armed_ || point != point_) return SQLITE_OK;
  // With failFrom_ at 15, call 14 passes, 15 fails, and 16 fails only when sticky.
  if (call != failFrom_ && !(sticky_ && call > failFrom_)) return SQLITE_OK;
  ++injected_;
  lastErrno_ = systemErrno_;
  return resultCode_;
}

}  // namespace engine::testing
