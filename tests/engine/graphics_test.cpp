// Visual data: renderers built from parts in scene data, material properties and property
// blocks, primitive meshes and the headless particle simulation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/graphics/light.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/primitive_mesh.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// A scenes folder named after the process and the running test, so tests run in parallel don't
// share files. It has to be created inside a test, since current_test_info() is null outside one.
struct GraphicsScenes {
  fs::path folder =
      fs::temp_directory_path() / ("pawprint-graphics-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  GraphicsScenes() {
    // Removes what a crashed run with the same process id may have left behind.
    fs::remove_all(folder);
    fs::create_directories(folder / "assets");
    // Scenes refer to these materials by their keys. The temporary stream closes at the end of the
    // statement, so the file is complete before an engine reads it.
    std::ofstream(folder / "assets" / "looks.json") << R"({
      "Ginger": {"type": "Material", "color": [1, 0.5, 0.1, 1]},
      "Pink": {"type": "Material", "color": [1, 0.6, 0.7, 1], "smoothness": 0.8},
      "Parking": {"type": "Material", "color": [0.3, 0.3, 0.3, 1], "pattern": "ParkingLines",
                  "patternColor": [1, 1, 1, 1], "tiling": [6, 6]}
    })";
  }
  ~GraphicsScenes() { fs::remove_all(folder); }
  void write(const std::string& name, const std::string& json) {
    std::ofstream(folder / (name + ".json")) << json;
  }
};

// The sphere names no material and falls back to the renderer's Ginger, while the cone overrides
// it with Pink.
TEST(MeshRendererData, ModelIsMadeOfPartsWithTheirOwnMaterials) {
  GraphicsScenes scenes;
  scenes.write("Room", R"({"objects": [
    {"name": "Cat", "position": [2, 0, 0], "components": [
      {"type": "SkinnedMeshRenderer", "material": "Ginger", "parts": [
        {"shape": "Sphere", "offset": [0, 0.4, 0], "scale": [0.6, 0.5, 0.9]},
        {"shape": "Cone", "offset": [0.15, 0.8, 0.3], "rotation": [0, 0, 10],
         "scale": [0.12, 0.2, 0.12], "material": "Pink"}]}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 1.2}]}
  ]})");
  TestEngine t(scenes.folder.string());
  ASSERT_TRUE(t->loadSceneNow("Room"));
  auto* renderer = t->findFirst<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  // The search by base type must also find the derived renderer that the scene asked for.
  EXPECT_NE(dynamic_cast<SkinnedMeshRenderer*>(renderer), nullptr);
  ASSERT_EQ(renderer->parts.size(), 2u);
  EXPECT_EQ(renderer->parts[1].shape, PrimitiveShape::Cone);
  EXPECT_EQ(renderer->surfaceOf(renderer->parts[0]).color, (Color{1, 0.5f, 0.1f, 1}));
  EXPECT_FLOAT_EQ(renderer->surfaceOf(renderer->parts[1]).smoothness, 0.8f);

  // The body sphere spans x 2 +- 0.3 and y 0.4 +- 0.25; the ear reaches above it.
  const Bounds bounds = renderer->worldBounds();
  EXPECT_NEAR(bounds.min.x, 1.7f, 1e-4f);
  EXPECT_NEAR(bounds.min.y, 0.15f, 1e-4f);
  // The body ends at 0.4 + 0.25 = 0.65, so passing 0.85 takes the cone, which is centred at 0.8
  // with a half height of 0.1 and a slight tilt.
  EXPECT_GT(bounds.max.y, 0.85f);

  auto* sun = t->findFirst<Light>();
  ASSERT_NE(sun, nullptr);
  EXPECT_LT(sun->direction().y, -0.5f);  // pitched down 50 degrees: shines downwards
}

TEST(MeshRendererData, BadPartDataNamesTheField) {
  GraphicsScenes scenes;
  scenes.write("Bad", R"({"objects": [{"name": "Sofa", "components": [
    {"type": "MeshRenderer", "parts": [{"shape": "Donut"}, {"material": "NoSuchLook"}]}]}]})");
  TestEngine t(scenes.folder.string());
  // The log is shared by the whole process; clearing it makes sure that the messages found below
  // come from this load.
  Log::instance().clear();
  EXPECT_FALSE(t->loadSceneNow("Bad"));
  EXPECT_TRUE(Log::instance().contains("Donut"));
  // The unknown material sits in the second part, so this also checks that loading goes on to
  // report it after the bad shape in the first.
  EXPECT_TRUE(Log::instance().contains("NoSuchLook"));
  EXPECT_TRUE(Log::instance().contains("Sofa"));
}

