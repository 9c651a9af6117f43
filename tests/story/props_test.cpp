// Park mode's spawner and objectives, the population pickers, the glider of props, the dragged
// prop and the spinners.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/graphic.h"
#include "engine/ui/touch_pad.h"
#include "engine/view/camera.h"
#include "story/destructable.h"
#include "story/drag_object.h"
#include "story/item_spawner.h"
#include "story/lerp_this_transform.h"
#include "story/material_swap.h"
#include "story/population.h"
#include "story/spinners.h"
#include "story/ui_manager.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

using engine::PointerEvent;

// An objective template: a beam, an intact and a broken look, a coin and a burst.
const char* kObjective = R"({"name": "Can", "components": [
    {"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true},
    {"type": "Destructable", "normalMesh": "Can/Whole", "destroyedMesh": "Can/Broken",
     "catCoin": "Can/Coin", "PFX": "Can/Burst", "powerBeamFx": "Can/Beam",
     "beamColor": [0.2, 0.6, 1, 1]}],
  "children": [{"name": "Whole"}, {"name": "Broken", "active": false},
               {"name": "Coin", "active": false}, {"name": "Burst", "active": false},
               {"name": "Beam", "components": [{"type": "ParticleSystem"}]}]})";

// 15 areas of three points each, kind k's areas named K<k>A<i>.
std::string areas() {
  // Two JSON fragments grow in the same loop: `out` holds the area objects and `list` their quoted
  // paths, so the spawner's list and the hierarchy keep the same order.
  std::string out, list;
  for (int a = 0; a < 15; ++a) {
    // Five areas in a row belong to one kind. For a = 7 this gives 7 / 5 + 1 = 2 and 7 % 5 = 2, so
    // the area is K2A2.
    const std::string name = "K" + std::to_string(a / 5 + 1) + "A" + std::to_string(a % 5);
    out += std::string(a ? "," : "") + R"({"name": ")" + name + R"(", "children": [
        {"name": "P0"}, {"name": "P1"}, {"name": "P2"}]})";
    // The path is written out in full, so it resolves only while this object hangs under an object
    // named Park, as it does in parkScene.
    list += std::string(a ? "," : "") + "\"Park/Areas/" + name + "\"";
  }
  return R"({"name": "Areas", "components": [{"type": "ItemSpawner", "spawnAreas": [)" + list +
         "]}], \"children\": [" + out + "]}";
}

// Builds the park level's scene. The panel, the third icon and the third text start hidden, so a
// test that finds them shown knows that spawning turned them on. The flag goes into the scene as
// threeObjectivesLevel.
std::string parkScene(bool threeKinds) {
  // All three kinds use the same template, so spawned objects look alike and can be told apart
  // only by their objectiveKey or by the area they hang in.
  return R"({"objects": [
  {"name": "HUD", "components": [{"type": "Mowl.UI_Manager", "parkObjsPanel": "HUD/Panel",
      "item1": "HUD/Panel/I1", "item2": "HUD/Panel/I2", "item3": "HUD/Panel/I3",
      "item1Text": "HUD/Panel/T1", "item2Text": "HUD/Panel/T2", "item3Text": "HUD/Panel/T3"}],
   "children": [{"name": "Panel", "active": false, "children": [
      {"name": "I1", "components": [{"type": "Image"}]},
      {"name": "I2", "components": [{"type": "Image"}]},
      {"name": "I3", "active": false, "components": [{"type": "Image"}]},
      {"name": "T1", "components": [{"type": "Text"}]},
      {"name": "T2", "components": [{"type": "Text"}]},
      {"name": "T3", "active": false, "components": [{"type": "Text"}]}]}]},
  {"name": "Park", "components": [{"type": "ObjectsToSpawn", "Object1": "Can",
      "Object2": "Can", "Object3": "Can", "threeObjectivesLevel": )" +
         std::string(threeKinds ? "true" : "false") + R"(}],
   "children": [)" +
         areas() + R"(]}
]})";
}

