/*
 * Builds the paths of the regular and bold font files and checks that they exist.
 */
#include "engine/ui/font_files.h"

#include <filesystem>

namespace engine::ui {

bool findFontFiles(const std::string& folder, FontFiles& out, std::string& error) {
  out.regular = folder + "/DejaVuSans.ttf";
  out.bold = folder + "/DejaVuSans-Bold.ttf";
  // With an error_code, a path that cannot be examined counts as missing instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(out.regular, ec)) {
    error = "no font at " + out.regular + " (install fonts-dejavu-core)";
    return false;
  }
  if (!std::filesystem::is_regular_file(out.bold, ec)) out.bold = out.regular;
  return true;
}

}  // namespace engine::ui
