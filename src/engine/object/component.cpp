/*
 * Carries out the parts of a component that need the engine, its owner or the registry. Enabling
 * is passed to the engine to act on, routines go to its scheduler with the component as their
 * owner, and the lifeline and type are looked up on demand and kept.
 */
#include "engine/object/component.h"

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/object/small_blocks.h"
#include "engine/registry/registry.h"

namespace engine {

void* Component::operator new(std::size_t size) { return takeSmallBlock(size); }

void Component::operator delete(void* memory, std::size_t size) noexcept {
  giveSmallBlock(memory, size);
}

Component::Component() = default;
Component::~Component() {
  // A component that was never attached has no engine to tell.
  if (engine_) engine_->forgetComponent(*this);
}

const Lifeline& Component::lifeline() const {
  if (!life_) life_ = makeLifeline();
  return life_;
}

Transform& Component::transform() const { return owner_->transform(); }

const TypeInfo* Component::type() const {
  if (!type_ && !typeSought_) {
    // Remembers a failed search too, so an unregistered type is looked up once.
    typeSought_ = true;
    const Component& self = *this;
    type_ = Registry::global().find(std::type_index(typeid(self)));
  }
  return type_;
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) owner_->engine().refreshComponent(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
  // Routines stop when their component goes inactive, so an inactive one starts none.
  if (!running_) return {};
  return engine().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle& handle) {
  if (handle) engine().routines().stop(handle);
  handle = {};
}

void Component::stopAllRoutines() { engine().routines().stopAll(this); }

bool Component::isRoutineRunning(RoutineHandle handle) const {
  return handle && owner_->engine().routines().isRunning(handle);
}

namespace {
// Parameters are taken by value: they live in the coroutine frame and so outlast the caller during
// the wait.
Routine delayed(double seconds, TimeKind kind, std::function<void()> action) {
  co_await WaitSeconds{seconds, kind};
  action();
}
}  // namespace

// On an inactive component this returns an empty handle and the action is never called.
RoutineHandle Component::invoke(double seconds, std::function<void()> action, TimeKind kind) {
  return startRoutine(delayed(seconds, kind, std::move(action)));
}

void destroy(Component* component) {
  if (component) component->gameObject().engine().destroy(component);
}

}  // namespace engine