// A loaded park level whose objectives have already been spawned. Tests that take the first or
// last Destructable need this, because the scene itself holds none before the spawner runs.
struct Park {
  // The template is registered as a file beside the scene, under the name that Object1 to Object3
  // refer to. The seed goes to the engine, so a test can repeat a draw or vary it.
  explicit Park(bool threeKinds, uint64_t seed = 1)
      : game({{"Park", parkScene(threeKinds)}, {"templates/Can.json", kObjective}}, seed) {
    game->loadSceneNow("Park");
    game.frame();
    // Spawning is called by hand with the park's own settings. It comes after a first frame on the
    // loaded scene, and another frame follows so that the new objects have run once before a test
    // looks at them.
    game.at<ItemSpawner>("Park/Areas").SpawnRandomly(&game.at<ObjectsToSpawn>("Park"));
    game.frame();
  }
  // Spawned objectives per kind, and the points used.
  std::map<int, int> kinds() {
    // A kind without objectives gets no entry rather than a zero. Comparing the whole map with {1:
    // 5, 2: 5} therefore also proves that nothing of kind 3 was spawned.
    std::map<int, int> out;
    for (auto* d : game->findAll<Destructable>()) ++out[d->objectiveKey];
    return out;
  }
  StoryEngine game;
};

// Runs the level with two and with three kinds and checks the spawned objects, the HUD's total and
// the panel against each other: 2 x 5 = 10 objectives, or 3 x 5 = 15.
TEST(ItemSpawner, SpawnsFiveOfEachKindAndTellsTheHud) {
  struct Case {
    bool threeKinds;
    std::map<int, int> kinds;
    int total;
  };
  for (const Case& c :
       {Case{false, {{1, 5}, {2, 5}}, 10}, Case{true, {{1, 5}, {2, 5}, {3, 5}}, 15}}) {
    Park park(c.threeKinds);
    EXPECT_EQ(park.kinds(), c.kinds);
    UI_Manager& hud = park.game.at<UI_Manager>("HUD");
    EXPECT_EQ(hud.totalParkObjectives, c.total);
    EXPECT_TRUE(park.game.shown("HUD/Panel"));
    EXPECT_EQ(park.game.shown("HUD/Panel/I3"), c.threeKinds) << "the third icon only with three";
    EXPECT_EQ(park.game.shown("HUD/Panel/T3"), c.threeKinds);
    // K2A4 is the last area of the second kind, so finding an objective there shows that the
    // kind's run of areas is used to its end. Either point will do, since the draw picks between
    // them.
    EXPECT_TRUE(park.game->findByPath("Park/Areas/K2A4/P0/Can") ||
                park.game->findByPath("Park/Areas/K2A4/P1/Can"))
        << "an objective is a child of its point";
    // K3A0 is the first area of the third kind. It must stay empty in a level of two kinds even
    // though the scene still lists it.
    EXPECT_EQ(park.game->findByPath("Park/Areas/K3A0/P0/Can") != nullptr ||
                  park.game->findByPath("Park/Areas/K3A0/P1/Can") != nullptr,
              c.threeKinds);
  }
}

// Collects the names of the points used over six seeds, with 15 areas drawn per seed. The set must
// match exactly, so the test fails if P2 is ever picked and also if P0 or P1 never comes up.
TEST(ItemSpawner, NeverUsesAnAreasLastPoint) {
  std::set<std::string> used;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    Park park(true, seed);
    // The spawned object's parent is the point it was placed on, so the parent's name tells which
    // of the area's points was drawn.
    for (auto* d : park.game->findAll<Destructable>())
      used.insert(d->gameObject().transform().parent()->gameObject().name);
  }
  EXPECT_EQ(used, (std::set<std::string>{"P0", "P1"}));
}

// Validates the scene without loading it. Two entries are below the minimum of 11, and the exact
// count of one means that listing the same area twice adds no second message.
TEST(ItemSpawner, TooFewAreasIsASceneDataError) {
  StoryEngine game{{{"Bad", R"({"objects": [{"name": "S", "components": [
      {"type": "ItemSpawner", "spawnAreas": ["S", "S"]}]}]})"}}};
  const auto faults = game->validateScene("Bad");
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("at least 11 spawn areas"), std::string::npos) << faults[0];
}

