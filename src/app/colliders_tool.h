#pragma once
// The author's tool behind the GenerateColliders marker (`pawprint validate --colliders ...`):
// below each marker (itself included), every object drawn by a mesh renderer and without a
// collider of its own wants one. `report` lists them for every scene and template; `add FILE`
// writes them into that file and drops its markers; `remove FILE` takes every mesh collider
// out of the hierarchies of that file's markers (inactive objects too) and drops the markers.
// Nothing happens at run time: a marker left in data does nothing.
#include <ostream>
#include <string>

namespace app {

enum class CollidersAction { Report, Add, Remove };

// Report: prints one line per collider that would be made and returns 0. Add and remove: the
// file is rewritten (whole, through a temporary file, so a failure leaves it as it was) and
// each change printed; returns the number of faults (a file that cannot be read or written,
// or holds no marker).
int runCollidersTool(CollidersAction action, const std::string& scenesFolder,
                     const std::string& file, std::ostream& out);

}  // namespace app
