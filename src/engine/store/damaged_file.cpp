/*
 * Gets a damaged store file out of the way by renaming it, together with its journals, to a
 * time-stamped name.
 */
#include "engine/store/damaged_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace engine {

namespace {

bool pathExists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so even a dangling link counts as a taken name.
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string copyStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

bool moveDamagedFileAside(const std::string& path, std::string* movedTo, std::string* failure) {
  const std::string base = path + ".damaged-" + copyStamp();
  std::string target = base;
  // If the base name is taken, "-1" is tried, then "-2".
  for (int number = 1; pathExists(target); ++number) target = base + "-" + std::to_string(number);
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    *failure = std::error_code(errno, std::generic_category()).message();
    return false;
  }
  // A leftover journal belongs to the damaged file; next to a fresh file SQLite would replay it.
  for (const char* suffix : {"-wal", "-journal"}) {
    const std::string side = path + suffix;
    // SQLite finds a journal by database name plus suffix, so the suffix follows the whole new
    // name.
    if (pathExists(side)) std::rename(side.c_str(), (target + suffix).c_str());
  }
  ::unlink((path + "-shm").c_str());
  *movedTo = target;
  return true;
}

}  // namespace engine