// Follows one objective from its spawned state through its break: the look is swapped, the coin
// and burst appear, the collider goes off, the beam stops and the HUD counts it.
TEST(Destructable, BreaksReportsAndCannotBeBrokenThroughItsColliderAgain) {
  Park park(false);
  UI_Manager& hud = park.game.at<UI_Manager>("HUD");
  // The checks on item1Counter below rely on the first match being an objective of kind 1.
  Destructable* can = park.game->findAll<Destructable>().front();
  engine::GameObject& object = can->gameObject();
  // The colour comes from beamColor in the template and not from the particle system, which sets
  // none there. A match shows that Destructable passed it on.
  EXPECT_EQ(can->powerBeamFx->startColor, (engine::Color{0.2f, 0.6f, 1, 1}));
  EXPECT_TRUE(can->powerBeamFx->isEmitting());

  can->OnItemDestroyed();
  EXPECT_FALSE(object.findChild("Whole")->activeSelf());
  EXPECT_TRUE(object.findChild("Broken")->activeSelf());
  EXPECT_TRUE(object.findChild("Coin")->activeSelf());
  EXPECT_TRUE(object.findChild("Burst")->activeSelf());
  // With the collider off, physics can no longer find the object. This is what keeps a broken
  // objective from being hit again, as OnItemDestroyed itself does not refuse a second call.
  EXPECT_FALSE(object.getComponent<engine::physics::BoxCollider>()->enabled());
  EXPECT_FALSE(can->powerBeamFx->isEmitting()) << "the beam marks what is left";
  EXPECT_EQ(hud.item1Counter, 1);
  EXPECT_EQ(hud.currentParkObjectivesComplete, 1);

  can->OnItemDestroyed();  // a second call still counts: the HUD decides
  EXPECT_EQ(hud.item1Counter, 2);
}

// Here the can is placed by the scene and no spawner has prepared it. Breaking it must still swap
// the look and show the coin, while all of the HUD's park counters stay at zero.
TEST(Destructable, BrokenInAStoryLevelShowsItsBreakButIsNoParkObjective) {
  StoryEngine game{{{"House", R"({"objects": [
      {"name": "HUD", "components": [{"type": "Mowl.UI_Manager"}]},
      {"name": "Shelf", "children": [{"name": "Can", "template": "Can"}]}]})"},
                    {"templates/Can.json", kObjective}}};
  ASSERT_TRUE(game->loadSceneNow("House"));
  game.frame();
  game.at<Destructable>("Shelf/Can").OnItemDestroyed();
  EXPECT_TRUE(game.shown("Shelf/Can/Broken"));
  EXPECT_TRUE(game.shown("Shelf/Can/Coin"));
  // The three item counters are summed so that a count landing on any kind would show up.
  const UI_Manager& hud = game.at<UI_Manager>("HUD");
  EXPECT_EQ(hud.currentParkObjectivesComplete, 0);
  EXPECT_EQ(hud.item1Counter + hud.item2Counter + hud.item3Counter, 0);
}

// isDestructable governs the swap of looks alone: with it off, the whole mesh stays and the broken
// one stays hidden, but the coin is still given.
TEST(Destructable, WithoutTheSwapKeepsItsLook) {
  Park park(false);
  Destructable* can = park.game->findAll<Destructable>().back();
  can->isDestructable = false;
  can->OnItemDestroyed();
  EXPECT_TRUE(can->gameObject().findChild("Whole")->activeSelf());
  EXPECT_FALSE(can->gameObject().findChild("Broken")->activeSelf());
  EXPECT_TRUE(can->gameObject().findChild("Coin")->activeSelf());
}

