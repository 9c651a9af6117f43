#pragma once

namespace app {

// Registers every game type (menus, Story, Animal Jam, ads, services, platform stand-ins) once.
void registerGameTypes();

}  // namespace app
