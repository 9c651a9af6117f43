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
#include <functional>
#include <memory>
#include <string>

#include "engine/object/ref.h"
#include "engine/routine/routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
struct TypeInfo;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  const TypeInfo* type() const { return type_; }
  const Lifeline& lifeline() const { return life_; }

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
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  Lifeline life_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool running_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;
};

// Destroys a component at the end of the frame.
void destroy(Component* component);

}  // namespace engine