// A character on a shared body wears its own materials: every renderer below the swap, hidden
// ones too, parts and the renderer's own; pairs never chain, other materials stay.
TEST(MaterialSwap, DressesEveryRendererBelowItWherePairsSay) {
  // The two pairs point at each other on purpose. If they were applied one after the other, Fur
  // would become Spots and then Fur again; each material must be looked up once, by what it was
  // before the swap.
  StoryEngine game{{{"Room", R"({"objects": [
      {"name": "Npc", "components": [{"type": "MaterialSwap", "swaps": [
          {"from": "Fur", "to": "Spots"}, {"from": "Spots", "to": "Fur"}]}],
       "children": [
         {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "material": "Fur",
            "parts": [{"shape": "Sphere"}, {"shape": "Box", "material": "Eye"}]}]},
         {"name": "Tail", "active": false, "components": [{"type": "MeshRenderer",
            "parts": [{"shape": "Box", "material": "Fur"}, {"shape": "Box", "material": "Spots"}]}]}]},
      {"name": "Other", "components": [{"type": "MeshRenderer", "material": "Fur"}]}]})"},
                    {"assets/looks.json", R"({"Fur": {"type": "Material", "color": "#f08a24"},
      "Spots": {"type": "Material", "color": "#f2efe9"},
      "Eye": {"type": "Material", "color": "#000000"}})"}}};
  ASSERT_TRUE(game->loadSceneNow("Room"));
  game.frame();
  auto* fur = game->assets().find<engine::Material>("Fur");
  auto* spots = game->assets().find<engine::Material>("Spots");
  auto* eye = game->assets().find<engine::Material>("Eye");
  // Stops here if a material is missing, since comparing null with null further down would pass
  // without proving anything.
  ASSERT_TRUE(fur && spots && eye);
  const auto& body = game.at<engine::SkinnedMeshRenderer>("Npc/Body");
  EXPECT_EQ(body.material, spots);
  // The null has to survive the swap. Writing a material into it would cut the part loose from its
  // renderer's material.
  EXPECT_EQ(body.parts[0].material, nullptr) << "a part without its own wears the renderer's";
  EXPECT_EQ(body.parts[1].material, eye);
  const auto& tail = game.at<engine::MeshRenderer>("Npc/Tail");
  EXPECT_EQ(tail.parts[0].material, spots) << "hidden parts are dressed too";
  // This part began as Spots, so together with the one before it, it shows both directions of the
  // pair working within one renderer.
  EXPECT_EQ(tail.parts[1].material, fur);
  EXPECT_EQ(game.at<engine::MeshRenderer>("Other").material, fur) << "only below the swap";
}

// A pose from 1 to 12 is kept as it is; anything else, such as 0, -3 or 13, is replaced by a draw
// from 1 to 11. Pose 12 can thus be configured but is never drawn.
TEST(Poses, KeepsAConfiguredPoseAndDrawsOtherwise) {
  // Equal bounds pin a configured pose exactly, while 1 and 11 allow whatever the draw gives.
  struct Case {
    int configured;
    int low, high;
  };
  for (const Case& c : {Case{12, 12, 12}, Case{1, 1, 1}, Case{7, 7, 7}, Case{0, 1, 11},
                        Case{-3, 1, 11}, Case{13, 1, 11}}) {
    int draws = 0;
    const int pose = choosePose(c.configured, [&] { return 1 + (draws++ * 5) % 11; });
    EXPECT_GE(pose, c.low) << c.configured;
    EXPECT_LE(pose, c.high) << c.configured;
    // One draw has to be enough: choosePose may not draw again until it likes the result.
    EXPECT_LE(draws, 1) << c.configured;
  }
}

// The three characters cover the cases of a pose: A has none configured, B has the valid 12 and C
// has 13, which is out of range. The pumpkins start hidden, so a lit one was turned on by its
// picker.
const char* kPopulation = R"({"objects": [
  {"name": "Crowd", "components": [{"type": "GenerateRandomNPC",
      "npcList": ["Crowd/A", "Crowd/B", "Crowd/C"]}],
   "children": [
    {"name": "A", "components": [{"type": "Animator"}, {"type": "ActionTriggerAI", "action": "Wave"}, {"type": "poses"}]},
    {"name": "B", "components": [{"type": "Animator"}, {"type": "ActionTriggerAI", "action": "Wave"}, {"type": "poses", "pose": 12}]},
    {"name": "C", "components": [{"type": "Animator"}, {"type": "ActionTriggerAI", "action": "Wave"}, {"type": "poses", "pose": 13}]}]},
  {"name": "Pumpkins", "components": [{"type": "ActivatePumpkin",
      "pumpkins": ["Pumpkins/P0", "Pumpkins/P1", "Pumpkins/P2"]}],
   "children": [{"name": "P0", "active": false}, {"name": "P1", "active": false},
                {"name": "P2", "active": false}]},
  {"name": "Marker", "components": [{"type": "DestroyOnLoad"}]}
]})";

