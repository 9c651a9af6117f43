// The services a level's scene events call: the facade, items, the character switcher, one-shot
// sounds, timed effects and the hand grip of interaction objects.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/ik/full_body_ik.h"
#include "engine/animation/ik/hand_poser.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/ui/graphic.h"
#include "story/audio_manager.h"
#include "story/character_manager.h"
#include "story/game_manager.h"
#include "story/ik_make_child.h"
#include "story/instance_manager.h"
#include "story/interaction_ik.h"
#include "story/particles_fx_manager.h"
#include "story/ui_manager.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

// The scene refers to these assets by name. Only GirlMoves has a second layer, so a test that
// plays Wave on layer 1 has to change to the girl first. Empty is the first state of that layer
// and the one it returns to when the controller is applied anew.
const char* kAssets = R"({
  "CatMoves": {"type": "AnimatorController", "layers": [{"states": [{"name": "Prowl"}]}]},
  "GirlMoves": {"type": "AnimatorController",
                "layers": [{"states": [{"name": "Stroll"}]},
                           {"name": "Action", "states": [{"name": "Empty"}, {"name": "Wave", "length": 1}]}]},
  "GirlRig": {"type": "Avatar", "rig": "Girl"},
  "Meow": {"type": "AudioClip", "duration": 0.5},
  "Purr": {"type": "AudioClip", "duration": 0.5}
})";

// An arm of 0.3 m bones hanging from the chest, a hand poser and one finger.
std::string arm(const std::string& side, float x) {
  // std::to_string writes plain decimals, -0.2f as -0.200000, so the text can go straight into the
  // JSON array.
  const std::string at = std::to_string(x);
  return R"({"name": ")" + side + R"(UpperArm", "position": [)" + at +
         R"(, 0.2, 0], "children": [
      {"name": ")" +
         side + R"(LowerArm", "position": [0, -0.3, 0], "children": [
        {"name": ")" +
         side + R"(Hand", "position": [0, -0.3, 0], "components": [{"type": "HandPoser"}],
         "children": [{"name": ")" +
         side + R"(IndexProximal", "position": [0, -0.05, 0]}]}]}]})";
}

