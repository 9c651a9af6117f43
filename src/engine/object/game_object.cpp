/*
 * Ties an object to its components, its place in the hierarchy and the engine. Changes are stored
 * here first and then reported to the engine, which refreshes activation; an object that is not
 * live skips that step when a component is attached or its parent changes.
 */
#include "engine/object/game_object.h"

#include "engine/engine.h"
#include "engine/object/small_blocks.h"
#include "engine/registry/registry.h"

namespace engine {

void* GameObject::operator new(std::size_t size) { return takeSmallBlock(size); }

void GameObject::operator delete(void* memory, std::size_t size) noexcept {
  giveSmallBlock(memory, size);
}

GameObject::GameObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), engine_(engine), transform_(*this) {}

GameObject::~GameObject() {
  // Components go first, while the object they point at still exists.
  components_.clear();
  if (destroySlot_) engine_.forgetQueuedDestroy(*this);
}

const Lifeline& GameObject::lifeline() const {
  if (!life_) life_ = makeLifeline();
  return life_;
}

// One inactive ancestor is enough to make the object inactive, so the walk goes up to the root.
bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_.refreshActivation(*this);
}

// Expects the new parent to be set already, with the active state from before the move passed in,
// since it can no longer be worked out here.
void GameObject::parentChanged(bool wasActiveInHierarchy) {
  Transform* parent = transform_.parent();
  if (live_ && !parent) {
    // stays in its scene as a root (handled by the engine when it adopts roots)
  }
  if (parent && parent->gameObject().scene_ != scene_) {
    // children belong to their root's scene
    std::vector<Transform*> stack{&transform_};
    // Moves the whole subtree to the new scene, using its own stack so that deep hierarchies do
    // not recurse.
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->gameObject().scene_ = parent->gameObject().scene_;
      for (Transform* c : t->children()) stack.push_back(c);
    }
  }
  engine_.rootsChanged(*this);
  if (live_ && wasActiveInHierarchy != activeInHierarchy()) engine_.refreshActivation(*this);
}

Component* GameObject::addComponent(const TypeInfo& type) {
  if (!type.createComponent) return nullptr;
  return attachComponent(type.createComponent(), &type);
}

Component* GameObject::attachComponent(std::unique_ptr<Component> component, const TypeInfo* type) {
  if (!component) return nullptr;
  const Component& made = *component;
  const std::type_index madeType(typeid(made));
  if (!type) type = Registry::global().find(madeType);
  // A type's hooks hold for that very type only; anything else may override any callback.
  const bool exact = type && type->cppType == madeType;
  return attach(std::move(component), type, exact ? type->hooks : static_cast<uint8_t>(kAllHooks));
}

Component* GameObject::attach(std::unique_ptr<Component> component, const TypeInfo* type,
                              uint8_t hooks) {
  // Kept before the move below empties the pointer. Owner, engine and hooks are filled in before
  // the engine is told about the component.
  Component* raw = component.get();
  raw->owner_ = this;
  raw->engine_ = &engine_;
  raw->type_ = type;  // else looked up when first asked for
  raw->hooks_ = hooks;
  components_.push_back(std::move(component));
  engine_.indexComponent(*raw);
  if (live_) engine_.refreshComponent(*raw);
  return raw;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
  // Components waiting to be destroyed are passed over, so a replacement added in the same frame
  // is found instead.
  for (auto& c : components_)
    if (!c->destroyQueued_ && type.matches && type.matches(*c)) return c.get();
  return nullptr;
}

std::string GameObject::path() const {
  std::string out = name;
  // Names are put in front while climbing, giving root/parent/name.
  for (const Transform* t = transform_.parent(); t; t = t->parent())
    out = t->gameObject().name + "/" + out;
  return out;
}

GameObject* GameObject::findChild(std::string_view childPath) const {
  Transform* t = transform_.find(childPath);
  return t ? &t->gameObject() : nullptr;
}

void destroy(GameObject* object) {
  if (object) object->engine().destroy(object);
}

}  // namespace engine