// The first part checks over four seeds that one of each group is left showing. The second part
// wakes the whole crowd in turn to read the pose each character settled on.
TEST(Population, OneCharacterAndOneDecorationAreDrawnAndMarkersGo) {
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    StoryEngine game({{"Pop", kPopulation}}, seed);
    game->loadSceneNow("Pop");
    game.frames(2);
    int shown = 0;
    // shown() gives a bool, which adds as 0 or 1, so the sum is the number of visible characters.
    for (const char* name : {"Crowd/A", "Crowd/B", "Crowd/C"}) shown += game.shown(name);
    EXPECT_EQ(shown, 1) << "seed " << seed;
    const auto& pumpkin = game.at<ActivatePumpkin>("Pumpkins");
    int lit = 0;
    for (const char* name : {"Pumpkins/P0", "Pumpkins/P1", "Pumpkins/P2"}) lit += game.shown(name);
    EXPECT_EQ(lit, 1);
    // rand is the index of the drawn pumpkin. The names follow the order of the list, so index 2
    // has to light P2.
    EXPECT_TRUE(game.shown("Pumpkins/P" + std::to_string(pumpkin.rand)));
    EXPECT_EQ(game->findByPath("Marker"), nullptr);
  }
  StoryEngine game({{"Pop", kPopulation}}, 1);
  game->loadSceneNow("Pop");
  game.frames(2);
  for (const char* name : {"Crowd/A", "Crowd/B", "Crowd/C"}) {
    // The picker leaves a single character active, so the others must be switched on before their
    // pose can be read.
    game.object(name).setActive(true);  // each one's pose, chosen before its first frame
    game.frame();
  }
  EXPECT_GE(game.at<poses>("Crowd/A").pose, 1);
  EXPECT_LE(game.at<poses>("Crowd/A").pose, 11);
  EXPECT_EQ(game.at<poses>("Crowd/B").pose, 12);
  // The configured 13 must have been replaced, and a replacement is at most 11.
  EXPECT_LE(game.at<poses>("Crowd/C").pose, 11);
}

const char* kGlide = R"({"objects": [
  {"name": "Gate", "position": [0, 0, 0], "components": [{"type": "LerpThisTransform",
      "destination": "Open"}]},
  {"name": "Open", "position": [4, 2, 0], "rotation": [0, 90, 0]},
  {"name": "Glow", "components": [{"type": "rotate_glow", "speed": 90}]}
]})";

// The glide runs on scaled time. From x = 0 to 4 in two seconds, it should be at 2 after one
// second, and that value must not move through 60 frames at time scale 0.
TEST(LerpThisTransform, ReachesItsDestinationInTwoSecondsAndHoldsWhilePaused) {
  StoryEngine game{{{"Glide", kGlide}}};
  game->loadSceneNow("Glide");
  game.frame();
  auto& gate = game.object("Gate").transform();
  game.at<LerpThisTransform>("Gate").LerpToTransform();
  game.play(1);
  EXPECT_NEAR(gate.position().x, 2, 0.1);
  game->time().timeScale = 0;
  game.frames(60);
  EXPECT_NEAR(gate.position().x, 2, 0.1) << "paused, it stays";
  game->time().timeScale = 1;
  // The extra 0.05 seconds carries the clock past the end of the glide, so the position can be
  // compared exactly: it has to stop on the destination and not run beyond it.
  game.play(1.05);
  EXPECT_FLOAT_EQ(gate.position().x, 4);
  EXPECT_FLOAT_EQ(gate.position().y, 2);
  EXPECT_NEAR(gate.localEulerAngles().y, 90, 0.05);
}

// The glow runs on real time, so half a second at 90 degrees a second adds 45 degrees whether the
// game is paused or not.
TEST(RotateGlow, TurnsAtTheSameRateWhilePaused) {
  StoryEngine game{{{"Glide", kGlide}}};
  game->loadSceneNow("Glide");
  game.frame();
  // Twice atan2(z, w) is the angle of a quaternion that turns about z alone. The test covers about
  // 90 degrees in all, so the angle does not wrap between readings.
  auto angle = [&] {
    const engine::Quat q = game.object("Glow").transform().localRotation;
    return glm::degrees(2 * std::atan2(q.z, q.w));
  };
  const float before = angle();
  game.playReal(0.5);
  const float running = angle() - before;
  game->time().timeScale = 0;
  game.playReal(0.5);
  EXPECT_NEAR(running, 45, 2);
  // Taking off the start angle and the first half second leaves just the turn made while paused.
  EXPECT_NEAR(angle() - before - running, 45, 2);
}

