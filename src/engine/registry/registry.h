#pragma once
// The type registry: each component, data struct, asset and enum type registers its name, its
// fields (read from scene data) and its operations (called by scene events and play scripts)
// once. Names are the game's own, with a dot for namespaced types ("Mowl.UI_Manager").
//
// Registration code includes "engine/registry/type_builder.h":
//   registry.component<Door>("Door")
//       .field("openAngle", &Door::openAngle)
//       .op("Open", &Door::Open)          // no argument
//       .op("SetSpeed", &Door::SetSpeed); // one int/float/bool/string/object/component/asset
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/registry/value.h"

namespace engine {

class Component;
class GameObject;
class DecodeContext;

struct FieldInfo {
  std::string name;
  // `instance` is a Component* for component types, an Asset* for assets, the struct itself
  // for data structs.
  std::function<void(void* instance, const nlohmann::json& value, DecodeContext& context)> decode;
};

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  const TypeInfo* argType = nullptr;  // required type of a component or asset argument
  std::function<void(void* instance, const Value& argument)> call;
};

struct TypeInfo {
  enum class Kind { Component, Struct, Asset, Enum, Object };
  std::string name;
  Kind kind = Kind::Struct;
  std::type_index cppType = typeid(void);
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> createComponent;
  std::function<std::unique_ptr<Asset>()> createAsset;
  std::function<bool(const Component&)> matches;  // is this component of this type (or derived)
  uint8_t hooks = 0xFF;  // per-frame callbacks a component of exactly this type overrides
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<std::pair<std::string, int>> enumValues;

  const FieldInfo* findField(const std::string& fieldName) const;
  const OperationInfo* findOperation(const std::string& operationName) const;
  // The one of that name that takes an argument (or none) as asked, when the type has both
  // forms; else any of that name.
  const OperationInfo* findOperation(const std::string& operationName, bool withArgument) const;
  bool isA(const TypeInfo& other) const;
};

class Registry;

template <class T>
class TypeBuilder;

class Registry {
 public:
  static Registry& global();

  template <class T>
  TypeBuilder<T> component(const std::string& name);
  template <class T>
  TypeBuilder<T> data(const std::string& name);  // a plain struct used as a field
  template <class T>
  TypeBuilder<T> asset(const std::string& name);
  template <class E>
  void enumeration(const std::string& name, std::vector<std::pair<std::string, E>> values);

  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* find(std::type_index type) const;
  template <class T>
  const TypeInfo* find() const {
    return find(std::type_index(typeid(T)));
  }
  std::vector<const TypeInfo*> all() const;

  // The type of a live component (its registered type, or the nearest registered base).
  const TypeInfo* typeOf(const Component& component) const;

  TypeInfo& add(TypeInfo info);  // replaces a type registered again under the same name

 private:
  Registry();
  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace engine
