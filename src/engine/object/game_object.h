#pragma once
// A named node of a scene: transform, tag, layer, active flag and components.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/object/small_blocks.h"
#include "engine/object/transform.h"

namespace engine {

class Engine;
class Scene;
struct TypeInfo;

// An object's components, their list among the engine's other small things.
using ComponentList =
    std::vector<std::unique_ptr<Component>, SmallBlockAllocator<std::unique_ptr<Component>>>;

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  // Side by side with the other objects (engine/object/small_blocks.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;
  static void* operator new(std::size_t, void* where) noexcept { return where; }  // placement
  static void operator delete(void*, void*) noexcept {}

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Engine& engine() const { return engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  // Made when first asked for (a Ref to it): an object nobody watches costs no lifeline.
  const Lifeline& lifeline() const;
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);
  bool isDestroyQueued() const { return destroyQueued_; }
  bool compareTag(const std::string& other) const { return tag == other; }

  // Adds a component; it gets its callbacks at once when the object is live and active.
  template <class T>
  T* addComponent() {
    auto component = std::make_unique<T>();
    T* raw = component.get();
    attach(std::move(component), nullptr, componentHooks<T>());
    return raw;
  }
  Component* addComponent(const TypeInfo& type);
  Component* attachComponent(std::unique_ptr<Component> component, const TypeInfo* type);

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = getComponent<T>()) return own;
    for (Transform* child : transform_.children())
      if (T* found = child->gameObject().getComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
      if (T* found = t->gameObject().getComponent<T>()) return found;
    return nullptr;
  }
  Component* getComponent(const TypeInfo& type) const;
  const ComponentList& components() const { return components_; }

  // "Root/Child/Grandchild" from the scene root.
  std::string path() const;
  GameObject* findChild(std::string_view path) const;

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend class SceneBuilder;
  friend class Scene;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children())
      child->gameObject().collectInChildren<T>(out, includeInactive);
  }
  void parentChanged(bool wasActiveInHierarchy);
  Component* attach(std::unique_ptr<Component> component, const TypeInfo* type, uint8_t hooks);

  Engine& engine_;
  Transform transform_;
  mutable Lifeline life_;
  ComponentList components_;
  Scene* scene_ = nullptr;
  size_t objectSlot_ = 0;       // place among the engine's objects
  Scene* rootScene_ = nullptr;  // the scene that lists it as a root
  uint32_t rootSlot_ = 0;       // place in that list, from 1
  uint32_t destroySlot_ = 0;    // place in the engine's queue of destroyed objects, from 1
  bool activeSelf_ = true;
  bool live_ = false;  // attached to the engine's running world (callbacks flow)
  bool destroyQueued_ = false;
  bool flushMark_ = false;  // the engine's, while it sorts out a batch of destroyed objects
};

// Destroys an object and its children at the end of the frame.
void destroy(GameObject* object);

}  // namespace engine