// The opening spin uses up a budget of 360 degrees. After one second at 140 a second 220 remain,
// and after about 2.6 seconds it is spent, so by three seconds the model must be still.
TEST(RotateChar, SpinsOnceAtTheStartThenTurnsWithADrag) {
  StoryEngine game{{{"Turn", R"({"objects": [{"name": "Model"},
      {"name": "Area", "components": [{"type": "rotateChar", "mom": "Model"}]}]})"}}};
  game->loadSceneNow("Turn");
  auto yaw = [&] {  // -180..180
    const engine::Quat q = game.object("Model").transform().localRotation;
    const float degrees = glm::degrees(2 * std::atan2(q.y, q.w));
    // A quaternion and its negative are the same rotation, so a full turn may read as 360. The
    // remainder folds that to 0, where a plain comparison would fail.
    return std::remainder(degrees, 360.0f);
  };
  game.play(1);  // 140 degrees a second
  EXPECT_NEAR(game.at<rotateChar>("Area").rotationleft, 220, 3);
  game.play(2);
  // Exactly zero is expected: the last step may take only what is left and must not push the
  // budget below it.
  EXPECT_EQ(game.at<rotateChar>("Area").rotationleft, 0);
  EXPECT_NEAR(yaw(), 0, 0.5) << "one whole turn, then still";

  engine::ui::PointerEventData drag;
  drag.delta = {10, 0};  // one unit of the pointer's horizontal axis
  game.at<rotateChar>("Area").onDrag(drag);
  // The sign is opposite to the drag: a pointer moving right turns the model towards negative yaw,
  // here 12.2 degrees for one axis unit.
  EXPECT_NEAR(yaw(), -12.2, 0.1);
}

// A crate on the ground, seen by a camera that casts presses into the world, under a look pad
// that covers the whole screen.
const char* kDrag = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 2, -6], "components": [
      {"type": "Camera"}, {"type": "PhysicsRaycaster"}]},
  {"name": "Crate", "position": [0, 1, 0], "components": [
      {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "DragObject"}]},
  {"name": "Wall", "position": [4, 1, 0], "components": [{"type": "BoxCollider"}]},
  {"name": "HUD", "layer": 5, "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}],
   "children": [{"name": "Pad", "layer": 5, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
      {"type": "Image", "color": "#00000000"}, {"type": "TouchPad"}]},
    {"name": "Button", "layer": 5, "active": false, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
      {"type": "Image"}, {"type": "Button"}]}]}
]})";

// Loads the crate scene and drives it through the engine's input queue, so presses pass through
// the same choice between prop, button and pad as in play.
struct DragScene {
  DragScene() : game{{{"Drag", kDrag}}} {
    game->loadSceneNow("Drag");
    game.frame();
  }
  // Gives the pixel at which the main camera sees an object's centre, dropping the depth. The
  // value goes stale once the object moves, so tests ask again after a drag.
  engine::Vec2 onScreen(const std::string& path) {
    const engine::Vec3 p =
        engine::Camera::main(*game)->worldToScreenPoint(game.object(path).transform().position());
    return {p.x, p.y};
  }
  // One event per frame: the frame run after queueing lets the event take effect before the caller
  // checks anything or sends the next.
  void pointer(PointerEvent::Type type, engine::Vec2 at) {
    game->input().queue({type, at, 0});
    game.frame();
  }
  StoryEngine game;
};

// The press lands 20 and 10 pixels off the crate's centre, and the pointer then travels (300,
// -120). The centre has to travel by the same amount, without jumping to the pointer, and keep its
// distance from the camera.
TEST(DragObject, FollowsThePointerAtItsDepthKeepingTheGrabOffset) {
  DragScene scene;
  auto& crate = scene.game.object("Crate").transform();
  const engine::Vec2 grab = scene.onScreen("Crate") + engine::Vec2(20, 10);
  // Measured before the press, while the crate is still in its starting place, so that the later
  // depth has something to be compared with.
  const float depth = engine::Camera::main(*scene.game)->worldToScreenPoint(crate.position()).z;
  scene.pointer(PointerEvent::Type::Down, grab);
  EXPECT_TRUE(scene.game.at<DragObject>("Crate").isDragged());
  for (int i = 1; i <= 10; ++i)
    scene.pointer(PointerEvent::Type::Drag, grab + engine::Vec2(30.0f * i, -12.0f * i));
  const engine::Vec3 now = crate.position();
  EXPECT_GT(now.x, 1.0f) << "right on screen is +x for this camera";
  EXPECT_GT(now.y, 1.2f);
  EXPECT_NEAR(engine::Camera::main(*scene.game)->worldToScreenPoint(now).z, depth, 1e-3)
      << "it stays in its plane";
  const engine::Vec2 shown = scene.onScreen("Crate");
  // The grab point was the centre plus 20, so taking 20 off again gives the old centre moved by
  // 300 pixels. A crate that snapped to the pointer would miss by 20.
  EXPECT_NEAR(shown.x, grab.x + 300 - 20, 1);
  EXPECT_NEAR(shown.y, grab.y - 120 - 10, 1);
  EXPECT_EQ(scene.game.at<engine::ui::TouchPad>("HUD/Pad").takeDelta(), engine::Vec2(0.0f))
      << "the pad does not look around while a prop is dragged";
  scene.pointer(PointerEvent::Type::Up, grab + engine::Vec2(300, -120));
  EXPECT_FALSE(scene.game.at<DragObject>("Crate").isDragged());
}