TEST(MaterialProperties, NamedPropertiesMapOntoTheMaterial) {
  Material m;
  m.setFloat(shader::blendCoef, 0.25f);
  // Tiling has two components: x and y are taken, and reading it back as a vector below gives 0
  // for z and w.
  m.setVector(shader::tiling, Vec4(4, 8, 0, 0));
  m.setColor(shader::color, Color{0, 1, 0, 1});
  // A name that matches no member of the material must still be stored and found again.
  m.setFloat("_Wobble", 3);
  EXPECT_FLOAT_EQ(m.blendCoef, 0.25f);
  EXPECT_EQ(m.tiling, Vec2(4, 8));
  EXPECT_EQ(m.color, (Color{0, 1, 0, 1}));
  EXPECT_FLOAT_EQ(m.getFloat("_Wobble"), 3);
  EXPECT_TRUE(m.hasProperty("_Wobble"));
  EXPECT_FALSE(m.hasProperty("_Other"));
  EXPECT_EQ(m.getVector(shader::tiling), Vec4(4, 8, 0, 0));
}

TEST(MaterialProperties, PropertyBlockChangesOneRendererOnly) {
  TestEngine t;
  Material shared;
  shared.color = Color{0.8f, 0.2f, 0.2f, 1};
  auto* shining = t->createObject("A")->addComponent<MeshRenderer>();
  auto* plain = t->createObject("B")->addComponent<MeshRenderer>();
  // Both renderers point at one material, so a block that wrote through to it would also change
  // the plain one.
  shining->material = plain->material = &shared;

  MaterialPropertyBlock block;
  shining->getPropertyBlock(block);
  EXPECT_TRUE(block.isEmpty());
  block.setColor(shader::albedo, Color{0.4f, 0.4f, 0.4f, 0.4f});
  block.setFloat(shader::grayscaleIntensity, 1);
  shining->setPropertyBlock(block);

  // No parts were set, so front() relies on drawnParts() returning at least one. Using the same
  // part for both renderers leaves the block as the sole difference.
  const MeshPart part = shining->drawnParts().front();
  const SurfaceLook lit = shining->surfaceOf(part);
  const SurfaceLook untouched = plain->surfaceOf(part);
  EXPECT_EQ(lit.albedo, (Color{0.4f, 0.4f, 0.4f, 0.4f}));
  EXPECT_FLOAT_EQ(lit.grayscaleIntensity, 1);
  EXPECT_FLOAT_EQ(untouched.grayscaleIntensity, 0);
  EXPECT_EQ(untouched.albedo, (Color{0, 0, 0, 0}));

  MaterialPropertyBlock readBack;
  shining->getPropertyBlock(readBack);
  EXPECT_FLOAT_EQ(readBack.getFloat(shader::grayscaleIntensity), 1);
}

TEST(MaterialProperties, ShadeColorAppliesShineGreyAndPatternBlend) {
  struct Case {
    const char* what;
    float albedo, grey, blend, patternAmount;
    Color expected;
  };
  // Shine adds albedo and clamps: 0.8 + 0.4 becomes 1 and 0.2 + 0.4 becomes 0.6. Full grey is the
  // weighted brightness 0.299 * 0.8 + 0.587 * 0.2 + 0.114 * 0.2 = 0.3794. A blend of 1 hides the
  // pattern, and 0.5 lands halfway to white: (0.8 + 1) / 2 = 0.9 and (0.2 + 1) / 2 = 0.6.
  const Case cases[] = {
      {"plain", 0, 0, 0, 0, {0.8f, 0.2f, 0.2f, 1}},
      {"shine adds", 0.4f, 0, 0, 0, {1.0f, 0.6f, 0.6f, 1}},
      {"full grey", 0, 1, 0, 0, {0.3794f, 0.3794f, 0.3794f, 1}},
      {"pattern shown", 0, 0, 0, 1, {1, 1, 1, 1}},
      {"pattern blended clear", 0, 0, 1, 1, {0.8f, 0.2f, 0.2f, 1}},
      {"pattern half blended", 0, 0, 0.5f, 1, {0.9f, 0.6f, 0.6f, 1}},
  };
  for (const Case& c : cases) {
    SurfaceLook look;
    look.color = Color{0.8f, 0.2f, 0.2f, 1};
    look.pattern = PatternKind::Stripes;
    look.patternColor = Color{1, 1, 1, 1};
    look.albedo = Color{c.albedo, c.albedo, c.albedo, c.albedo};
    look.grayscaleIntensity = c.grey;
    look.blendCoef = c.blend;
    const Color got = shadeColor(look, c.patternAmount);
    EXPECT_NEAR(got.r, c.expected.r, 1e-3f) << c.what;
    EXPECT_NEAR(got.g, c.expected.g, 1e-3f) << c.what;
    EXPECT_NEAR(got.b, c.expected.b, 1e-3f) << c.what;
    EXPECT_NEAR(got.a, c.expected.a, 1e-3f) << c.what;
  }
}

