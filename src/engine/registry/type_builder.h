/*
 * Turns member pointers and functions into the type-erased decode and call functions stored in a
 * TypeInfo. A Registry template such as component fills a new record, adds it and returns a
 * TypeBuilder that refers to the stored copy, so chained calls extend the registered type
 * directly. When data is read or an operation is called, the stored lambda casts the void instance
 * back to T and then uses decodeField or ArgTraits. Base types and argument types are looked up
 * during registration, so they have to be registered first.
 */
#pragma once
// Fluent registration of a type's fields and operations. Include only where types register.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/registry/field_codec.h"
#include "engine/registry/registry.h"

namespace engine {

// Maps a C++ parameter type to its ArgKind, its required TypeInfo and the conversion from Value.
// References and const are stripped first, so a const std::string& parameter counts as String. The
// three functions must agree on the order of their cases.
template <class A>
struct ArgTraits {
  using Plain = std::remove_cvref_t<A>;
  static ArgKind kind() {
    // bool comes first because is_integral_v is also true for it and would make it an Int.
    if constexpr (std::is_same_v<Plain, bool>)
      return ArgKind::Bool;
    else if constexpr (std::is_integral_v<Plain> || std::is_enum_v<Plain>)
      return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<Plain>)
      return ArgKind::Float;
    else if constexpr (std::is_same_v<Plain, std::string>)
      return ArgKind::String;
    else if constexpr (std::is_same_v<Plain, GameObject*>)
      return ArgKind::Object;
    else if constexpr (std::is_pointer_v<Plain> &&
                       std::is_base_of_v<Component, std::remove_pointer_t<Plain>>)
      return ArgKind::Component;
    else if constexpr (std::is_pointer_v<Plain> &&
                       std::is_base_of_v<Asset, std::remove_const_t<std::remove_pointer_t<Plain>>>)
      return ArgKind::Asset;
    else
      static_assert(sizeof(A) == 0,
                    "operations take int, float, bool, string, object, component or asset");
  }
  // Runs while the operation is being registered, and the result is stored: a component or asset
  // type registered later leaves argType null.
  static const TypeInfo* type() {
    if constexpr (std::is_pointer_v<Plain> && !std::is_same_v<Plain, GameObject*>)
      return Registry::global().find<std::remove_const_t<std::remove_pointer_t<Plain>>>();
    else
      return nullptr;
  }
  // The caller must pass a Value holding the alternative that kind() names, since std::get throws
  // std::bad_variant_access on another. An Int is not converted for a float parameter. A component
  // or asset of the wrong class becomes a null pointer through dynamic_cast.
  static Plain from(const Value& value) {
    if constexpr (std::is_same_v<Plain, bool>)
      return std::get<bool>(value);
    else if constexpr (std::is_integral_v<Plain> || std::is_enum_v<Plain>)
      return static_cast<Plain>(std::get<int>(value));
    else if constexpr (std::is_floating_point_v<Plain>)
      return static_cast<Plain>(std::get<float>(value));
    else if constexpr (std::is_same_v<Plain, std::string>)
      return std::get<std::string>(value);
    else if constexpr (std::is_same_v<Plain, GameObject*>)
      return std::get<Ref<GameObject>>(value).get();
    else if constexpr (std::is_base_of_v<Component, std::remove_pointer_t<Plain>>)
      return dynamic_cast<Plain>(std::get<Ref<Component>>(value).get());
    else
      return dynamic_cast<Plain>(std::get<Asset*>(value));
  }
};

template <class T>
class TypeBuilder {
 public:
  // Keeps a reference to the record inside the registry, so a builder must not be used after its
  // name is registered again, which destroys that record.
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F>
  TypeBuilder& field(const std::string& name, F T::*member) {
    // The lambda captures only the member pointer; the object arrives with each decode, so one
    // FieldInfo serves every instance of T.
    info_.fields.push_back(
        {name, [member](void* instance, const nlohmann::json& j, DecodeContext& context) {
           decodeField(j, cast(instance)->*member, context);
         }});
    return *this;
  }

  // A number field that must lie in [minimum, maximum]: a count or size that data could
  // otherwise make large enough to stall the game.
  template <class F>
  requires std::is_arithmetic_v<F> TypeBuilder& field(const std::string& name, F T::*member,
                                                      F minimum, F maximum) {
    info_.fields.push_back(
        {name, [member, minimum, maximum](void* instance, const nlohmann::json& j,
                                          DecodeContext& context) {
           // Decoded into a local, so the member keeps its earlier value when the number is
           // malformed or out of range.
           F value{};
           const size_t before = context.errors.size();
           decodeField(j, value, context);
           // decodeField returns nothing, so a grown error count is the sign of failure; going on
           // would test the zero in value and report a second, misleading fault.
           if (context.errors.size() != before) return;
           // Both bounds are allowed: with 1 and 64, the value 64 is stored and 65 is reported as
           // not in 1..64.
           if (value < minimum || value > maximum)
             return context.error(describeJson(j) + " is not in " + nlohmann::json(minimum).dump() +
                                  ".." + nlohmann::json(maximum).dump());
           cast(instance)->*member = value;
         }});
    return *this;
  }

