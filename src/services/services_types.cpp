#include "services/services_types.h"

#include "engine/registry/type_builder.h"
#include "services/attribution.h"

namespace services {

// Registers this folder's component and data types with the engine.
void registerServicesTypes(engine::Registry& registry) { registerAttributionTypes(registry); }

}  // namespace services
