#pragma once
#include <ostream>
#include <string>

namespace app {

// Checks every scene, template and asset file of `scenesFolder`, the level and tutorial data the
// assets name and the layout of every UI (layout_check.h, text measured with the fonts of
// `fontFolder`, by default the renderer's); prints each fault and returns the number of faults.
int validateScenes(const std::string& scenesFolder, std::ostream& out);
int validateScenes(const std::string& scenesFolder, const std::string& fontFolder,
                   std::ostream& out);

}  // namespace app
