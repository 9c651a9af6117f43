/*
 * Adds variety as a scene starts: on the first frame one NPC is drawn from a list and set acting
 * after a delay, one pumpkin is switched on, and an animator gets its pose number. DestroyOnLoad
 * instead has its object destroyed at creation.
 */
#include "story/population.h"

#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "story/action_trigger.h"

namespace Mowl {

void GenerateRandomNPC::onFirstFrame() {
  if (npcList.empty()) return;
  const int drawn = engine().random().range(0, static_cast<int>(npcList.size()));
  // All go off before the drawn one goes on. A null slot can be drawn too, and then no listed NPC
  // is left showing.
  for (ActionTriggerAI* npc : npcList)
    if (npc) npc->gameObject().setActive(false);
  ActionTriggerAI* chosen = npcList[static_cast<size_t>(drawn)];
  if (!chosen) return;
  chosen->gameObject().setActive(true);
  engine::Ref<ActionTriggerAI> npc(chosen);
  invoke(kActionDelay, [npc] {
    if (ActionTriggerAI* live = npc.get()) live->SetAction();
  });
}

void ActivatePumpkin::onFirstFrame() {
  rand = engine().random().range(0, static_cast<int>(pumpkins.size()));
  ActivateRandPumpkin();
}

void ActivatePumpkin::ActivateRandPumpkin() {
  // Also covers an empty list, where no index is valid.
  if (rand < 0 || rand >= static_cast<int>(pumpkins.size())) return;
  if (engine::GameObject* pumpkin = pumpkins[static_cast<size_t>(rand)]) pumpkin->setActive(true);
}

void poses::onFirstFrame() {
  pose = choosePose(pose, [this] { return engine().random().range(1, 12); });
  if (auto* animator = gameObject().getComponent<engine::Animator>())
    animator->SetInteger("pose", pose);
}

void DestroyOnLoad::onCreated() { engine().destroy(&gameObject()); }

}  // namespace Mowl
