/*
 * Stores surface properties by shader name and works out the final look of a drawn part. Material
 * sends the names it has fields for to those fields and the rest to a ShaderProperties map, so
 * both ways of access see one value. resolveSurface() then layers material, property block and
 * tint into a SurfaceLook, and shadeColor() turns such a look into an unlit colour.
 */
#include "engine/graphics/material.h"

#include <algorithm>

namespace engine {

namespace {

Vec4 toVec(const Color& c) { return Vec4(c.r, c.g, c.b, c.a); }
Color toColor(const Vec4& v) { return Color{v.x, v.y, v.z, v.w}; }
// Comparing through std::string matches the text; two const char pointers would be compared by
// address.
bool is(const std::string& name, const char* property) { return name == property; }
Color multiply(const Color& a, const Color& b) {
  return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
// Kept here because the shared shader names in the header do not include these two, though
// Material maps both onto fields.
constexpr const char* patternColorName = "_PatternColor";
constexpr const char* smoothnessName = "_Smoothness";

}  // namespace

// All three setters write to the same map, so a name holds one value whatever its kind: a colour
// stored under a name reads back through getFloat() as its red channel.
void ShaderProperties::setColor(const std::string& name, const Color& value) {
  values_[name] = toVec(value);
}
void ShaderProperties::setFloat(const std::string& name, float value) {
  values_[name] = Vec4(value, 0, 0, 0);
}
void ShaderProperties::setVector(const std::string& name, const Vec4& value) {
  values_[name] = value;
}
// A name that was not set reads as zero in all three getters, with alpha zero too. Use
// hasProperty() to tell an unset value from a stored zero.
Color ShaderProperties::getColor(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? Color{0, 0, 0, 0} : toColor(it->second);
}
float ShaderProperties::getFloat(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? 0.0f : it->second.x;
}
Vec4 ShaderProperties::getVector(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? Vec4(0.0f) : it->second;
}

// A name with a field must not reach extra_, since resolveSurface() reads the field and would miss
// the change. A new mapped name has to be added to the setters, the getters and hasProperty()
// together.
void Material::setColor(const std::string& name, const Color& value) {
  if (is(name, shader::color))
    color = value;
  else if (is(name, shader::emission))
    emission = value;
  else if (is(name, patternColorName))
    patternColor = value;
  else
    extra_.setColor(name, value);
}

void Material::setFloat(const std::string& name, float value) {
  if (is(name, shader::blendCoef))
    blendCoef = value;
  else if (is(name, smoothnessName))
    smoothness = value;
  else
    extra_.setFloat(name, value);
}

// Colour names go through setColor() so that the vector form lands in the same field. Tiling keeps
// x and y only; z and w are dropped and read back as 0.
void Material::setVector(const std::string& name, const Vec4& value) {
  if (is(name, shader::tiling))
    tiling = Vec2(value.x, value.y);
  else if (is(name, shader::color) || is(name, shader::emission) || is(name, patternColorName))
    setColor(name, toColor(value));
  else
    extra_.setVector(name, value);
}

Color Material::getColor(const std::string& name) const {
  if (is(name, shader::color)) return color;
  if (is(name, shader::emission)) return emission;
  if (is(name, patternColorName)) return patternColor;
  return extra_.getColor(name);
}

float Material::getFloat(const std::string& name) const {
  if (is(name, shader::blendCoef)) return blendCoef;
  if (is(name, smoothnessName)) return smoothness;
  return extra_.getFloat(name);
}

Vec4 Material::getVector(const std::string& name) const {
  if (is(name, shader::tiling)) return Vec4(tiling, 0, 0);
  if (is(name, shader::color) || is(name, shader::emission) || is(name, patternColorName))
    return toVec(getColor(name));
  return extra_.getVector(name);
}

// Names backed by a field count as present even at their default values; other names count only
// after being set.
bool Material::hasProperty(const std::string& name) const {
  return is(name, shader::color) || is(name, shader::emission) || is(name, patternColorName) ||
         is(name, shader::blendCoef) || is(name, smoothnessName) || is(name, shader::tiling) ||
         extra_.hasProperty(name);
}

// Later layers win: defaults, then the material, then the block's overrides. The tint multiplies
// whatever colour results, so it also applies to a colour set by the block.
SurfaceLook resolveSurface(const Material* material, const Color& tint,
                           const MaterialPropertyBlock* block) {
  SurfaceLook look;
  if (material) {
    look.color = material->color;
    look.pattern = material->pattern;
    look.patternColor = material->patternColor;
    look.tiling = material->tiling;
    look.blendCoef = material->blendCoef;
    look.emission = material->emission;
    look.smoothness = material->smoothness;
    look.transparent = material->transparent;
    look.unlit = material->unlit;
    // Albedo and greyscale have no Material field, so they come from the extra properties and stay
    // at zero unless set.
    if (material->hasProperty(shader::albedo)) look.albedo = material->getColor(shader::albedo);
    if (material->hasProperty(shader::grayscaleIntensity))
      look.grayscaleIntensity = material->getFloat(shader::grayscaleIntensity);
  }
  // Only the properties named here can be overridden per renderer; pattern, pattern colour,
  // smoothness and unlit stay as the material has them.
  if (block) {
    if (block->hasProperty(shader::color)) look.color = block->getColor(shader::color);
    if (block->hasProperty(shader::albedo)) look.albedo = block->getColor(shader::albedo);
    if (block->hasProperty(shader::grayscaleIntensity))
      look.grayscaleIntensity = block->getFloat(shader::grayscaleIntensity);
    if (block->hasProperty(shader::blendCoef)) look.blendCoef = block->getFloat(shader::blendCoef);
    if (block->hasProperty(shader::tiling)) {
      Vec4 t = block->getVector(shader::tiling);
      look.tiling = Vec2(t.x, t.y);
    }
    if (block->hasProperty(shader::emission)) look.emission = block->getColor(shader::emission);
  }
  look.color = multiply(look.color, tint);
  // Both values serve as mixing weights, so anything outside 0..1 would push colours past their
  // end points.
  look.grayscaleIntensity = std::clamp(look.grayscaleIntensity, 0.0f, 1.0f);
  look.blendCoef = std::clamp(look.blendCoef, 0.0f, 1.0f);
  // Checked after tinting so that a faded tint counts: alpha 1 times tint alpha 0.5 gives 0.5 and
  // makes an opaque material transparent. The small margin keeps rounding just below 1 from doing
  // so.
  if (look.color.a < 0.999f) look.transparent = true;
  return look;
}

Color shadeColor(const SurfaceLook& look, float patternAmount) {
  // The blend coefficient fades the pattern out: amount 0.5 with blendCoef 0.25 gives 0.5 * 0.75 =
  // 0.375 of the pattern colour. Without a pattern the weight is 0 and the base colour stays.
  const float weight = std::clamp(patternAmount, 0.0f, 1.0f) *
                       (look.pattern == PatternKind::None ? 0.0f : 1.0f - look.blendCoef);
  auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
  Color c{mix(look.color.r, look.patternColor.r, weight),
          mix(look.color.g, look.patternColor.g, weight),
          mix(look.color.b, look.patternColor.b, weight), look.color.a};
  // Albedo is added, not mixed, so the sum is capped: 0.8 + 0.5 shows as 1.
  c.r = std::min(1.0f, c.r + look.albedo.r);
  c.g = std::min(1.0f, c.g + look.albedo.g);
  c.b = std::min(1.0f, c.b + look.albedo.b);
  // The weights add up to 1, so a colour that is already grey keeps its brightness. Pure red
  // becomes 0.299.
  const float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  const float g = look.grayscaleIntensity;
  return Color{mix(c.r, grey, g), mix(c.g, grey, g), mix(c.b, grey, g), c.a};
}

}  // namespace engine
