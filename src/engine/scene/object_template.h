#pragma once
// An object template: an object tree kept as data (scenes/templates/NAME.json) and built anew
// for every instance, at load or at run time.
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class ObjectTemplate {
 public:
  std::string name;
  std::string file;
  nlohmann::json data;  // one object description, as in a scene's "objects" list
};

}  // namespace engine
