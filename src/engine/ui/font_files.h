#pragma once
// The typeface every label is drawn and measured in: DejaVu Sans and its bold, found in one folder
// (the renderer draws with it; the layout check measures with it).
#include <string>

namespace engine::ui {

inline const std::string kFontFolder = "/usr/share/fonts/truetype/dejavu";

struct FontFiles {
  std::string regular, bold;
};

// The two files in `folder`; the regular face stands in for a missing bold one. False, with
// `error`, when there is no regular face.
bool findFontFiles(const std::string& folder, FontFiles& out, std::string& error);

}  // namespace engine::ui
