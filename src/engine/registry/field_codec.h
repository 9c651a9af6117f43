/*
 * Converts JSON into a C++ member by choosing a branch at compile time from the member's type.
 * Lists, references and component pointers call decodeField again on a simpler type, structs go
 * through their TypeInfo and decodeStruct, and object, template and asset names are looked up
 * through the DecodeContext. decodeField returns nothing: a failure shows only as a new entry in
 * context.errors, so a caller that must know compares the error count before and after.
 */
#pragma once
// Reading a C++ field from its JSON form in scene data. One function handles every field type
// the game uses; the registry binds it to each registered member.
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/json_file.h"
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/registry/decode_context.h"
#include "engine/registry/registry.h"
#include "engine/registry/value.h"

namespace engine {

class SceneEvent;
class ObjectTemplate;

void decodeSceneEvent(const nlohmann::json& value, SceneEvent& out, DecodeContext& context);
// Decodes a registered struct's fields from a JSON object.
void decodeStruct(const nlohmann::json& value, void* instance, const TypeInfo& type,
                  DecodeContext& context);
bool decodeEnum(const nlohmann::json& value, int& out, const TypeInfo* type,
                DecodeContext& context);
Component* findComponentByMatch(GameObject& object, const std::function<bool(Component&)>& match);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <class T>
void decodeField(const nlohmann::json& j, T& out, DecodeContext& context);

// Accepts from minimum to N numbers, so exactly N unless the caller passes less, as decodeColor
// does with 3 of 4. Elements are written as they are read: [1, 2, "x"] into a Vec3 sets the first
// two before it fails, so pass a local when the target must stay unchanged on error.
template <size_t N, class V>
bool decodeFloats(const nlohmann::json& j, V& out, DecodeContext& context, size_t minimum = N) {
  if (!j.is_array() || j.size() < minimum || j.size() > N) {
    context.error("expected an array of " + std::to_string(N) + " numbers, got " + describeJson(j));
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    float value = 0;
    const NumberFit fit = jsonToFloat(j[i], value);
    if (fit == NumberFit::NotANumber) {
      context.error("expected numbers, got " + describeJson(j));
      return false;
    }
    if (fit == NumberFit::OutOfRange) {
      // Adds the index for this one message, so that the error points at the element, for example
      // size[1].
      DecodeContext::Field item(context, "[" + std::to_string(i) + "]");
      context.error(describeJson(j[i]) + " is " + rangeText<float>());
      return false;
    }
    out[static_cast<int>(i)] = value;
  }
  return true;
}

bool decodeColor(const nlohmann::json& j, Color& out, DecodeContext& context);

template <class T>
void decodeField(const nlohmann::json& j, T& out, DecodeContext& context) {
  // bool must be tested before is_arithmetic_v, which is also true for it and would send it to
  // readNumber.
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return context.error("expected true or false, got " + describeJson(j));
    out = j.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    int value = 0;
    // The type is looked up at each decode, so an enum may be registered after the field that uses
    // it. If it is not registered, decodeEnum gets null and takes any integer that fits an int.
    if (decodeEnum(j, value, Registry::global().find<T>(), context)) out = static_cast<T>(value);
  } else if constexpr (std::is_arithmetic_v<T>) {
    if (const std::string fault = readNumber(j, out); !fault.empty()) context.error(fault);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return context.error("expected a string, got " + describeJson(j));
    out = j.get<std::string>();
  } else if constexpr (std::is_same_v<T, Vec2>) {
    decodeFloats<2>(j, out, context);
  } else if constexpr (std::is_same_v<T, Vec3>) {
    decodeFloats<3>(j, out, context);
  } else if constexpr (std::is_same_v<T, Vec4>) {
    decodeFloats<4>(j, out, context);
  } else if constexpr (std::is_same_v<T, Quat>) {
    // The angles land in a local first, so a bad array leaves the quaternion as it was.
    Vec3 euler(0.0f);
    if (decodeFloats<3>(j, euler, context)) out = quatFromEuler(euler);
  } else if constexpr (std::is_same_v<T, Color>) {
    decodeColor(j, out, context);
  } else if constexpr (IsRef<T>::value) {
    // Starts null, so a value of the wrong JSON kind empties the reference rather than keeping its
    // old target.
    typename IsRef<T>::Target* raw = nullptr;
    decodeField(j, raw, context);
    out = raw;
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return context.error("expected a list, got " + describeJson(j));
    // Clearing first makes resize create fresh elements, so nothing of the old list shows through.
    // A bad element is reported but keeps its place, and the later ones are still decoded.
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      DecodeContext::Field field(context, "[" + std::to_string(i) + "]");
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        // std::vector<bool> hands out proxy objects, which cannot bind to the bool& that
        // decodeField takes.
        bool b = false;
        decodeField(j[i], b, context);
        out[i] = b;
      } else {
        decodeField(j[i], out[i], context);
      }
    }
  } else if constexpr (std::is_same_v<T, GameObject*>) {
    // JSON null clears the pointer without an error, while another non-string value is reported
    // and leaves the pointer alone.
    if (j.is_null()) {
      out = nullptr;
    } else if (!j.is_string()) {
      context.error("expected an object path, got " + describeJson(j));
    } else {
      out = context.resolveObject(j.get<std::string>());
    }
  } else if constexpr (std::is_same_v<T, Transform*>) {
    GameObject* object = nullptr;
    decodeField(j, object, context);
    out = object ? &object->transform() : nullptr;
  } else if constexpr (std::is_same_v<T, const ObjectTemplate*>) {
    if (j.is_null()) {
      out = nullptr;
    } else if (!j.is_string()) {
      context.error("expected a template name, got " + describeJson(j));
    } else {
      out = context.resolveTemplate(j.get<std::string>());
    }
  } else if constexpr (std::is_pointer_v<T> &&
                       std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
    using Target = std::remove_pointer_t<T>;
    GameObject* object = nullptr;
    decodeField(j, object, context);
    out = nullptr;
    // Null came from a JSON null or from a path that gave no object; neither adds a message about
    // a missing component.
    if (!object) return;
    out = dynamic_cast<Target*>(findComponentByMatch(
        *object, [](Component& c) { return dynamic_cast<Target*>(&c) != nullptr; }));
    if (!out) {
      const TypeInfo* type = Registry::global().find<Target>();
      // Reading j as a string cannot throw here: object is non-null only when j held a path.
      context.error("object \"" + j.get<std::string>() + "\" has no " +
                    (type ? type->name : std::string("matching")) + " component");
    }
  } else if constexpr (std::is_pointer_v<T> &&
                       std::is_base_of_v<Asset, std::remove_const_t<std::remove_pointer_t<T>>>) {
    using Target = std::remove_const_t<std::remove_pointer_t<T>>;
    out = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) return context.error("expected an asset name, got " + describeJson(j));
    Asset* asset = context.resolveAsset(j.get<std::string>(), Registry::global().find<Target>());
    // Nothing is reported here for a name that gave no asset; only one that was found but has
    // another class gets the message below.
    if (!asset) return;
    out = dynamic_cast<Target*>(asset);
    if (!out) context.error("asset \"" + j.get<std::string>() + "\" is of the wrong kind");
  } else if constexpr (std::is_same_v<T, SceneEvent>) {
    decodeSceneEvent(j, out, context);
  } else if constexpr (std::is_class_v<T>) {
    // Takes the class types that no earlier branch claimed, so the branches for strings, vectors,
    // colours and references must stay above it.
    const TypeInfo* type = Registry::global().find<T>();
    if (!type) return context.error("field type is not registered");
    decodeStruct(j, &out, *type, context);
  } else {
    // The condition depends on T, so it fails only when decodeField is instantiated for an
    // unsupported type.
    static_assert(sizeof(T) == 0, "no scene-data form for this field type");
  }
}

}  // namespace engine