// The player's capsule, animator and HUD start with the cat's settings, so a change to the girl
// shows in each of them. Both bodies hang under Player, with the girl switched off. The basket is
// a root object, away from the origin and turned by 30 degrees, so that attaching it and resetting
// it both move and turn it visibly. The finger under each pose has the same name as the finger
// under the matching hand.
std::string scene() {
  return R"({"objects": [
  {"name": "Player", "components": [{"type": "Animator", "controller": "CatMoves"},
                                    {"type": "ActionTrigger"},
                                    {"type": "CharacterController", "radius": 0.28, "height": 0.76}],
   "children": [
     {"name": "CamTarget", "position": [0, 0.5, 0]},
     {"name": "Model", "components": [{"type": "CharacterAttributes", "key": 0, "name": "Cat",
        "icon": "cat", "animator": "CatMoves", "camTargetOffset": [0, 0.5, 0],
        "charCntrCenter": [0, 0.38, 0], "charCntrRadius": 0.28, "charCntrHeight": 0.76,
        "runIcon": "paw", "jumpIcon": "star"}],
      "children": [{"name": "Fish", "active": false}, {"name": "Sock", "active": false},
                   {"name": "Key", "active": false}]},
     {"name": "Girl", "active": false,
      "components": [{"type": "CharacterAttributes", "key": 1, "name": "Mia", "icon": "person",
        "animator": "GirlMoves", "avatar": "GirlRig", "camTargetOffset": [0, 1.3, 0],
        "charCntrCenter": [0, 0.7, 0], "charCntrRadius": 0.22, "charCntrHeight": 1.4,
        "runIcon": "forward", "jumpIcon": "triangle"}, {"type": "FullBodyIK"}],
      "children": [
        {"name": "Flower", "active": false}, {"name": "Umbrella", "active": false},
        {"name": "Hips", "position": [0, 0.8, 0], "children": [
          {"name": "Chest", "position": [0, 0.4, 0], "children": [)" +
         arm("Right", -0.2f) + "," + arm("Left", 0.2f) + R"(]}]}]}]},
  {"name": "Session", "components": [{"type": "Mowl.GameManager", "player": "Player",
                                      "playerMesh": "Player/Model"},
                                     {"type": "Mowl.InstanceManager", "gameplayMusic": "Music"}]},
  {"name": "Music", "components": [{"type": "AudioSource", "volume": 1}]},
  {"name": "HUD", "components": [{"type": "Mowl.UI_Manager", "playerTitle": "HUD/Title",
      "playerIcon": "HUD/Icon", "runButton": "HUD/Run", "jumpButton": "HUD/Jump",
      "moveJoystick": "HUD/Stick", "hintPanel": "HUD/Hint", "hintText": "HUD/Hint/Text",
      "bonusLevelHeader": "HUD/Bonus", "parkModeHeader": "HUD/Park"}],
   "children": [
     {"name": "Title", "components": [{"type": "Text", "text": "Cat"}]},
     {"name": "Icon", "components": [{"type": "Image", "icon": "cat"}]},
     {"name": "Run", "components": [{"type": "Image"}],
      "children": [{"name": "Icon", "components": [{"type": "Image", "icon": "paw"}]}]},
     {"name": "Jump", "components": [{"type": "Image", "icon": "star"}]},
     {"name": "Stick"},
     {"name": "Hint", "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
     {"name": "Bonus", "active": false}, {"name": "Park", "active": false}]},
  {"name": "Characters", "components": [{"type": "Mowl.CharacterManager", "playerParent": "Player",
      "camTarget": "Player/CamTarget", "CharacterAttributes": ["Player/Model", "Player/Girl"]}]},
  {"name": "Items", "components": [{"type": "ItemsManager",
      "catItems": ["Player/Model/Fish", "Player/Model/Sock", "Player/Model/Key"],
      "girlItems": ["Player/Girl/Flower", "Player/Girl/Umbrella"]}]},
  {"name": "Effects", "components": [{"type": "ParticlesFX_Manager",
      "PFX": ["Effects/Sparkles", "Effects/Hearts"]}],
   "children": [{"name": "Sparkles", "components": [{"type": "ParticleSystem"}]},
                {"name": "Hearts", "components": [{"type": "ParticleSystem"}]}]},
  {"name": "Sounds", "components": [{"type": "Mowl.AudioManager"}, {"type": "AudioSource"}]},
  {"name": "Basket", "position": [0, 0.4, 1.5], "rotation": [0, 30, 0],
   "components": [
     {"type": "Mowl.IK_MakeChild", "makeChild": true, "makeChildOfBone": true, "bone": "Chest"},
     {"type": "Mowl.InteractionIK", "rightHand": "Basket/RightGrip", "leftHand": "Basket/LeftGrip",
      "rightHandPoser": "Player/Girl/Hips/Chest/RightUpperArm/RightLowerArm/RightHand",
      "leftHandPoser": "Player/Girl/Hips/Chest/LeftUpperArm/LeftLowerArm/LeftHand",
      "rightHandPoseTransform": "Basket/RightPose", "leftHandPoseTransform": "Basket/LeftPose"}],
   "children": [
     {"name": "RightGrip", "position": [-0.15, -0.1, 0.3], "rotation": [0, 0, 20]},
     {"name": "LeftGrip", "position": [0.15, -0.1, 0.3], "rotation": [0, 0, -20]},
     {"name": "RightPose", "children": [{"name": "RightIndexProximal", "rotation": [0, 0, -70]}]},
     {"name": "LeftPose", "children": [{"name": "LeftIndexProximal", "rotation": [0, 0, 70]}]}]}
]})";
}

// The test framework builds a new fixture for each test, so every test gets its own engine and a
// freshly loaded level. Items, characters or weights changed in one test do not reach the next.
struct Services : ::testing::Test {
  StoryEngine game{{{"Level", scene()}, {"assets/level.json", kAssets}}};
  void SetUp() override {
    ASSERT_TRUE(game->loadSceneNow("Level"));
    game.frame();
  }
  InstanceManager& facade() { return *InstanceManager::Instance(); }
  bool shown(const std::string& path) { return game.shown(path); }
  engine::GameObject& object(const std::string& path) { return game.object(path); }
};

// ---- the facade

TEST_F(Services, TheFacadeHandsEachCallToTheComponentThatDoesTheWork) {
  facade().GiveHint("Find the yarn");
  EXPECT_EQ(game.at<engine::ui::Text>("HUD/Hint/Text").text, "Find the yarn");
  facade().BonusLevelTrigger();
  facade().ParkModeTrigger();
  EXPECT_TRUE(shown("HUD/Bonus"));
  EXPECT_TRUE(shown("HUD/Park"));
  // The joystick and the run button are switched together; the jump button is not part of this
  // call and has to stay.
  facade().JoystickandRun(false);
  EXPECT_FALSE(shown("HUD/Stick"));
  EXPECT_FALSE(shown("HUD/Run"));
  EXPECT_TRUE(shown("HUD/Jump"));

  auto& music = game.at<engine::AudioSource>("Music");
  // The music is switched through its volume: 0 for off and back to 1, the volume the scene gives
  // it, for on.
  facade().GameplayMusicState(false);
  EXPECT_EQ(music.volume, 0.0f);
  facade().GameplayMusicState(true);
  EXPECT_EQ(music.volume, 1.0f);
  EXPECT_EQ(facade().BoolToInt(true), 1);
  EXPECT_EQ(facade().BoolToInt(false), 0);

  facade().ActivateCatItem(1);
  EXPECT_TRUE(shown("Player/Model/Sock"));
  // The change has to come before SetAction, because Wave exists only in the girl's controller.
  facade().ChangeCharacter(1);
  EXPECT_TRUE(shown("Player/Girl"));
  facade().SetAction("Wave");
  game.frames(30);
  EXPECT_EQ(game.at<engine::Animator>("Player").currentState(1), "Wave") << "on the action layer";
  facade().ShowPFX(1);
  EXPECT_TRUE(shown("Effects/Hearts"));
}

// ---- items

TEST_F(Services, ShowingAnItemHidesTheOthersOfItsListOnly) {
  facade().ActivateCatItem(0);
  facade().ActivateGirlItem(1);
  // Fish was shown first and the girl's Umbrella in between. Showing Key must put Fish out but
  // leave Umbrella alone.
  facade().ActivateCatItem(2);
  EXPECT_FALSE(shown("Player/Model/Fish"));
  EXPECT_FALSE(shown("Player/Model/Sock"));
  EXPECT_TRUE(shown("Player/Model/Key"));
  // The girl's body is inactive here, so her item is judged by its own flag and not by whether it
  // can be seen.
  EXPECT_TRUE(object("Player/Girl/Umbrella").activeSelf()) << "the girl's list is its own";

  facade().ActivateCatItem(3);  // past the list: a scene fault, reported, nothing shown
  // Valid indexes are 0 to 2. A wrong index still hides the item that was showing, so Key goes off
  // although nothing takes its place.
  EXPECT_FALSE(shown("Player/Model/Key"));
  EXPECT_TRUE(engine::Log::instance().contains("no cat item 3 (the list has 3)"));
  facade().ActivateCatItem(0);
  facade().DeactivateCatItems();
  facade().DeactivateGirlItems();
  for (const char* item : {"Player/Model/Fish", "Player/Girl/Umbrella"})
    EXPECT_FALSE(object(item).activeSelf()) << item;
}

// ---- characters

TEST_F(Services, ChangingCharacterShowsOneBodyAndAppliesItsSettings) {
  // Both components sit on Player and not on a body, so these references stay good while the
  // bodies are swapped.
  auto& capsule = game.at<engine::physics::CharacterController>("Player");
  auto& animator = game.at<engine::Animator>("Player");
  facade().ChangeCharacter(1);

  EXPECT_FALSE(object("Player/Model").activeSelf());
  EXPECT_TRUE(object("Player/Girl").activeSelf());
  // The game manager's mesh has to follow the change, or code that reads it would go on using the
  // hidden cat.
  EXPECT_EQ(GameManager::Instance()->playerMesh, &object("Player/Girl"));
  EXPECT_EQ(game.at<engine::ui::Text>("HUD/Title").text, "Mia");
  EXPECT_EQ(game.at<engine::ui::Image>("HUD/Icon").icon, "person");
  EXPECT_EQ(game.at<engine::ui::Image>("HUD/Run/Icon").icon, "forward") << "the button's icon";
  EXPECT_EQ(game.at<engine::ui::Image>("HUD/Jump").icon, "triangle") << "no icon child: itself";
  ASSERT_NE(animator.controller, nullptr);
  EXPECT_EQ(animator.controller->name, "GirlMoves");
  EXPECT_EQ(animator.currentState(), "Stroll");
  ASSERT_NE(animator.avatar, nullptr);
  EXPECT_EQ(animator.avatar->rig, "Girl");
  EXPECT_EQ(object("Player/CamTarget").transform().localPosition, engine::Vec3(0, 1.3f, 0));
  EXPECT_EQ(capsule.center, engine::Vec3(0, 0.7f, 0));
  EXPECT_FLOAT_EQ(capsule.radius, 0.22f);
  EXPECT_FLOAT_EQ(capsule.height, 1.4f);
  EXPECT_TRUE(engine::Log::instance().contains("Character Using: 1"));

  // The way back matters as much as the way there: the cat names no avatar, so the girl's must be
  // taken off the animator again and not left in place.
  facade().ChangeCharacter(0);
  EXPECT_TRUE(object("Player/Model").activeSelf());
  EXPECT_FALSE(object("Player/Girl").activeSelf());
  EXPECT_EQ(animator.controller->name, "CatMoves");
  EXPECT_EQ(animator.avatar, nullptr);
  EXPECT_FLOAT_EQ(capsule.height, 0.76f);
  EXPECT_EQ(game.at<engine::ui::Image>("HUD/Run/Icon").icon, "paw");
}

// Choosing the character already in use is not skipped. The test first spoils several settings and
// poses a hand, then checks that the same call puts all of them back.
TEST_F(Services, ChangingToTheCurrentCharacterAgainSwitchesItsBodyOffAndOnAndReappliesAll) {
  facade().ChangeCharacter(1);
  facade().ActivateGirlItem(0);
  auto& capsule = game.at<engine::physics::CharacterController>("Player");
  // Neither 0.9 nor the 5s set below belong to a character, so finding 0.22 and 1.3 afterwards
  // shows that the settings were written again.
  capsule.radius = 0.9f;
  object("Player/CamTarget").transform().localPosition = engine::Vec3(5.0f);
  auto& animator = game.at<engine::Animator>("Player");
  animator.Play("Wave", 1);
  // The girl's hands grip; switching her body off lets go of the pose it held.
  auto& ik = game.at<engine::FullBodyIK>("Player/Girl");
  engine::GameObject& hand = object("Player/Girl/Hips/Chest/RightUpperArm/RightLowerArm/RightHand");
  // The hand's place before the solver touches it, which is what it has to return to.
  const engine::Vec3 rest = hand.transform().position();
  ik.rightHand = {&object("Basket/RightGrip"), 1, 0};
  game.frame();
  // The grip must really have moved the hand; otherwise the later check against the rest position
  // would pass without proving anything.
  ASSERT_GT(glm::distance(hand.transform().position(), rest), 0.1f);
  // With the weight at zero the solver has no more pull on the hand, but no frame follows, so the
  // hand is still where the grip left it when the change is called.
  ik.rightHand.positionWeight = 0;

  facade().ChangeCharacter(1);
  // No frame runs between the change and this check, so it is switching the body off that restores
  // the hand.
  EXPECT_NEAR(glm::distance(hand.transform().position(), rest), 0.0f, 1e-4f);
  EXPECT_TRUE(object("Player/Girl").activeSelf());
  EXPECT_FLOAT_EQ(capsule.radius, 0.22f);
  EXPECT_EQ(object("Player/CamTarget").transform().localPosition, engine::Vec3(0, 1.3f, 0));
  EXPECT_EQ(animator.currentState(1), "Empty") << "the animation set starts afresh";
}

// The keys in the scene are 0 and 1. Bodies are hidden whether or not the key is found, while the
// mesh, capsule, controller and title are written only for a character that exists. The player is
// therefore left with the cat's settings and no visible body.
TEST_F(Services, AKeyNoCharacterHasHidesEveryBodyAndChangesNothingElse) {
  auto& capsule = game.at<engine::physics::CharacterController>("Player");
  facade().ChangeCharacter(7);
  EXPECT_FALSE(object("Player/Model").activeSelf());
  EXPECT_FALSE(object("Player/Girl").activeSelf());
  // The mesh still points at the cat's body even though that body is now hidden.
  EXPECT_EQ(GameManager::Instance()->playerMesh, &object("Player/Model"));
  EXPECT_FLOAT_EQ(capsule.radius, 0.28f);
  EXPECT_EQ(game.at<engine::Animator>("Player").controller->name, "CatMoves");
  EXPECT_EQ(game.at<engine::ui::Text>("HUD/Title").text, "Cat");
  EXPECT_FALSE(engine::Log::instance().contains("Character Using"));
  EXPECT_TRUE(engine::Log::instance().contains("no character has key 7; every body is hidden"));
}

// ---- sounds

TEST_F(Services, SoundsPlayOnceTheSessionHasSettledAndOverlap) {
  auto* meow = game->assets().find<engine::AudioClip>("Meow");
  auto* purr = game->assets().find<engine::AudioClip>("Purr");
  auto& mixer = game->system<engine::AudioMixer>();
  // A clip asked for this early is dropped without an error, and the caller has to ask again
  // later.
  AudioManager::Instance()->PlayClip(meow);
  EXPECT_FALSE(mixer.isPlaying("Meow")) << "before InitBehaviour the source is not taken";
  // After this wait the same call is heard, so a little over one second is enough for the manager
  // to take its source.
  game.play(1.05);
  AudioManager::Instance()->PlayClip(meow);
  game.frame();
  // The clips last half a second and just one frame has passed, so Meow is still sounding. Finding
  // both in the mixer shows that a new clip does not cut off the one before it.
  AudioManager::Instance()->PlayClip(purr);
  EXPECT_TRUE(mixer.isPlaying("Meow"));
  EXPECT_TRUE(mixer.isPlaying("Purr"));
}

// ---- effects

TEST_F(Services, EffectsStartOffAndGoOffFiveRealSecondsAfterTheFirstShow) {
  EXPECT_FALSE(object("Effects/Sparkles").activeSelf()) << "all off before the first frame";
  EXPECT_FALSE(object("Effects/Hearts").activeSelf());
  facade().ShowPFX(0);
  EXPECT_TRUE(shown("Effects/Sparkles"));
  game.playReal(3);
  facade().ShowPFX(1);
  game->time().timeScale = 0;  // the timer runs in real time: a pause does not hold it
  // That makes 3 + 1.9 = 4.9 real seconds since the first show, the last 1.9 of them paused, so
  // both effects are still on.
  game.playReal(1.9);
  EXPECT_TRUE(shown("Effects/Sparkles"));
  EXPECT_TRUE(shown("Effects/Hearts"));
  // Now 5.05 s have passed since the first show but only 2.05 s since the second. A timer of its
  // own would have kept Hearts on.
  game.playReal(0.15);
  EXPECT_FALSE(shown("Effects/Sparkles"));
  EXPECT_FALSE(shown("Effects/Hearts")) << "the first timer also ends the second effect";

  // The two effects have indexes 0 and 1, so 2 is the first one past the end; it is reported in
  // the log.
  facade().ShowPFX(2);
  EXPECT_TRUE(engine::Log::instance().contains("no effect 2 (the list has 2)"));
}

// ---- the hand grip

struct Grip : Services {
  // Found once: once attached, the basket's path goes through the player.
  engine::GameObject* held = nullptr;
  void SetUp() override {
    // The level has to be loaded by the base fixture before the basket can be looked up in it.
    Services::SetUp();
    held = &object("Basket");
  }
  InteractionIK& basket() { return *held->getComponent<InteractionIK>(); }
  engine::Transform& basketAt() { return held->transform(); }
  // The result is dereferenced unchecked, so the name has to be that of an object below the
  // basket.
  engine::GameObject& part(const char* name) { return *held->findChild(name); }
  engine::FullBodyIK& girl() { return game.at<engine::FullBodyIK>("Player/Girl"); }
  engine::GameObject& bone(const std::string& path) {
    return object("Player/Girl/Hips/Chest/" + path);
  }
  // The side is used for all three bones: Right gives RightUpperArm/RightLowerArm/RightHand, the
  // chain that arm() builds below the chest.
  engine::HandPoser& poser(const std::string& side) {
    return *bone(side + "UpperArm/" + side + "LowerArm/" + side + "Hand")
                .getComponent<engine::HandPoser>();
  }
};

// The grip is checked in two stages. Parent, targets, weights and pose roots are read straight
// after the call, and the positions of hand and finger after a frame has let the solver and the
// poser work.
TEST_F(Grip, GrippingAttachesTheObjectSendsTheHandsToItsTargetsAndPosesTheFingers) {
  facade().ChangeCharacter(1);
  ASSERT_FALSE(basket().Body) << "found on gripping";
  basket()._SetIK(true);

  EXPECT_EQ(basket().Body.get(), &girl()) << "the solver among the player's children";
  // Both attach flags: the bone wins, applied second; the object sits on it exactly.
  EXPECT_EQ(basketAt().parent(), &object("Player/Girl/Hips/Chest").transform());
  EXPECT_EQ(basketAt().localPosition, engine::Vec3(0.0f));
  // The quaternion is given with w first, so this is no rotation at all. The basket was turned by
  // 30 degrees in the scene, which shows that attaching clears its rotation as well as its
  // position.
  EXPECT_EQ(basketAt().localRotation, engine::Quat(1, 0, 0, 0));
  EXPECT_EQ(girl().rightHand.target.get(), &part("RightGrip"));
  EXPECT_EQ(girl().leftHand.target.get(), &part("LeftGrip"));
  for (auto* effector : {&girl().rightHand, &girl().leftHand}) {
    EXPECT_EQ(effector->positionWeight, 1.0f);
    EXPECT_EQ(effector->rotationWeight, 1.0f);
  }
  EXPECT_TRUE(poser("Right").enabled());
  EXPECT_EQ(poser("Right").poseRoot.get(), &part("RightPose"));
  EXPECT_EQ(poser("Left").poseRoot.get(), &part("LeftPose"));

  game.frame();  // drawn this way: hands on the grips, fingers curled
  // The grip is within reach. Seen from the chest the shoulder is at (-0.2, 0.2, 0) and the grip
  // at (-0.15, -0.1, 0.3), about 0.43 m apart, while the two arm bones together span 0.6 m.
  engine::GameObject& rightHand = bone("RightUpperArm/RightLowerArm/RightHand");
  EXPECT_NEAR(
      glm::distance(rightHand.transform().position(), part("RightGrip").transform().position()),
      0.0f, 1e-3f);
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(rightHand.transform().rotation(),
                                part("RightGrip").transform().rotation())),
              1.0f, 1e-4f);
  // The angle of -70 is the one RightPose gives its own finger, so the hand's finger has taken
  // over the pose.
  EXPECT_NEAR(rightHand.findChild("RightIndexProximal")->transform().localEulerAngles().z, -70,
              0.01);
}

// With effectRotation off, gripping writes the position weights and leaves the rotation weights as
// they were. The 0.25 set beforehand survives, and the left hand stays at 0.
TEST_F(Grip, WithoutRotationTheHandsReachButKeepTheirOwnRotationWeight) {
  facade().ChangeCharacter(1);
  basket().effectRotation = false;
  girl().rightHand.rotationWeight = 0.25f;
  basket()._SetIK(true);
  EXPECT_EQ(girl().rightHand.positionWeight, 1.0f);
  EXPECT_EQ(girl().rightHand.rotationWeight, 0.25f);
  EXPECT_EQ(girl().leftHand.rotationWeight, 0.0f);
}

TEST_F(Grip, LettingGoKeepsTheTargetsZeroesTheWeightsAndLeavesTheObjectWhereItIsUntilReset) {
  facade().ChangeCharacter(1);
  basket()._SetIK(true);
  game.frame();
  // Moving the player takes the chest and the basket along, so the place of release differs from
  // the place of the grip and from the basket's place in the scene.
  game.at<engine::Animator>("Player").transform().localPosition = engine::Vec3(3, 0, 0);
  const engine::Vec3 carried = basketAt().position();
  basket()._SetIK(false);

  EXPECT_EQ(basketAt().parent(), nullptr);
  // Letting go keeps the world position. Keeping the local one, which was zero on the chest, would
  // have thrown the basket to the origin.
  EXPECT_NEAR(glm::distance(basketAt().position(), carried), 0.0f, 1e-5f);
  EXPECT_EQ(girl().rightHand.target.get(), &part("RightGrip"));
  EXPECT_EQ(girl().rightHand.positionWeight, 0.0f);
  EXPECT_EQ(girl().leftHand.rotationWeight, 0.0f);
  EXPECT_FALSE(poser("Right").enabled());
  EXPECT_EQ(poser("Right").poseRoot.get(), nullptr);
  // A w of 1 or -1 means no rotation, which is how the scene has this finger. No frame runs after
  // the release, so letting go itself straightens it.
  EXPECT_NEAR(std::abs(bone("RightUpperArm/RightLowerArm/RightHand/RightIndexProximal")
                           .transform()
                           .localRotation.w),
              1.0f, 1e-5f)
      << "the finger's own pose";

  // Letting go does not send the basket home; Reset does, back to the position and the 30 degree
  // turn the scene gave it.
  basket().Reset();
  EXPECT_NEAR(glm::distance(basketAt().position(), engine::Vec3(0, 0.4f, 1.5f)), 0.0f, 1e-5f);
  EXPECT_NEAR(basketAt().eulerAngles().y, 30, 0.01);
}

// The bone flag decides first, then the player flag; with both off the object gets no parent. In
// each case its local position is set to zero.
TEST_F(Grip, AttachingToThePlayerAloneOrToNothingStillSitsTheObjectOnItsParent) {
  auto& attach = *held->getComponent<IK_MakeChild>();
  attach.makeChildOfBone = false;
  attach._MakeChild(true);
  EXPECT_EQ(basketAt().parent(), &object("Player").transform());
  EXPECT_EQ(attach.playerAnim, &game.at<engine::Animator>("Player"));
  EXPECT_EQ(basketAt().localPosition, engine::Vec3(0.0f));

  attach._MakeChild(false);
  attach.makeChild = false;
  // A position other than zero is needed here, or the check after the call could not tell that it
  // was written. Without a parent, local zero is the origin of the world.
  basketAt().localPosition = engine::Vec3(1, 2, 3);
  attach._MakeChild(true);
  EXPECT_EQ(basketAt().parent(), nullptr);
  EXPECT_EQ(basketAt().localPosition, engine::Vec3(0.0f));
}

// This test stands outside the Grip fixture because the level text has to be edited before it is
// loaded, and the fixture loads it unchanged in its set-up.
TEST(GripSetUp, AnAutomaticGripHoldsFromTheFirstFrameAndTheAttacherIsMadeWhenMissing) {
  std::string level = scene();
  const std::string manual = R"({"type": "Mowl.InteractionIK", "rightHand")";
  // The searched pieces must match scene() character for character. If one is missing, find
  // returns npos and the replace or erase throws out_of_range, so a change to the scene text has
  // to be repeated here.
  level.replace(level.find(manual), manual.size(),
                R"({"type": "Mowl.InteractionIK", "Manual": false, "rightHand")");
  const std::string attacher =
      R"({"type": "Mowl.IK_MakeChild", "makeChild": true, "makeChildOfBone": true, "bone": "Chest"},)";
  // The comma at the end of the piece goes with it, so that the component list stays valid JSON.
  level.erase(level.find(attacher), attacher.size());
  // The girl is switched on and the cat off in the text itself, so that her body is the active one
  // from loading on, with no call to ChangeCharacter.
  level.replace(level.find(R"("name": "Girl", "active": false)"),
                std::string(R"("name": "Girl", "active": false)").size(), R"("name": "Girl")");
  level.replace(level.find(R"("name": "Model", )"), std::string(R"("name": "Model", )").size(),
                R"("name": "Model", "active": false, )");
  StoryEngine game{{{"Level", level}, {"assets/level.json", kAssets}}};
  ASSERT_TRUE(game->loadSceneNow("Level"));
  auto& basket = game.at<InteractionIK>("Basket");
  ASSERT_NE(basket.makeChild, nullptr);
  EXPECT_EQ(&basket.makeChild->gameObject(), &game.object("Basket"));
  // An attacher made on the spot has both attach flags off, unlike the one the scene declared.
  // That is why the basket ends up without a parent below.
  EXPECT_FALSE(basket.makeChild->makeChild || basket.makeChild->makeChildOfBone);
  game.frame();
  auto& girl = game.at<engine::FullBodyIK>("Player/Girl");
  // Nothing here calls _SetIK: one frame is enough for the automatic grip to find the solver and
  // set its weights.
  EXPECT_EQ(basket.Body.get(), &girl);
  EXPECT_EQ(girl.rightHand.positionWeight, 1.0f);
  EXPECT_EQ(game.object("Basket").transform().parent(), nullptr) << "told to attach to nothing";
  // Even with nothing to attach to, gripping moves the basket from its place in the scene to the
  // origin.
  EXPECT_EQ(game.object("Basket").transform().localPosition, engine::Vec3(0.0f));
}

// ---- the shipped story scenes

class StoryScene : public ::testing::TestWithParam<const char*> {};

// Here the game's own scenes are loaded in place of the small test level, so this also checks that
// their objects and references fit the services.
TEST_P(StoryScene, TheLevelMusicFallsSilentWhilePausedAndTheCatIsTheFirstCharacter) {
  StoryEngine game(StoryEngine::OverFolder{}, gameScenes());
  ASSERT_TRUE(game->loadSceneNow(GetParam()));
  game.play(1.1);
  auto& music = game.at<engine::AudioSource>("GameplayMusic");
  EXPECT_TRUE(music.isPlaying());
  UI_Manager::Instance()->PauseGame(true);
  EXPECT_EQ(music.volume, 0.0f);
  UI_Manager::Instance()->PauseGame(false);
  EXPECT_EQ(music.volume, 1.0f);

  EXPECT_TRUE(game.shown("Player/Model"));
  EXPECT_FALSE(game.shown("Player/Girl"));
  // The girl takes over the HUD's badge and the capsule, and gives both back to the cat.
  auto& capsule = game.at<engine::physics::CharacterController>("Player");
  InstanceManager::Instance()->ChangeCharacter(1);
  EXPECT_TRUE(game.shown("Player/Girl"));
  EXPECT_EQ(game.at<engine::ui::Text>("HUD/PlayerBadge/PlayerTitle").text, "Mia");
  // The cat's capsule is 0.76 high, so more than 1 shows that the girl's size was applied without
  // tying the test to her exact height.
  EXPECT_GT(capsule.height, 1.0f);
  // The skin is stored before the change back, because changing character is what writes the
  // title. The name then comes from the stored choice and not from a fixed one.
  game.store().SetInt("SelectedSkin", 2);
  InstanceManager::Instance()->ChangeCharacter(0);
  EXPECT_TRUE(game.shown("Player/Model"));
  EXPECT_EQ(game.at<engine::ui::Text>("HUD/PlayerBadge/PlayerTitle").text, "Midnight")
      << "the cat goes by the name chosen for it";
  EXPECT_FLOAT_EQ(capsule.height, 0.76f);
}

// The test runs once for each scene name. A scene added here needs the same object paths, such as
// GameplayMusic, Player/Girl and HUD/PlayerBadge/PlayerTitle.
INSTANTIATE_TEST_SUITE_P(Story, StoryScene, ::testing::Values("HouseMode", "YardMode"));

}  // namespace
}  // namespace Mowl::testing