TEST(PrimitiveMesh, EveryShapeFillsTheUnitCubeFacingOutwards) {
  const PrimitiveShape shapes[] = {PrimitiveShape::Box,       PrimitiveShape::Sphere,
                                   PrimitiveShape::Capsule,   PrimitiveShape::Cylinder,
                                   PrimitiveShape::Cone,      PrimitiveShape::Plane,
                                   PrimitiveShape::RoundedBox};
  for (PrimitiveShape shape : shapes) {
    SCOPED_TRACE(static_cast<int>(shape));
    const MeshData mesh = buildPrimitive(shape);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // The box starts inside out, so the first vertex replaces both corners.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
    // The capsule is half as wide as it is tall, while the other shapes reach the full half unit
    // in x.
    const float halfWidth = shape == PrimitiveShape::Capsule ? 0.25f : 0.5f;
    EXPECT_NEAR(hi.x, halfWidth, 1e-3f);
    EXPECT_NEAR(lo.x, -halfWidth, 1e-3f);
    EXPECT_NEAR(hi.z, halfWidth, 1e-2f);
    EXPECT_NEAR(hi.y, shape == PrimitiveShape::Plane ? 0.0f : 0.5f, 1e-3f);
    // Every shape is convex (the plane faces +Y): each real triangle's winding normal points
    // the way its vertex normals do.
    int wrong = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      const MeshVertex& a = mesh.vertices[mesh.indices[i]];
      const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
      const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
      const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      // A triangle with two corners in one place has a cross product near zero and so no direction
      // to compare.
      if (glm::length(face) < 1e-7f) continue;  // the tip of a cone or a pole
      // The sum of the three normals stands for the outward side. Counting the misses gives one
      // failure per shape and not one per triangle.
      if (glm::dot(face, a.normal + b.normal + c.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

struct ParticleTest : ::testing::Test {
  TestEngine t;
  ParticleSystem* effect = nullptr;
  void SetUp() override {
    GameObject* object = t->createObject("Confetti");
    // Switched off before the component is added, so a test can still change the settings; the
    // effect starts with activate(). The defaults here give a single burst of 30 at time 0, each
    // particle living exactly one second.
    object->setActive(false);
    effect = object->addComponent<ParticleSystem>();
    effect->loop = false;
    effect->duration = 0.5f;
    effect->emissionRate = 0;
    effect->bursts = {{0, 30}};
    effect->startLifetime = 1;
    effect->lifetimeRandomness = 0;
  }
  void activate() { effect->gameObject().setActive(true); }
};

TEST_F(ParticleTest, BurstLivesItsLifetimeThenTheSystemStops) {
  activate();
  t.frame();
  EXPECT_TRUE(effect->isPlaying());
  EXPECT_EQ(effect->particleCount(), 30);
  // Brings the time to about 0.62 s: past the duration of 0.5 s, but short of the one second
  // lifetime.
  for (int i = 0; i < 6; ++i) t.frame(0.1);
  EXPECT_FALSE(effect->isEmitting());
  EXPECT_EQ(effect->particleCount(), 30);  // emission over, particles still alive
  EXPECT_TRUE(effect->isPlaying());
  // Now at about 1.12 s, when the whole burst has outlived its second.
  for (int i = 0; i < 5; ++i) t.frame(0.1);
  EXPECT_EQ(effect->particleCount(), 0);
  EXPECT_FALSE(effect->isPlaying());
}

TEST_F(ParticleTest, RateEmitsOverTimeAndLoopsRepeatBursts) {
  effect->bursts = {{0.1f, 5}};
  effect->emissionRate = 20;
  effect->loop = true;
  // Longer than the run, so no particle dies before the count.
  effect->startLifetime = 10;
  activate();
  for (int i = 0; i < 60; ++i) t.frame(1.0 / 60);  // one second: two cycles of 0.5 s
  // The rate gives 20 in one second, and the burst fires at 0.1 s and again at 0.6 s in the second
  // cycle. The tolerance of 1 allows for rounding at frame borders.
  EXPECT_NEAR(effect->particleCount(), 20 + 2 * 5, 1);
  EXPECT_TRUE(effect->isEmitting());
}

TEST_F(ParticleTest, GravityPullsDownAndColourFadesOverLife) {
  effect->gravity = 1;
  // With no speed and a point as the shape, gravity is the one thing left that moves a particle.
  effect->startSpeed = 0;
  effect->startColor = Color{1, 1, 0, 1};
  effect->endColor = Color{1, 0, 0, 0};
  effect->shape = ParticleShape::Point;
  activate();
  t.frame();
  for (int i = 0; i < 5; ++i) t.frame(0.1);
  ASSERT_GT(effect->particleCount(), 0);
  const Particle& p = effect->particles().front();
  EXPECT_LT(effect->worldPosition(p).y, -0.5f);  // about g t^2 / 2 = 1.2 m after 0.5 s
  const Color c = effect->colorOf(p);
  // Alpha runs from 1 to 0 in a straight line, so it equals the share of life that remains. Green
  // fades the same way and is near 0.5 at half life.
  EXPECT_NEAR(c.a, 1 - p.life01(), 1e-4f);
  EXPECT_LT(c.g, 0.6f);
}

TEST_F(ParticleTest, DeactivatingClearsAndReactivatingReplays) {
  activate();
  t.frame();
  ASSERT_EQ(effect->particleCount(), 30);
  effect->gameObject().setActive(false);
  EXPECT_EQ(effect->particleCount(), 0);
  EXPECT_FALSE(effect->isPlaying());
  activate();
  t.frame();
  // Exactly 30 shows that the clock of the effect went back to 0 and fired the burst again, with
  // nothing kept from the first run.
  EXPECT_EQ(effect->particleCount(), 30);
}

TEST_F(ParticleTest, StopEndsEmissionButLetsParticlesFinish) {
  effect->loop = true;
  effect->emissionRate = 50;
  effect->bursts.clear();
  activate();
  t.frame(0.2);
  const int alive = effect->particleCount();
  // A rate of 50 over 0.2 s gives about 10, so more than 5 leaves room for rounding.
  ASSERT_GT(alive, 5);
  effect->Stop();
  t.frame(0.1);
  // After Stop() this is false although particles remain, unlike an effect that ran past its
  // duration, which counts as playing until the last one dies.
  EXPECT_FALSE(effect->isPlaying());
  // Had emission gone on, 0.1 s would have added about 5; none is old enough to die yet.
  EXPECT_LE(effect->particleCount(), alive);
  EXPECT_GT(effect->particleCount(), 0);
}

TEST(ParticleTrail, EmitsByDistanceInWorldSpace) {
  TestEngine t;
  GameObject* animal = t->createObject("Animal");
  auto* trail = animal->addComponent<ParticleSystem>();
  trail->emissionRate = 0;
  trail->emissionPerDistance = 10;
  trail->simulationSpace = SimulationSpace::World;
  trail->startSpeed = 0;
  trail->startLifetime = 5;
  trail->Play();
  t.frame();
  EXPECT_EQ(trail->particleCount(), 0);  // standing still
  for (int i = 0; i < 10; ++i) {
    animal->transform().translate(Vec3(0.1f, 0, 0));
    t.frame();
  }
  // Ten steps of 0.1 make one unit of distance, at 10 particles per unit.
  EXPECT_NEAR(trail->particleCount(), 10, 1);
  // World particles stay where they were left when the animal moves on.
  const Vec3 before = trail->worldPosition(trail->particles().front());
  animal->transform().translate(Vec3(5, 0, 0));
  // No frame runs after the move, so a position still tied to the object's transform would show up
  // as a shift of 5.
  EXPECT_EQ(trail->worldPosition(trail->particles().front()), before);
}

// Each run builds its own engine and clock, so random state carried over from the first to the
// second would change the positions. The comparison is exact on purpose.
TEST(ParticleWorldTest, SameRunGivesTheSameParticles) {
  auto run = [] {
    TestEngine t;
    auto* effect = t->createObject("Fx")->addComponent<ParticleSystem>();
    effect->shape = ParticleShape::Sphere;
    t.frames(20);
    std::vector<float> xs;
    for (const Particle& p : effect->particles()) xs.push_back(p.position.x);
    return xs;
  };
  const auto first = run();
  // Two empty lists would be equal as well and prove nothing.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace engine::testing
