#pragma once
// Marks the start-up scene: the scene that holds the persistent Trovix object and is left by
// the app-open ad flow. It has no behaviour of its own.
#include "engine/object/component.h"

namespace progress {

class Splash : public engine::Component {};

}  // namespace progress
