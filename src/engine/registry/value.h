#pragma once
// Values that scene events and play scripts pass to registered operations.
#include <string>
#include <variant>

#include "engine/object/ref.h"

namespace engine {

class GameObject;
class Component;
struct TypeInfo;

// Base of every named asset of the catalog (materials, sprites, sounds, ...).
class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
  const TypeInfo* type = nullptr;
};

enum class ArgKind { None, Int, Float, Bool, String, Object, Component, Asset };

const char* argKindName(ArgKind kind);

using Value = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>,
                           Ref<Component>, Asset*>;

}  // namespace engine
