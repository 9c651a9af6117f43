/*
 * Shows effects by list number and clears them on a timer. Creation claims the session slot, and
 * the first frame either destroys a duplicate or switches every listed effect off as the starting
 * state.
 */
#include "story/particles_fx_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "story/session_singleton.h"

namespace Mowl {

namespace {
constexpr double kEffectSeconds = 5.0;
}

ParticlesFX_Manager* ParticlesFX_Manager::Instance() {
  return sessionInstance<ParticlesFX_Manager>("ParticlesFX_Manager");
}

void ParticlesFX_Manager::onCreated() { duplicate_ = !claimSessionInstance(*this); }

void ParticlesFX_Manager::onFirstFrame() {
  if (duplicate_) {
    engine().destroy(&gameObject());
    return;
  }
  DisableAllPFX();
}

void ParticlesFX_Manager::ShowPFX(int index) {
  if (index < 0 || index >= static_cast<int>(PFX.size()) || !PFX[static_cast<size_t>(index)]) {
    engine::debugLog("ParticlesFX_Manager on \"" + gameObject().path() + "\": no effect " +
                     std::to_string(index) + " (the list has " + std::to_string(PFX.size()) + ")");
    return;
  }
  PFX[static_cast<size_t>(index)]->setActive(true);
  // A new show does not restart the earlier timer: with effect 0 shown at 0 s and effect 1 at 3 s,
  // both go off at 5 s, so effect 1 lasts 2 s.
  invoke(
      kEffectSeconds, [this] { DisableAllPFX(); }, engine::TimeKind::Real);
}

void ParticlesFX_Manager::DisableAllPFX() {
  for (engine::GameObject* effect : PFX)
    if (effect) effect->setActive(false);
}

}  // namespace Mowl
