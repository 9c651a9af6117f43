#pragma once
// The base of every behaviour attached to an object.
//
// Callback order, for one object becoming live (scene load, activation, template instance):
//   onCreated (once ever, when the object is first active) -> onActive (when enabled)
//   ... after every onCreated/onActive of the same load and before the first onFrame:
//   onFirstFrame (once ever)
// then each frame: onPhysicsStep (0..n fixed steps) -> onFrame -> routines -> onLateFrame.
// onInactive when the object or component is switched off; onDestroyed when destroyed (deferred
// to the end of the frame). onFocus when the app gains or loses focus.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/object/ref.h"
#include "engine/routine/routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
struct TypeInfo;

// The per-frame callbacks a component type overrides. The engine calls each one only on the
// components that have it, so an object with nothing to do each frame costs its frames nothing.
enum ComponentHook : uint8_t {
  kPhysicsStepHook = 1,
  kFrameHook = 2,
  kLateFrameHook = 4,
  kFocusHook = 8,
  kAllHooks = 15,
};
inline constexpr int kHookCount = 4;

class Component;

namespace detail {
// True only when T's callback is, for certain, Component's own: one overridden out of reach
// (private) counts as overridden.
template <class T>
constexpr bool keepsPhysicsStep = requires {
  requires std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>;
};
template <class T>
constexpr bool keepsFrame = requires {
  requires std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
};
template <class T>
constexpr bool keepsLateFrame = requires {
  requires std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>;
};
template <class T>
constexpr bool keepsFocus = requires {
  requires std::is_same_v<decltype(&T::onFocus), void (Component::*)(bool)>;
};
}  // namespace detail

// The hooks of component type T, known when it is compiled.
template <class T>
constexpr uint8_t componentHooks() {
  return static_cast<uint8_t>((detail::keepsPhysicsStep<T> ? 0 : kPhysicsStepHook) |
                              (detail::keepsFrame<T> ? 0 : kFrameHook) |
                              (detail::keepsLateFrame<T> ? 0 : kLateFrameHook) |
                              (detail::keepsFocus<T> ? 0 : kFocusHook));
}

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  // Components of one size are kept side by side (engine/object/small_blocks.h), so that the
  // per-frame walks read them from as few cache lines as a plain array would.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;
  static void* operator new(std::size_t, void* where) noexcept { return where; }  // placement
  static void operator delete(void*, void*) noexcept {}

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const { return *engine_; }
  const TypeInfo* type() const;
  // Made when first asked for (a Ref to it).
  const Lifeline& lifeline() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return running_; }
  bool isCreated() const { return created_; }
  bool isStarted() const { return started_; }
  bool isDestroyQueued() const { return destroyQueued_; }

  // Routines owned by this component; stopped when the object is deactivated or destroyed.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle& handle);
  void stopAllRoutines();
  bool isRoutineRunning(RoutineHandle handle) const;
  // Calls `action` after `seconds` of game (default) or real time, unless stopped first.
  RoutineHandle invoke(double seconds, std::function<void()> action,
                       TimeKind kind = TimeKind::Game);

  // Lifecycle callbacks.
  virtual void onCreated() {}
  virtual void onActive() {}
  virtual void onFirstFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onInactive() {}
  virtual void onDestroyed() {}
  virtual void onFocus(bool /*hasFocus*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class Registry;
  friend class SceneBuilder;
  friend class ComponentIndex;
  friend class RoutineScheduler;
  GameObject* owner_ = nullptr;
  Engine* engine_ = nullptr;  // the owner's, kept here so that a callback need not reach it
  mutable const TypeInfo* type_ = nullptr;
  mutable bool typeSought_ = false;
  mutable Lifeline life_;
  uint32_t hookSlot_[kHookCount] = {};  // place in the engine's list of each hook, from 1
  uint32_t indexBucket_ = 0;            // the engine's list of this component's type
  uint32_t indexSlot_ = 0;              // place in that list, from 1 (0: not listed)
  mutable uint32_t routineHead_ = 0;    // the scheduler's first routine of this one, from 1
  uint32_t startSlot_ = 0;              // place in the engine's queue of first frames, from 1
  uint8_t hooks_ = kAllHooks;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool running_ = false;
  bool destroyQueued_ = false;
};

// Destroys a component at the end of the frame.
void destroy(Component* component);

}  // namespace engine
