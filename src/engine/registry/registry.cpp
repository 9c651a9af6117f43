/*
 * Keeps the TypeInfo records and answers lookups by name, by C++ type and along the base chain.
 * Registration hands a filled TypeInfo to add, which stores it in byName_ as its owner and indexes
 * it in byType_. Member lookups start at the type itself and follow base, so a derived entry hides
 * one of the same name further up.
 */
#include "engine/registry/registry.h"

#include "engine/object/component.h"

namespace engine {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::String:
      return "string";
    case ArgKind::Object:
      return "object";
    case ArgKind::Component:
      return "component";
    case ArgKind::Asset:
      return "asset";
  }
  return "?";
}

const FieldInfo* TypeInfo::findField(const std::string& fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::findOperation(const std::string& operationName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& o : t->operations)
      if (o.name == operationName) return &o;
  return nullptr;
}

const OperationInfo* TypeInfo::findOperation(const std::string& operationName,
                                             bool withArgument) const {
  // The whole chain is searched for the requested form before settling for the other: with Open()
  // in the type and Open(int) in its base, asking for an argument yields the base's.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& o : t->operations)
      if (o.name == operationName && (o.arg != ArgKind::None) == withArgument) return &o;
  return findOperation(operationName);
}

bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

Registry& Registry::global() {
  static Registry registry;
  return registry;
}

Registry::Registry() {
  TypeInfo object;
  object.name = "GameObject";
  object.kind = TypeInfo::Kind::Object;
  add(std::move(object));
}

TypeInfo& Registry::add(TypeInfo info) {
  auto& slot = byName_[info.name];
  // Must run before the old record is destroyed below, or byType_ could keep a dangling pointer
  // when the name returns with another C++ type.
  if (slot) byType_.erase(slot->cppType);
  slot = std::make_unique<TypeInfo>(std::move(info));
  // A record without a C++ type, such as the constructor's "GameObject", can be found by name
  // only.
  if (slot->cppType != typeid(void)) byType_[slot->cppType] = slot.get();
  return *slot;
}

const TypeInfo* Registry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

const TypeInfo* Registry::typeOf(const Component& component) const {
  if (component.type()) return component.type();
  // Matches the exact dynamic type with no walk to a base, so the result is null if that class is
  // not registered.
  return find(std::type_index(typeid(component)));
}

}  // namespace engine
