#include "puzzle/hud/render_settings.h"

#include "engine/engine.h"
#include "engine/graphics/light.h"
#include "engine/object/ref.h"

namespace puzzle {

namespace {

struct Replaced {
  engine::Ref<engine::Light> light;
  RenderSettingsAsset values;
};

Replaced& replaced() {
  static Replaced slot;
  return slot;
}

void write(engine::Light& light, const RenderSettingsAsset& settings) {
  light.color = settings.lightColor;
  light.intensity = settings.lightIntensity;
  light.ambientColor = settings.ambientColor;
  light.ambientIntensity = settings.ambientIntensity;
  light.shadows = settings.shadows;
}

}  // namespace

void applyRenderSettings(engine::Engine& engine, const RenderSettingsAsset* settings) {
  engine::Light* light = engine.findFirst<engine::Light>();
  if (!settings || !light) return;
  Replaced& slot = replaced();
  if (slot.light.get() != light) {
    slot.light = light;
    slot.values.lightColor = light->color;
    slot.values.lightIntensity = light->intensity;
    slot.values.ambientColor = light->ambientColor;
    slot.values.ambientIntensity = light->ambientIntensity;
    slot.values.shadows = light->shadows;
  }
  write(*light, *settings);
}

void restoreDefaultRenderSettings(engine::Engine&) {
  Replaced& slot = replaced();
  if (engine::Light* light = slot.light.get()) write(*light, slot.values);
  slot.light = nullptr;
}

}  // namespace puzzle
