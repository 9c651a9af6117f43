#include "engine/registry/type_builder.h"

namespace engine {

void registerUiTypes(Registry&) {}

}  // namespace engine
