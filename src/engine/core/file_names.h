#pragma once
// Names that come from data, scripts or the command line (scene and template names, data files
// named by assets) are checked here before they become file paths: one name inside its folder,
// nothing that climbs out of it, and nothing a C string or a terminal would read differently.
#include <string>
#include <string_view>

namespace engine {

// Empty when `name` may name a file in a folder, otherwise why not ("has a control character").
std::string fileNameFault(std::string_view name);
// The same for a relative path of such names joined by '/' ("puzzle/levels.json").
std::string relativePathFault(std::string_view path);
// `text` for a message: control characters and bytes that are not UTF-8 shown as \xNN.
std::string printable(std::string_view text);

}  // namespace engine
