#pragma once
// A scene event: calls configured in scene data ("persistent" calls, invoked in order), then
// listeners added at run time. Removing listeners never touches the persistent calls.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/listener_list.h"
#include "engine/object/ref.h"
#include "engine/registry/value.h"

namespace engine {

class Component;
class GameObject;
struct OperationInfo;
struct TypeInfo;

struct PersistentCall {
  Ref<GameObject> object;    // target object (for GameObject operations)
  Ref<Component> component;  // target component (for component operations)
  const OperationInfo* operation = nullptr;
  Value argument;
  std::string description;  // "Canvas/Menu MainMenuManager.LoadSelection"
};

class SceneEvent {
 public:
  std::vector<PersistentCall> calls;

  void invoke();
  int addListener(std::function<void()> listener) { return listeners_.add(std::move(listener)); }
  void removeListener(int id) { listeners_.remove(id); }
  void removeAllListeners() { listeners_.clear(); }  // run-time listeners only
  size_t listenerCount() const { return listeners_.size(); }
  bool empty() const { return calls.empty() && listeners_.empty(); }

 private:
  ListenerList<void()> listeners_;
};

// Calls a registered operation on an object (GameObject operations) or on its first component
// of the operation's type. Returns false (with a log line) when the target is gone.
bool invokeOperation(GameObject* object, Component* component, const OperationInfo& operation,
                     const Value& argument);

// Converts an argument from its text form (play scripts) for an operation. `resolveObject` finds
// objects for object and component arguments. Empty error means success.
Value valueFromText(const std::string& text, const OperationInfo& operation,
                    const std::function<GameObject*(const std::string&)>& resolveObject,
                    const std::function<Asset*(const std::string&)>& resolveAsset,
                    std::string& error);

}  // namespace engine
