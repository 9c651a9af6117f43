// Registration of the visual components and assets for scene data.
#include "engine/graphics/light.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/registry/type_builder.h"

namespace engine {

// Emission from data stays countable: a rate of 1e30 would never finish a frame.
constexpr int kMaxParticles = 10000;
// simulate() spawns in a loop, one pass per particle owed, so this bounds the work of a step: at
// 10000 per second a 0.016 s step owes 160 particles.
constexpr float kMaxEmission = 10000.0f;  // per second or per unit of distance

// Pairs the names used in scene data with C++ members and enum values. The strings are the
// contract: renaming a member here in C++ is harmless, while changing its string breaks the scene
// data that uses it. Enumerations come ahead of the types whose fields hold them, and MeshPart and
// ParticleBurst ahead of the components that keep lists of them.
void registerGraphicsTypes(Registry& registry) {
  // A new PrimitiveShape value needs its own pair in this list before scene data can name it; the
  // same goes for the other enumerations below.
  registry.enumeration<PrimitiveShape>("PrimitiveShape",
                                       {{"Box", PrimitiveShape::Box},
                                        {"Sphere", PrimitiveShape::Sphere},
                                        {"Capsule", PrimitiveShape::Capsule},
                                        {"Cylinder", PrimitiveShape::Cylinder},
                                        {"Cone", PrimitiveShape::Cone},
                                        {"Plane", PrimitiveShape::Plane},
                                        {"RoundedBox", PrimitiveShape::RoundedBox}});
  registry.enumeration<PatternKind>("PatternKind", {{"None", PatternKind::None},
                                                    {"Stripes", PatternKind::Stripes},
                                                    {"Checker", PatternKind::Checker},
                                                    {"Dots", PatternKind::Dots},
                                                    {"Grid", PatternKind::Grid},
                                                    {"ParkingLines", PatternKind::ParkingLines},
                                                    {"Noise", PatternKind::Noise}});
  registry.enumeration<ParticleShape>("ParticleShape", {{"Point", ParticleShape::Point},
                                                        {"Sphere", ParticleShape::Sphere},
                                                        {"Hemisphere", ParticleShape::Hemisphere},
                                                        {"Cone", ParticleShape::Cone},
                                                        {"Box", ParticleShape::Box},
                                                        {"Circle", ParticleShape::Circle}});
  registry.enumeration<SimulationSpace>(
      "SimulationSpace", {{"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}});
  registry.enumeration<LightKind>("LightKind", {{"Directional", LightKind::Directional}});

  // These are the public fields of Material. Properties kept only by shader name, such as
  // "_Albedo" and "_GrayscaleIntensity", have no member to bind and are set through setColor and
  // setFloat at run time.
  registry.asset<Material>("Material")
      .field("color", &Material::color)
      .field("pattern", &Material::pattern)
      .field("patternColor", &Material::patternColor)
      .field("tiling", &Material::tiling)
      .field("blendCoef", &Material::blendCoef)
      .field("emission", &Material::emission)
      .field("smoothness", &Material::smoothness)
      .field("transparent", &Material::transparent)
      .field("unlit", &Material::unlit);

  // A part whose material is left out keeps a null pointer, which surfaceOf() replaces with the
  // renderer's material.
  registry.data<MeshPart>("MeshPart")
      .field("shape", &MeshPart::shape)
      .field("offset", &MeshPart::offset)
      .field("rotation", &MeshPart::rotation)
      .field("scale", &MeshPart::scale)
      .field("material", &MeshPart::material)
      .field("tint", &MeshPart::tint)
      .field("roundness", &MeshPart::roundness);
  // The property block is run-time state and is not offered to scene data. SetMaterial swaps only
  // the renderer's default, so parts with a material of their own keep it, and SetVisible works by
  // enabling or disabling the component.
  registry.component<MeshRenderer>("MeshRenderer")
      .field("shape", &MeshRenderer::shape)
      .field("parts", &MeshRenderer::parts)
      .field("material", &MeshRenderer::material)
      .field("tint", &MeshRenderer::tint)
      .field("castShadows", &MeshRenderer::castShadows)
      .field("receiveShadows", &MeshRenderer::receiveShadows)
      .op("SetMaterial", &MeshRenderer::SetMaterial)
      .op("SetVisible", &MeshRenderer::SetVisible);
  // The class adds no members to MeshRenderer, so naming the base is all the description it needs.
  registry.component<SkinnedMeshRenderer>("SkinnedMeshRenderer").base<MeshRenderer>();

  // One Light carries both the directional and the ambient settings, so a scene sets its sun and
  // its shadow fill on the same component.
  registry.component<Light>("Light")
      .field("kind", &Light::kind)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("ambientColor", &Light::ambientColor)
      .field("ambientIntensity", &Light::ambientIntensity)
      .field("shadows", &Light::shadows);

  // The count is bounded because simulate() makes one spawn attempt per particle of the burst,
  // even once the system is full.
  registry.data<ParticleBurst>("ParticleBurst")
      .field("time", &ParticleBurst::time)
      .field("count", &ParticleBurst::count, 0, kMaxParticles);
  // The particle cap alone would not bound the work of a frame: at the cap spawn() refuses, but
  // the emission loops still count down what is owed. That is why both emission rates carry a
  // limit as well. Live state such as the clock, the carries and the particles themselves stays
  // out of the data.
  registry.component<ParticleSystem>("ParticleSystem")
      .field("duration", &ParticleSystem::duration)
      .field("loop", &ParticleSystem::loop)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("startDelay", &ParticleSystem::startDelay)
      .field("startLifetime", &ParticleSystem::startLifetime)
      .field("lifetimeRandomness", &ParticleSystem::lifetimeRandomness)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("speedRandomness", &ParticleSystem::speedRandomness)
      .field("startSize", &ParticleSystem::startSize)
      .field("endSize", &ParticleSystem::endSize)
      .field("startColor", &ParticleSystem::startColor)
      .field("endColor", &ParticleSystem::endColor)
      .field("gravity", &ParticleSystem::gravity)
      .field("constantVelocity", &ParticleSystem::constantVelocity)
      .field("drag", &ParticleSystem::drag)
      .field("maxParticles", &ParticleSystem::maxParticles, 0, kMaxParticles)
      .field("simulationSpace", &ParticleSystem::simulationSpace)
      .field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
      .field("emissionRate", &ParticleSystem::emissionRate, 0.0f, kMaxEmission)
      .field("emissionPerDistance", &ParticleSystem::emissionPerDistance, 0.0f, kMaxEmission)
      .field("bursts", &ParticleSystem::bursts)
      .field("shape", &ParticleSystem::shape)
      .field("shapeRadius", &ParticleSystem::shapeRadius)
      .field("shapeAngle", &ParticleSystem::shapeAngle)
      .field("shapeBox", &ParticleSystem::shapeBox)
      .op("Play", &ParticleSystem::Play)
      .op("Stop", &ParticleSystem::Stop)
      .op("Clear", &ParticleSystem::Clear)
      .op("Emit", &ParticleSystem::Emit)
      .op("StopAndClear", &ParticleSystem::StopAndClear);
}

}  // namespace engine
