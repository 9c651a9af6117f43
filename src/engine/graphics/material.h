#pragma once
// Surface looks: the Material catalog asset, the per-renderer property block and the names of
// the shader properties the game sets ("_Albedo", "_GrayscaleIntensity", "_BlendCoef", ...).
#include <map>
#include <string>

#include "engine/core/math.h"
#include "engine/registry/value.h"

namespace engine {

namespace shader {
inline constexpr const char* color = "_Color";    // base colour
inline constexpr const char* albedo = "_Albedo";  // colour added on top (shine)
inline constexpr const char* grayscaleIntensity = "_GrayscaleIntensity";  // 0 colour .. 1 grey
inline constexpr const char* blendCoef = "_BlendCoef";     // 0 pattern shown .. 1 clear
inline constexpr const char* tiling = "_Tiling";           // pattern repeats (x, y)
inline constexpr const char* emission = "_EmissionColor";  // light of its own
}  // namespace shader

// A pattern drawn procedurally over the base colour (no image files needed).
enum class PatternKind { None, Stripes, Checker, Dots, Grid, ParkingLines, Noise };

// Named values keyed by shader property name. Floats are kept in x of a Vec4.
class ShaderProperties {
 public:
  void setColor(const std::string& name, const Color& value);
  void setFloat(const std::string& name, float value);
  void setVector(const std::string& name, const Vec4& value);
  Color getColor(const std::string& name) const;
  float getFloat(const std::string& name) const;
  Vec4 getVector(const std::string& name) const;
  bool hasProperty(const std::string& name) const { return values_.count(name) > 0; }
  bool isEmpty() const { return values_.empty(); }
  void clear() { values_.clear(); }
  const std::map<std::string, Vec4>& values() const { return values_; }

 private:
  std::map<std::string, Vec4> values_;
};

// Per-renderer overrides: renderers sharing one material can still look different (one animal
// shines while the others turn grey). Set on a renderer with MeshRenderer::setPropertyBlock.
class MaterialPropertyBlock : public ShaderProperties {};

class Material : public Asset {
 public:
  Color color;  // "_Color"
  PatternKind pattern = PatternKind::None;
  Color patternColor{1, 1, 1, 1};
  Vec2 tiling{1.0f, 1.0f};     // "_Tiling"
  float blendCoef = 0;         // "_BlendCoef": 0 = pattern shown, 1 = plain base colour
  Color emission{0, 0, 0, 0};  // "_EmissionColor"
  float smoothness = 0.3f;     // highlight strength 0..1
  bool transparent = false;    // drawn after opaque surfaces, blended by alpha
  bool unlit = false;          // ignores the light (sky, glowing signs)

  // Shader-property access by name; the names above map onto the fields, any other name is
  // kept as an extra property the renderer may read.
  void setColor(const std::string& name, const Color& value);
  void setFloat(const std::string& name, float value);
  void setVector(const std::string& name, const Vec4& value);
  Color getColor(const std::string& name) const;
  float getFloat(const std::string& name) const;
  Vec4 getVector(const std::string& name) const;
  bool hasProperty(const std::string& name) const;

 private:
  ShaderProperties extra_;
};

// What one drawn part ends up looking like after material, part tint and property block.
struct SurfaceLook {
  Color color;
  PatternKind pattern = PatternKind::None;
  Color patternColor;
  Vec2 tiling{1.0f, 1.0f};
  float blendCoef = 0;
  Color emission{0, 0, 0, 0};
  Color albedo{0, 0, 0, 0};
  float grayscaleIntensity = 0;
  float smoothness = 0.3f;
  bool transparent = false;
  bool unlit = false;
};

// `material` may be null (a plain white surface); `block` may be null.
SurfaceLook resolveSurface(const Material* material, const Color& tint,
                           const MaterialPropertyBlock* block);

// The colour a look shows before lighting at pattern weight `patternAmount` (0..1), with the
// added albedo and the grey-out applied; the renderer's shader does the same per pixel.
Color shadeColor(const SurfaceLook& look, float patternAmount);

}  // namespace engine
