/*
 * Builds located error messages and holds the decoders that need no template parameter: structs,
 * enums and colours. decodeStruct walks the JSON keys and hands each value to the decode function
 * stored in the matching FieldInfo, which can lead back here for nested structs. Problems are
 * recorded in the context and the walk goes on with the next key, so one pass can report several.
 */
#include "engine/registry/field_codec.h"

#include <cstdio>

namespace engine {

void DecodeContext::error(const std::string& message) {
  errors.push_back(location() + ": " + message);
}

// Index parts attach without a dot: file a.json, object Root/Door and the stack hinges, [2], angle
// give "a.json: Root/Door: hinges[2].angle".
std::string DecodeContext::location() const {
  std::string where = file.empty() ? "<data>" : file;
  if (!objectPath.empty()) where += ": " + objectPath;
  if (!fieldStack.empty()) {
    where += ": ";
    for (size_t i = 0; i < fieldStack.size(); ++i) {
      const auto& part = fieldStack[i];
      if (i > 0 && part[0] != '[') where += '.';
      where += part;
    }
  }
  return where;
}

void decodeStruct(const nlohmann::json& value, void* instance, const TypeInfo& type,
                  DecodeContext& context) {
  if (!value.is_object()) {
    context.error("expected an object of " + type.name + ", got " + describeJson(value));
    return;
  }
  // The data drives the loop, not the type: a registered field with no key here keeps the value it
  // had.
  for (auto it = value.begin(); it != value.end(); ++it) {
    DecodeContext::Field field(context, it.key());
    const FieldInfo* info = type.findField(it.key());
    if (!info) {
      context.error("unknown field of " + type.name);
      continue;
    }
    info->decode(instance, it.value(), context);
  }
}

bool decodeEnum(const nlohmann::json& value, int& out, const TypeInfo* type,
                DecodeContext& context) {
  if (int number = 0;
      value.is_number_integer() && jsonToInteger(value, number) == NumberFit::Fits) {
    // Without a list of registered values any integer that fits an int passes; with one, an
    // unlisted number falls through to the error at the end.
    bool known = !type || type->enumValues.empty();
    if (type)
      for (auto& entry : type->enumValues) known = known || entry.second == number;
    if (known) {
      out = number;
      return true;
    }
  }
  if (!type) {
    context.error("expected a whole number, got " + describeJson(value));
    return false;
  }
  if (value.is_string()) {
    for (auto& [name, number] : type->enumValues)
      if (name == value.get<std::string>()) {
        out = number;
        return true;
      }
  }
  std::string names;
  for (auto& [name, number] : type->enumValues) names += (names.empty() ? "" : ", ") + name;
  context.error("expected one of " + type->name + " (" + names + "), got " + describeJson(value));
  return false;
}

bool decodeColor(const nlohmann::json& j, Color& out, DecodeContext& context) {
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length is checked too because %02x also accepts a single digit, and sscanf ignores
    // trailing text. Seven characters leave alpha at 255, so "#ff0000" becomes {1, 0, 0, 1}.
    const bool ok =
        (text.size() == 7 && std::sscanf(text.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
        (text.size() == 9 && std::sscanf(text.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
    if (!ok) {
      context.error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + describeJson(j));
      return false;
    }
    out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
  }
  Vec4 v(1.0f);
  // Takes three or four numbers; out is assigned only after they have all been read.
  if (!decodeFloats<4>(j, v, context, 3)) return false;
  out = {v.x, v.y, v.z, j.size() == 4 ? v.w : 1.0f};
  return true;
}

Component* findComponentByMatch(GameObject& object, const std::function<bool(Component&)>& match) {
  for (auto& c : object.components())
    if (match(*c)) return c.get();
  return nullptr;
}

}  // namespace engine
