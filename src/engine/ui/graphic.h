#pragma once
// What the UI draws: images (coloured boxes, sprites, simple icon shapes) and text.
// The renderer draws every active, enabled Graphic of a canvas in ui::graphicsInDrawOrder
// order, at ui::screenRect, in ui::displayColor.
#include <string>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/registry/value.h"

namespace engine::ui {

// A picture from the asset catalog. `texture` is a file name under the scenes folder; the
// renderer only opens it when hasSafeTexturePath() holds.
class Sprite : public Asset {
 public:
  std::string texture;
  Vec4 border{0.0f};  // nine-slice borders in texture pixels: left, bottom, right, top

  // Relative, inside the scenes folder (see relativePathFault).
  bool hasSafeTexturePath() const;
};

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;  // can be hit by the pointer (and then blocks what is below)
  // Run-time multiplier set by controls (a pressed button's tint); not scene data.
  Color tint;

  void onActive() override;
  void onInactive() override;

 protected:
  Graphic() = default;
};

class Image : public Graphic {
 public:
  Sprite* sprite = nullptr;  // none: a plain (rounded) box in `color`
  float cornerRadius = 0;    // canvas units
  std::string icon;         // a simple shape the renderer draws ("circle", "star", ...); empty: box
  float fillAmount = 1.0f;  // 0..1, filled from the left (progress bars)
  bool preserveAspect = false;

  void setFillAmount(float amount);
};

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels rarely catch taps; the box under them does

  std::string text;
  float fontSize = 36;  // canvas units
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool bold = false;

  void setText(std::string value) { text = std::move(value); }
};

// The colour to draw: color times tint, with the alpha of the canvas groups above.
Color displayColor(const Graphic& graphic);

}  // namespace engine::ui