// A dragged body is made kinematic so that gravity cannot pull it away from the pointer, and it
// becomes dynamic again on release.
TEST(DragObject, ABodyIsHeldWhileDraggedAndFallsWhenLetGo) {
  DragScene scene;
  auto* body = scene.game.object("Crate").addComponent<engine::physics::Rigidbody>();
  scene.game.frame();
  // Taken after the frame that follows adding the body, so the press aims at where the crate is
  // now.
  const engine::Vec2 grab = scene.onScreen("Crate");
  scene.pointer(PointerEvent::Type::Down, grab);
  EXPECT_TRUE(body->isKinematic);
  for (int i = 1; i <= 10; ++i)
    scene.pointer(PointerEvent::Type::Drag, grab + engine::Vec2(0, -20.0f * i));
  const float lifted = scene.game.object("Crate").transform().position().y;
  EXPECT_GT(lifted, 1.5f);
  // No pointer events arrive in these frames. The crate must hang where it was left, which shows
  // that the hold does not depend on the pointer moving.
  scene.game.frames(10);
  EXPECT_FLOAT_EQ(scene.game.object("Crate").transform().position().y, lifted) << "held";
  scene.pointer(PointerEvent::Type::Up, grab + engine::Vec2(0, -200));
  EXPECT_FALSE(body->isKinematic);
  scene.game.frames(20);
  EXPECT_LT(scene.game.object("Crate").transform().position().y, lifted - 0.3f) << "it falls";
}

// The button covers the whole screen and comes after the pad in the hierarchy. Unlike the pad,
// which gives way to a prop beneath it, it must keep the press, so the same drag leaves the crate
// at x = 0.
TEST(DragObject, AControlOverItKeepsThePress) {
  DragScene scene;
  scene.game.object("HUD/Button").setActive(true);
  const engine::Vec2 start = scene.onScreen("Crate");
  scene.pointer(PointerEvent::Type::Down, start);
  EXPECT_FALSE(scene.game.at<DragObject>("Crate").isDragged());
  for (int i = 1; i <= 5; ++i)
    scene.pointer(PointerEvent::Type::Drag, start + engine::Vec2(20.0f * i, 0));
  scene.pointer(PointerEvent::Type::Up, start + engine::Vec2(100, 0));
  EXPECT_FLOAT_EQ(scene.game.object("Crate").transform().position().x, 0);
}

// Two presses that must reach the pad: one on a wall that has a collider but no DragObject, and
// one at a fixed point near the screen's corner. Having a collider is thus not enough to take a
// press from the pad.
TEST(DragObject, APressBesideItOrOnAPlainColliderGoesToThePad) {
  DragScene scene;
  for (const std::string& at : {std::string("Wall"), std::string()}) {
    const engine::Vec2 start = at.empty() ? engine::Vec2(100, 100) : scene.onScreen(at);
    scene.pointer(PointerEvent::Type::Down, start);
    for (int i = 1; i <= 5; ++i)
      scene.pointer(PointerEvent::Type::Drag, start + engine::Vec2(20.0f * i, 0));
    scene.pointer(PointerEvent::Type::Up, start + engine::Vec2(100, 0));
    EXPECT_NE(scene.game.at<engine::ui::TouchPad>("HUD/Pad").takeDelta().x, 0) << at;
    EXPECT_FLOAT_EQ(scene.game.object("Crate").transform().position().x, 0) << at;
  }
}

}  // namespace
}  // namespace Mowl::testing
