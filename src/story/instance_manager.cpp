#include "story/instance_manager.h"

#include "story/level_manager.h"
#include "story/session_singleton.h"

namespace Mowl {

InstanceManager* InstanceManager::Instance() {
  return sessionInstance<InstanceManager>("InstanceManager");
}

void InstanceManager::onCreated() { duplicate_ = !claimSessionInstance(*this); }

void InstanceManager::onFirstFrame() {
  if (duplicate_) engine().destroy(&gameObject());
}

void InstanceManager::SkipLevel() {
  if (auto* levels = LevelManager::Instance()) levels->_LevelComplete();
}

}  // namespace Mowl
