// The animation state machine: parameters, transitions, triggers, layers and clips.
#include "engine/animation/animator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine_test_support.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// Drives an Animator through parameters, triggers, cross fades and layers, one engine frame at a
// time. The fixture writes two clips and a controller to a temporary folder, starts a TestEngine
// on it and builds a Cat with a Tail, the part the clips turn. Tests step a frame after changing a
// parameter before they read the state, whereas after Play and CrossFade they read it at once.
struct AnimatorTest : ::testing::Test {
  // The process id and the test name keep tests that run at the same time out of each other's
  // folders.
  fs::path folder =
      fs::temp_directory_path() / ("pawprint-animator-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Owns the engine in which the animator's object is created, so animator must not be used once
  // this is reset.
  std::unique_ptr<TestEngine> t;
  Animator* animator = nullptr;
  void SetUp() override {
    fs::create_directories(folder / "assets");
    // The stream is a temporary, so the file is complete and closed before the engine starts on
    // the folder. Keys are time, then x, y and z: Wag turns the Tail to 40 degrees and back, Hold
    // keeps it at 80.
    std::ofstream(folder / "assets" / "anim.json") << R"({
      "Wag": { "type": "AnimationClip", "length": 1, "loop": true,
               "curves": [ { "path": "Tail", "property": "rotation",
                             "keys": [[0, 0, 0, 0], [0.5, 0, 40, 0], [1, 0, 0, 0]] } ] },
      "Hold": { "type": "AnimationClip", "length": 2, "loop": false,
                "curves": [ { "path": "Tail", "property": "rotation",
                              "keys": [[0, 0, 80, 0], [2, 0, 80, 0]] } ] },
      "Motion": { "type": "AnimatorController",
        "parameters": [ {"name": "walk", "kind": "Bool"}, {"name": "speed", "kind": "Float"},
                        {"name": "Hit", "kind": "Trigger"} ],
        "layers": [
          { "name": "Base", "defaultState": "Idle",
            "states": [ {"name": "Idle", "clip": "Wag"}, {"name": "Walk"}, {"name": "Run"},
                        {"name": "Stagger", "length": 0.5}, {"name": "Still", "clip": "Hold"} ],
            "transitions": [
              {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "walk", "mode": "If"}]},
              {"from": "Walk", "to": "Run", "conditions": [{"parameter": "speed", "mode": "Greater", "threshold": 2}]},
              {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "walk", "mode": "IfNot"}]},
              {"from": "Any", "to": "Stagger", "conditions": [{"parameter": "Hit", "mode": "If"}]},
              {"from": "Stagger", "to": "Idle", "exitTime": 1} ] },
          { "name": "Action", "defaultWeight": 0, "states": [ {"name": "Empty"}, {"name": "Jump"} ] } ] }
    })";
    t = std::make_unique<TestEngine>(folder.string());
    GameObject* cat = (*t)->createObject("Cat");
    (*t)->createObject("Tail", &cat->transform());
    animator = cat->addComponent<Animator>();
    animator->setController((*t)->assets().find<AnimatorController>("Motion"));
    ASSERT_NE(animator->controller, nullptr);
    // Lets the layers enter their first states, so each test starts one frame in.
    t->frame();
  }
  void TearDown() override {
    t.reset();
    fs::remove_all(folder);
  }
};

TEST_F(AnimatorTest, ParametersDriveTransitions) {
  EXPECT_EQ(animator->currentState(), "Idle");
  animator->SetBool("walk", true);
  t->frame();
  EXPECT_EQ(animator->currentState(), "Walk");
  // 1.5 is not above the threshold of 2, and walk is still true, so neither way out of Walk opens.
  animator->SetFloat("speed", 1.5f);
  t->frame();
  EXPECT_EQ(animator->currentState(), "Walk");
  animator->SetFloat("speed", 3);
  t->frame();
  EXPECT_EQ(animator->currentState(), "Run");
  // Action names no default state and starts in its first one, Empty.
  EXPECT_EQ(animator->history(),
            (std::vector<std::string>{"Base:Idle", "Action:Empty", "Base:Walk", "Base:Run"}));
}

TEST_F(AnimatorTest, TriggersAreConsumedAndExitTimesReturn) {
  animator->SetTrigger("Hit");
  t->frame();
  EXPECT_EQ(animator->currentState(), "Stagger");
  EXPECT_FALSE(animator->GetBool("Hit")) << "a trigger is used up by the transition it fires";
  t->frames(20);  // 0.33 s of a 0.5 s state
  EXPECT_EQ(animator->currentState(), "Stagger");
  // 32 frames are 0.53 s, past the exit time of 1 x 0.5 s. That transition has no conditions.
  t->frames(12);
  EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, ClipsMoveNamedPartsAndLayersStartAtTheirWeights) {
  // With the frame from SetUp this makes 30, or 0.5 s, the key at 40 degrees.
  t->frames(29);  // about half of the wag
  const float angle = animator->gameObject().findChild("Tail")->transform().localEulerAngles().y;
  EXPECT_NEAR(angle, 40, 2);
  EXPECT_EQ(animator->GetLayerWeight(animator->GetLayerIndex("Action")), 0);
  animator->Play("Jump", animator->GetLayerIndex("Action"));
  EXPECT_EQ(animator->currentState(1), "Jump");
  animator->SetBool("nope", true);  // unknown parameters are ignored with a line
  EXPECT_TRUE(Log::instance().contains("Animator: no parameter \"nope\""));
}

// The blend lasts a share of the new state's length (0.2 of a 2 s clip: 0.4 s), starting from
// the pose the old state is in; the new state is current from the start.
TEST_F(AnimatorTest, ACrossFadeBlendsOverAShareOfTheNewStatesLength) {
  auto tailAngle = [&] {
    return animator->gameObject().findChild("Tail")->transform().localEulerAngles().y;
  };
  t->frames(29);  // the wag is near its 40 degree peak
  const float wag = tailAngle();
  animator->CrossFade("Still", 0.2f, 0);
  EXPECT_EQ(animator->currentState(), "Still");
  EXPECT_TRUE(animator->isInTransition(0));
  t->frames(12);  // 0.2 s: half way
  // Half way from about 40 to 80 is near 60; the bounds only demand a pose clearly between the
  // two.
  EXPECT_GT(tailAngle(), wag + 5);
  EXPECT_LT(tailAngle(), 75);
  t->frames(13);  // past 0.4 s
  EXPECT_FALSE(animator->isInTransition(0));
  // Hold has the same angle throughout, so the exact moment within the clip does not matter.
  EXPECT_NEAR(tailAngle(), 80, 0.01);

  animator->CrossFade("Nowhere", 0.2f, 0);  // an unknown state changes nothing
  EXPECT_EQ(animator->currentState(), "Still");
  EXPECT_TRUE(Log::instance().contains("Animator: no state \"Nowhere\""));
}

}  // namespace
}  // namespace engine::testing
