/*
 * Creates a folder path from the top down by recursing to the nearest ancestor that exists, then
 * making each missing level as the calls return.
 */
#include "engine/store/private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace engine {

void createPrivateFolders(const std::string& dir, std::error_code& error) {
  error.clear();
  if (dir.empty()) return;
  struct stat info;
  if (::stat(dir.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) error = std::make_error_code(std::errc::not_a_directory);
    return;
  }
  const std::string parent = std::filesystem::path(dir).parent_path().string();
  if (!parent.empty() && parent != dir) {
    createPrivateFolders(parent, error);
    if (error) return;
  }
  if (::mkdir(dir.c_str(), 0700) != 0) {
    // A path such as "a/b/" gets here: its parent "a/b" was just created, so EEXIST counts as
    // success.
    if (errno != EEXIST) error = std::error_code(errno, std::generic_category());
    return;
  }
  ::chmod(dir.c_str(), 0700);  // the umask may have taken bits we want; never widen past 0700
}

}  // namespace engine
