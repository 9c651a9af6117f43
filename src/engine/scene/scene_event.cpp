/*
 * Turns lists of calls in JSON into bound calls and runs them. decodeSceneEvent looks up each
 * entry's type, operation and target at decode time, so invoke only has to fetch the stored
 * references and pass the stored argument on. A faulty entry is reported through the context and
 * decoding goes on with the next one, so one pass can show several faults. valueFromText builds
 * the same kinds of argument from plain text and reports through a string instead.
 */
#include "engine/scene/scene_event.h"

#include "engine/core/log.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/registry/field_codec.h"
#include "engine/registry/registry.h"

namespace engine {

void SceneEvent::invoke() {
  // Copies first: a call may add or remove listeners, or destroy the object that owns this event.
  const auto persistent = calls;
  const auto listeners = listeners_.snapshot();
  for (const auto& call : persistent) {
    // A call that was never given an operation is passed over without a log line.
    if (!call.operation) continue;
    GameObject* object = call.object.get();
    Component* component = call.component.get();
    // Decoding sets just one of the two references, so both being null means the target is gone.
    // The remaining calls still run.
    if (!object && !component) {
      debugLog("scene event: target of " + call.description + " is gone");
      continue;
    }
    invokeOperation(object, component, *call.operation, call.argument);
  }
  listeners.call();
}

bool invokeOperation(GameObject* object, Component* component, const OperationInfo& operation,
                     const Value& argument) {
  // The component wins when both are given.
  if (component) {
    operation.call(component, argument);
    return true;
  }
  if (object) {
    operation.call(object, argument);
    return true;
  }
  return false;
}

namespace {

// Returns the first match in the object's component order. One queued for destruction is passed
// over, so it cannot hide a live one behind it, and a type without a `matches` function fits
// nothing.
Component* componentOfType(GameObject& object, const TypeInfo& type) {
  for (auto& c : object.components())
    if (!c->isDestroyQueued() && type.matches && type.matches(*c)) return c.get();
  return nullptr;
}

}  // namespace

void decodeSceneEvent(const nlohmann::json& value, SceneEvent& out, DecodeContext& context) {
  if (!value.is_array()) {
    context.error("expected a list of calls, got " + describeJson(value));
    return;
  }
  // Cleared only after the shape check, so a value that is not a list leaves the earlier calls in
  // place.
  out.calls.clear();
  for (size_t i = 0; i < value.size(); ++i) {
    DecodeContext::Field field(context, "[" + std::to_string(i) + "]");
    const auto& entry = value[i];
    if (!entry.is_object() || !entry.contains("target") || !entry.contains("call") ||
        !entry["target"].is_string() || !entry["call"].is_string()) {
      context.error(R"(expected {"target": PATH, "call": "Type.Operation", "arg": ...}, got )" +
                    describeJson(entry));
      continue;
    }
    // An unknown key is reported, but the entry is still decoded so that its other faults show
    // too.
    for (auto it = entry.begin(); it != entry.end(); ++it)
      if (it.key() != "target" && it.key() != "call" && it.key() != "arg")
        context.error("unknown key \"" + it.key() + "\" in a call");
    const std::string target = entry["target"].get<std::string>();
    const std::string callName = entry["call"].get<std::string>();
    // The last dot splits the name: "Menu.Main.Open" gives type "Menu.Main" and operation "Open".
    const size_t dot = callName.rfind('.');
    if (dot == std::string::npos) {
      context.error("call \"" + callName + "\" must be Type.Operation");
      continue;
    }
    const std::string typeName = callName.substr(0, dot);
    const std::string operationName = callName.substr(dot + 1);
    const TypeInfo* type = Registry::global().find(typeName);
    if (!type) {
      context.error("unknown type \"" + typeName + "\"");
      continue;
    }
    // Whether "arg" is present takes part in the lookup, and "arg": null counts as present.
    const OperationInfo* operation = type->findOperation(operationName, entry.contains("arg"));
    if (!operation) {
      context.error(typeName + " has no operation \"" + operationName + "\"");
      continue;
    }
    GameObject* object = context.resolveObject(target);
    if (!object) continue;
    PersistentCall call;
    call.operation = operation;
    call.description = target + " " + callName;
    if (type->kind == TypeInfo::Kind::Object) {
      call.object = object;
    } else {
      Component* component = componentOfType(*object, *type);
      if (!component) {
        context.error("object \"" + target + "\" has no " + typeName + " component");
        continue;
      }
      call.component = component;
    }
    // A missing argument becomes JSON null, so from here on it is treated like an explicit null.
    const nlohmann::json arg = entry.contains("arg") ? entry["arg"] : nlohmann::json();
    DecodeContext::Field argField(context, "arg");
    switch (operation->arg) {
      case ArgKind::None:
        if (!arg.is_null()) context.error(callName + " takes no argument");
        break;
      case ArgKind::Int: {
        int v = 0;
        decodeField(arg, v, context);
        call.argument = v;
        break;
      }
      case ArgKind::Float: {
        float v = 0;
        decodeField(arg, v, context);
        call.argument = v;
        break;
      }
      case ArgKind::Bool: {
        bool v = false;
        decodeField(arg, v, context);
        call.argument = v;
        break;
      }
      case ArgKind::String: {
        std::string v;
        decodeField(arg, v, context);
        call.argument = v;
        break;
      }
      case ArgKind::Object: {
        GameObject* v = nullptr;
        decodeField(arg, v, context);
        call.argument = Ref<GameObject>(v);
        break;
      }
      case ArgKind::Component: {
        GameObject* v = nullptr;
        decodeField(arg, v, context);
        Component* c = nullptr;
        if (v && operation->argType) c = componentOfType(*v, *operation->argType);
        // When the object itself was not found, v is null and this second message is held back.
        if (v && !c) context.error("argument object has no matching component");
        call.argument = Ref<Component>(c);
        break;
      }
      case ArgKind::Asset: {
        Asset* v = nullptr;
        // Null gives a null asset without an error; a number or a list is reported.
        if (arg.is_string())
          v = context.resolveAsset(arg.get<std::string>(), operation->argType);
        else if (!arg.is_null())
          context.error("expected an asset name, got " + describeJson(arg));
        call.argument = v;
        break;
      }
    }
    // Argument faults do not leave the loop, so such a call is appended as well. Success has to be
    // judged by the context's errors, not by the length of the list.
    out.calls.push_back(std::move(call));
  }
}

Value valueFromText(const std::string& text, const OperationInfo& operation,
                    const std::function<GameObject*(const std::string&)>& resolveObject,
                    const std::function<Asset*(const std::string&)>& resolveAsset,
                    std::string& error) {
  error.clear();
  auto needs = [&](const char* what) {
    error = "expected " + std::string(what) + ", got \"" + text + "\"";
  };
  switch (operation.arg) {
    case ArgKind::None:
      if (!text.empty()) error = "operation takes no argument";
      return {};
    case ArgKind::Int: {
      size_t used = 0;
      try {
        const int v = std::stoi(text, &used);
        // The whole text must be used up: "12abc" parses as 12 with `used` 2 of 5 and is refused.
        // Empty or out-of-range text throws and ends at the same message.
        if (used == text.size()) return v;
      } catch (...) {
      }
      needs("a whole number");
      return {};
    }
    case ArgKind::Float: {
      size_t used = 0;
      try {
        const float v = std::stof(text, &used);
        // stof also takes exponents, "inf" and "nan", so "1e3" gives 1000.
        if (used == text.size()) return v;
      } catch (...) {
      }
      needs("a number");
      return {};
    }
    case ArgKind::Bool:
      // The match is exact, so "True" is refused.
      if (text == "true" || text == "1") return true;
      if (text == "false" || text == "0") return false;
      needs("true or false");
      return {};
    case ArgKind::String:
      return text;
    case ArgKind::Object: {
      GameObject* object = resolveObject(text);
      if (!object) error = "no object at \"" + text + "\"";
      return Ref<GameObject>(object);
    }
    case ArgKind::Component: {
      GameObject* object = resolveObject(text);
      if (!object) {
        error = "no object at \"" + text + "\"";
        return {};
      }
      // The text names only the object; which component is meant comes from the operation's
      // argument type.
      Component* c = operation.argType ? componentOfType(*object, *operation.argType) : nullptr;
      if (!c) error = "object \"" + text + "\" has no matching component";
      return Ref<Component>(c);
    }
    case ArgKind::Asset: {
      Asset* asset = resolveAsset(text);
      if (!asset) error = "no asset \"" + text + "\"";
      return asset;
    }
  }
  // Reached only when `operation.arg` holds none of the kinds above.
  return {};
}

}  // namespace engine
