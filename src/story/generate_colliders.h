#pragma once
// An author's marker: the hierarchy below it wants colliders made from its meshes. It does
// nothing while the game runs; `pawprint validate --colliders report` lists the colliders it
// stands for and `--colliders add FILE` writes them into the scene file and drops the marker
// (`--colliders remove FILE` takes them out again), so no collider appears by surprise.
#include "engine/object/component.h"

namespace Mowl {

class GenerateColliders : public engine::Component {};

}  // namespace Mowl