  // A field checked whole once read: `faults` says what is wrong with the value (each fault is
  // reported where the field is written); the value stays as read.
  template <class F>
  TypeBuilder& field(const std::string& name, F T::*member,
                     std::function<std::vector<std::string>(const F&)> faults) {
    info_.fields.push_back(
        {name, [member, faults](void* instance, const nlohmann::json& j, DecodeContext& context) {
           // Bound to the member itself, so unlike the ranged form a faulty value is still stored.
           F& value = cast(instance)->*member;
           const size_t before = context.errors.size();
           decodeField(j, value, context);
           // The check runs only on a value that was read without errors, so faults need not cope
           // with a half-decoded one.
           if (context.errors.size() != before) return;
           for (const std::string& fault : faults(value)) context.error(fault);
         }});
    return *this;
  }

  // Links T to B so that findField and findOperation also search B's entries. B must be registered
  // before this call, otherwise base stays null and its fields count as unknown.
  template <class B>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = Registry::global().find<B>();
    return *this;
  }

  // C may be a base of T, because a pointer to an inherited method has the type of the class that
  // declares it. The method must be non-const, and its return value is dropped.
  template <class R, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& op(const std::string& name, R (C::*method)()) {
    info_.operations.push_back(
        {name, ArgKind::None, nullptr,
         [method](void* instance, const Value&) { (cast(instance)->*method)(); }});
    return *this;
  }

  // Exactly one parameter is supported. Its kind and type are stored for callers to check, and the
  // Value is unpacked at each call.
  template <class R, class C, class A>
  requires std::is_base_of_v<C, T> TypeBuilder& op(const std::string& name, R (C::*method)(A)) {
    info_.operations.push_back({name, ArgTraits<A>::kind(), ArgTraits<A>::type(),
                                [method](void* instance, const Value& v) {
                                  (cast(instance)->*method)(ArgTraits<A>::from(v));
                                }});
    return *this;
  }

  // An operation written as a function of the instance (for engine types and adapters).
  TypeBuilder& opFn(const std::string& name, std::function<void(T&)> fn) {
    info_.operations.push_back({name, ArgKind::None, nullptr,
                                [fn](void* instance, const Value&) { fn(*cast(instance)); }});
    return *this;
  }
  // A cannot be deduced from a bare lambda: name it, as in opFn<int>, or pass a std::function.
  template <class A>
  TypeBuilder& opFn(const std::string& name, std::function<void(T&, A)> fn) {
    info_.operations.push_back(
        {name, ArgTraits<A>::kind(), ArgTraits<A>::type(),
         [fn](void* instance, const Value& v) { fn(*cast(instance), ArgTraits<A>::from(v)); }});
    return *this;
  }

  TypeInfo& info() { return info_; }

 private:
  // The void pointer was made from a Component* or an Asset*, so it must return to that same type
  // before the step down to T. Casting straight to T* would give a wrong address when that base
  // does not lie at the start of T.
  static T* cast(void* instance) {
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(static_cast<Component*>(instance));
    } else if constexpr (std::is_base_of_v<Asset, T>) {
      return static_cast<T*>(static_cast<Asset*>(instance));
    } else {
      return static_cast<T*>(instance);
    }
  }
  TypeInfo& info_;
};

template <class T>
TypeBuilder<T> Registry::component(const std::string& name) {
  static_assert(std::is_base_of_v<Component, T>);
  TypeInfo info;
  info.name = name;
  info.kind = TypeInfo::Kind::Component;
  info.cppType = typeid(T);
  // An abstract type, or one without a default constructor, can still be registered as a base or
  // for matching; its createComponent stays empty, and calling an empty std::function throws.
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
  // dynamic_cast makes this true for classes derived from T as well.
  info.matches = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  info.hooks = componentHooks<T>();
  return TypeBuilder<T>(add(std::move(info)));
}

template <class T>
TypeBuilder<T> Registry::data(const std::string& name) {
  TypeInfo info;
  info.name = name;
  info.kind = TypeInfo::Kind::Struct;
  info.cppType = typeid(T);
  // No factory is set: a data struct lives inside its owner, and decodeField fills it in place.
  return TypeBuilder<T>(add(std::move(info)));
}

template <class T>
TypeBuilder<T> Registry::asset(const std::string& name) {
  static_assert(std::is_base_of_v<Asset, T>);
  TypeInfo info;
  info.name = name;
  info.kind = TypeInfo::Kind::Asset;
  info.cppType = typeid(T);
  // Unlike component, this has no check for constructibility, so an asset type that is abstract or
  // lacks a default constructor does not compile.
  info.createAsset = [] { return std::unique_ptr<Asset>(new T()); };
  return TypeBuilder<T>(add(std::move(info)));
}

template <class E>
void Registry::enumeration(const std::string& name, std::vector<std::pair<std::string, E>> values) {
  TypeInfo info;
  info.name = name;
  info.kind = TypeInfo::Kind::Enum;
  info.cppType = typeid(E);
  // Values are kept as int, the form decodeEnum compares, and their order here is the order in
  // which its error message lists the names.
  for (auto& [key, value] : values) info.enumValues.emplace_back(key, static_cast<int>(value));
  add(std::move(info));
}

}  // namespace engine
