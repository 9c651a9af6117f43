/*
 * Overwrites the scene light with a mode's settings and can put the light's own values back. The
 * originals sit in an engine slot beside a reference to their light, which tells whether they are
 * already saved.
 */
#include "puzzle/hud/render_settings.h"

#include "engine/engine.h"
#include "engine/graphics/light.h"
#include "engine/object/ref.h"

namespace puzzle {

namespace {

// The light the settings were written to and its own values, kept by the engine.
struct Replaced {
  engine::Ref<engine::Light> light;
  RenderSettingsAsset values;
};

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
  Replaced& slot = engine.slot<Replaced>();
  // Saved only on the first apply to a light. With intensity 1.0, applying 0.5 and then 0.8 still
  // keeps 1.0; saving each time would keep 0.5.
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

void restoreDefaultRenderSettings(engine::Engine& engine) {
  Replaced& slot = engine.slot<Replaced>();
  if (engine::Light* light = slot.light.get()) write(*light, slot.values);
  // Cleared so that the next apply saves the light's values afresh.
  slot.light = nullptr;
}

}  // namespace puzzle
