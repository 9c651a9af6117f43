#include "story/instance_manager.h"

#include "story/level_manager.h"
#include "story/session_singleton.h"

namespace Mowl {

namespace {
engine::Ref<InstanceManager>& registered() {
  static engine::Ref<InstanceManager> live;
  return live;
}
}  // namespace

InstanceManager* InstanceManager::Instance() {
  return sessionInstance(registered(), "InstanceManager");
}

void InstanceManager::onCreated() { duplicate_ = !claimSessionInstance(registered(), *this); }

void InstanceManager::onFirstFrame() {
  if (duplicate_) engine().destroy(&gameObject());
}

void InstanceManager::SkipLevel() {
  if (auto* levels = LevelManager::Instance()) levels->_LevelComplete();
}

}  // namespace Mowl
