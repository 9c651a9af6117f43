#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

float Canvas::scaleFactorFor(Vec2 screenSize) const {
  // Bad reference sizes (zero, negative) fall back to pixel-for-pixel rather than dividing by 0.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
      screenSize.y <= 0)
    return 1.0f;
  const Vec2 ratio = screenSize / referenceResolution;
  // A wide phone gets more width and a tablet more height; what sits at an edge stays clear of
  // what sits in the middle.
  if (screenMatchMode == ScreenMatchMode::Expand) return std::min(ratio.x, ratio.y);
  // Blending in log space keeps the factor symmetric: twice the width and half the height
  // averages to 1, so at a match of 0.5 a screen of the reference area in another shape keeps
  // the UI at its size.
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(ratio.x);
  const float logHeight = std::log2(ratio.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const { return scaleFactorFor(engine().input().screenSize); }

void Canvas::playSound(AudioClip& clip) {
  if (!voice_) {
    voice_ = gameObject().addComponent<AudioSource>();
    voice_->group = AudioGroup::Effects;
    voice_->ignoreTimeScale = true;
  }
  voice_->PlayOneShot(&clip);
}

void Canvas::onActive() { engine().system<EventSystem>().addCanvas(*this); }

void Canvas::onInactive() {
  if (EventSystem* events = engine().findSystem<EventSystem>()) events->removeCanvas(*this);
}

void CanvasGroup::onActive() { uiChanged(*this); }
void CanvasGroup::onInactive() { uiChanged(*this); }

GroupState groupState(const GameObject& object) {
  GroupState state;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* group : t->gameObject().getComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
  }
  return state;
}

GroupState applyGroups(GroupState above, const GameObject& object) {
  std::vector<const CanvasGroup*> groups;
  for (const auto& component : object.components())
    if (auto* group = dynamic_cast<const CanvasGroup*>(component.get());
        group && group->enabled() && !group->isDestroyQueued())
      groups.push_back(group);
  return applyGroups(above, groups);
}

GroupState applyGroups(GroupState above, std::span<const CanvasGroup* const> groups) {
  for (const CanvasGroup* group : groups)
    if (group->ignoreParentGroups) above = GroupState{};
  for (const CanvasGroup* group : groups) {
    above.alpha *= group->alpha;
    above.interactable = above.interactable && group->interactable;
    above.blocksRaycasts = above.blocksRaycasts && group->blocksRaycasts;
  }
  return above;
}

}  // namespace engine::ui
