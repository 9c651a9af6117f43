// The timeline player: tracks follow the playhead, markers are raised as it passes them, a jump
// sets every track's state at once and drops what it jumps over (retroactive markers aside), the
// end leaves every track in its final state, and the camera track drives the brain it is bound
// to.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/audio/audio_mixer.h"
#include "engine/timeline/timeline_player.h"
#include "engine/view/camera.h"
#include "engine/view/virtual_camera.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

using timeline::PostPlayback;
using timeline::TimelinePlayer;

// A 20 s cutscene: the events object is on for the whole of it, an actor walks from x = 0 to
// x = 10 over the first 10 s and stays, enters "Walk" at 0 and "Sit" at 10, a sound at 1 and at
// 19.5, markers at 2 (plain), 5 (retroactive) and 19.5 (plain), two camera shots.
const char* kScene = R"({"objects": [
  {"name": "Director", "components": [{"type": "TimelinePlayer", "timeline": {"duration": 20,
    "activation": [{"name": "Events", "target": "Events", "clips": [{"start": 0, "end": 20}]},
                   {"name": "Door", "target": "Door", "clips": [{"start": 4, "end": 8}],
                    "postPlayback": "Active"}],
    "transforms": [{"target": "Actor", "keys": [
        {"time": 0, "position": [0, 0, 0]},
        {"time": 10, "position": [10, 0, 0], "rotation": [0, 90, 0]}]}],
    "animation": [{"target": "Actor", "keys": [{"time": 0, "state": "Walk"},
                                               {"time": 10, "state": "Sit"}]}],
    "audio": [{"source": "Actor", "keys": [{"time": 1, "clip": "Step"},
                                           {"time": 19.5, "clip": "Chime"}]}],
    "camera": [{"name": "Camera", "shots": [
        {"start": 0, "end": 6, "camera": "ShotA"},
        {"start": 6, "end": 19, "camera": "ShotB",
         "blend": {"style": "Linear", "time": 1}}]}],
    "markers": [
        {"time": 2, "signal": [{"target": "Log", "call": "Recorder.Say", "arg": "m2"}]},
        {"time": 5, "retroactive": true,
         "signal": [{"target": "Log", "call": "Recorder.Say", "arg": "m5"}]},
        {"time": 19.5, "signal": [{"target": "Log", "call": "Recorder.Say", "arg": "m19"}]}]
  }}]},
  {"name": "Events", "active": false},
  {"name": "Door", "active": false},
  {"name": "Actor", "components": [{"type": "Animator", "controller": "Moves"},
                                   {"type": "AudioSource"}]},
  {"name": "Log", "components": [{"type": "Recorder", "label": "log"}]},
  {"name": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain",
      "defaultBlend": {"style": "Cut"}}]},
  {"name": "Follow", "position": [0, 5, 0], "components": [{"type": "VirtualCamera",
                                                            "priority": 50}]},
  {"name": "ShotA", "position": [1, 1, 1], "active": false,
   "components": [{"type": "VirtualCamera", "priority": 1}]},
  {"name": "ShotB", "position": [2, 2, 2], "active": false,
   "components": [{"type": "VirtualCamera", "priority": 1}]}
]})";

// The controller has no transitions and starts in Idle, so seeing Walk or Sit proves that the
// timeline entered it.
const char* kAssets = R"({
  "Moves": {"type": "AnimatorController", "layers": [{"name": "Base", "defaultState": "Idle",
            "states": [{"name": "Idle"}, {"name": "Walk"}, {"name": "Sit"}]}]},
  "Step": {"type": "AudioClip", "duration": 0.1},
  "Chime": {"type": "AudioClip", "duration": 0.1}
})";

// Loads the cutscene for each test and keeps pointers to the objects it drives. The folder is
// declared before the engine, so it outlives the engine on teardown.
struct Cutscene : ::testing::Test {
  TempScenes scenes;
  // Held by pointer because the engine is given the folder only after SetUp has written the scene
  // and its assets.
  std::unique_ptr<TestEngine> t;
  TimelinePlayer* player = nullptr;
  GameObject* events = nullptr;
  GameObject* door = nullptr;
  GameObject* actor = nullptr;
  CameraBrain* brain = nullptr;
  int stops = 0;

  void SetUp() override {
    scenes.write("Cut", kScene);
    scenes.write("assets/cut.json", kAssets);
    t = std::make_unique<TestEngine>(scenes.folder);
    ASSERT_TRUE((*t)->loadSceneNow("Cut"));
    player = (*t)->findFirst<TimelinePlayer>();
    events = (*t)->findByPath("Events");
    door = (*t)->findByPath("Door");
    actor = (*t)->findByPath("Actor");
    brain = (*t)->findFirst<CameraBrain>();
    // A fatal failure in SetUp skips the test body, so the tests can use these pointers unchecked.
    ASSERT_TRUE(player && events && door && actor && brain);
    // Counts how often the end is announced; the tests rely on it to show that one run ends once.
    player->stopped.add([this] { ++stops; });
    t->frame();
  }
  // Steps whole frames of 1/60 s, rounded to the nearest, so 6.47 s is 388 frames. Successive
  // calls add up: the playhead moves on from where the last call left it.
  void play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) t->frame();
  }
  float x() const { return actor->transform().localPosition.x; }
  // Keeps what the Log object's recorder said and cuts the 8 characters of "log.say:", leaving the
  // marker names in the order they were raised.
  std::vector<std::string> said() const {
    std::vector<std::string> out;
    for (const auto& line : journal())
      if (line.starts_with("log.say:")) out.push_back(line.substr(8));
    return out;
  }
  std::vector<std::string> sounds() { return (*t)->system<AudioMixer>().history(); }
  std::string state() const { return actor->getComponent<Animator>()->currentState(); }
  // The brain sits on the main camera, so its position tells which virtual camera is shown or how
  // far a blend has come.
  Vec3 shown() const { return brain->transform().position(); }
};

TEST_F(Cutscene, PlayingMovesActivatesSoundsAndSignalsAsThePlayheadPasses) {
  player->Play();
  // Play applies the state at time 0 itself; no frame has run yet.
  EXPECT_TRUE(events->activeSelf());
  EXPECT_EQ(state(), "Walk");
  play(3);
  // The actor covers 10 units in 10 s, so x is 3 at 3 s. The tolerance allows for a frame or so,
  // as one frame moves it by about 0.017.
  EXPECT_NEAR(x(), 3.0f, 0.05f);
  EXPECT_EQ(said(), std::vector<std::string>{"m2"});
  EXPECT_EQ(sounds(), std::vector<std::string>{"Step"});
  EXPECT_FALSE(door->activeSelf());
  play(2);
  EXPECT_TRUE(door->activeSelf());
  EXPECT_EQ(said(), (std::vector<std::string>{"m2", "m5"}));
  play(4);
  EXPECT_FALSE(door->activeSelf());  // its clip is over
  play(2);
  // At 11 s the last key, at 10 s, is past and its position holds.
  EXPECT_FLOAT_EQ(x(), 10.0f);
  EXPECT_EQ(state(), "Sit");
  EXPECT_EQ(stops, 0);
  // 3 + 2 + 4 + 2 + 9.1 = 20.1 s, just past the duration of 20.
  play(9.1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(events->activeSelf());
  EXPECT_TRUE(door->activeSelf());  // left active after the end
  EXPECT_EQ(said(), (std::vector<std::string>{"m2", "m5", "m19"}));
  EXPECT_EQ(sounds(), (std::vector<std::string>{"Step", "Chime"}));
  play(1);
  // Frames after the end must not announce it again.
  EXPECT_EQ(stops, 1);
}

TEST_F(Cutscene, AJumpSetsEveryTrackAtOnceAndDropsWhatItPassesButRetroactiveMarkers) {
  player->Play();
  play(3);
  player->SetTime(19);  // the skip of a 20 s cutscene at second 3
  // The checks down to isPlaying run without a frame in between, so SetTime itself has to set the
  // tracks and raise the retroactive marker at 5.
  EXPECT_FLOAT_EQ(x(), 10.0f);
  EXPECT_EQ(state(), "Sit");  // entered at once
  // The whole door clip, 4 to 8, lies inside the jump. The track takes the state at 19 and does
  // not replay the clip.
  EXPECT_FALSE(door->activeSelf());
  EXPECT_TRUE(events->activeSelf());
  EXPECT_EQ(said(), (std::vector<std::string>{"m2", "m5"}));
  EXPECT_TRUE(player->isPlaying());
  play(0.4);
  EXPECT_EQ(stops, 0);
  play(0.2);  // 19.6: the last second still plays
  EXPECT_EQ(said(), (std::vector<std::string>{"m2", "m5", "m19"}));
  EXPECT_EQ(sounds(), (std::vector<std::string>{"Step", "Chime"}));
  // 19 + 0.4 + 0.2 + 0.5 = 20.1 s, so the end is reached by normal playing and is announced once.
  play(0.5);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(events->activeSelf());
}

TEST_F(Cutscene, JumpingToTheEndLeavesEveryTrackInItsFinalStateAndEndsOnce) {
  player->Play();
  play(1.5);
  player->JumpToEnd();
  EXPECT_FALSE(player->isPlaying());
  // JumpToEnd announces the end before it returns, without waiting for a frame.
  EXPECT_EQ(stops, 1);
  EXPECT_FLOAT_EQ(x(), 10.0f);
  // The turn comes from the last transform key, which the jump passed over, so rotation is brought
  // to its final value as well as position.
  EXPECT_NEAR(actor->transform().localEulerAngles().y, 90.0f, 0.05f);
  EXPECT_EQ(state(), "Sit");
  EXPECT_FALSE(events->activeSelf());
  EXPECT_TRUE(door->activeSelf());
  EXPECT_EQ(said(), (std::vector<std::string>{"m5"}));  // 19.5 and 2 jumped over or not reached
  // Step was heard at 1 s, before the jump. Chime at 19.5 is dropped, since sounds that are jumped
  // over are not caught up.
  EXPECT_EQ(sounds(), std::vector<std::string>{"Step"});
  EXPECT_DOUBLE_EQ(player->time(), 20.0);
  play(1);
  EXPECT_EQ(stops, 1);
}

TEST_F(Cutscene, GameTimeHoldsItWhilePausedAndRealTimeDoesNot) {
  player->Play();
  play(1);
  (*t)->time().timeScale = 0;
  play(2);
  EXPECT_NEAR(player->time(), 1.0, 1e-6);
  // Switched while playing and with the time scale still 0. The two seconds spent held are not
  // made up: the playhead goes from 1 to 3, not to 5.
  player->realTime = true;
  play(2);
  EXPECT_NEAR(player->time(), 3.0, 0.02);
}

TEST_F(Cutscene, TheBoundCameraTrackShowsItsShotsWhateverThePrioritiesThenLetsGo) {
  player->Play();
  t->frame();
  // Follow wins with priority 50 against 1. Binding the track by its name is what gives it a brain
  // to drive.
  EXPECT_EQ(shown(), Vec3(0, 5, 0));  // not bound: the follow camera stays
  player->bindCamera("Camera", brain);
  t->frame();
  // The brain's default blend is a cut, so ShotA is at its exact place after one frame.
  EXPECT_EQ(shown(), Vec3(1, 1, 1));
  play(6.47);  // 6.5 s: half a second into the linear blend to ShotB
  // ShotB starts at 6 and blends over 1 s, so at 6.5 the view is halfway between x = 1 and x = 2.
  EXPECT_NEAR(shown().x, 1.5f, 0.05f);
  play(1);
  // At 7.5 s the blend is over and the position is exact again.
  EXPECT_EQ(shown(), Vec3(2, 2, 2));
  play(12);  // 19 s on: no shot
  EXPECT_EQ(shown(), Vec3(0, 5, 0));
  // The last shot ends at 19, and at 19.5 the track has given up its override although the
  // timeline is still playing, so priorities decide again.
  EXPECT_EQ(brain->overrideCamera(), nullptr);
}

TEST_F(Cutscene, StopLetsTheCameraGoAndPlayStartsOverFromTheStart) {
  player->bindCamera("Camera", brain);
  player->Play();
  play(3);
  player->Stop();
  EXPECT_EQ(brain->overrideCamera(), nullptr);
  EXPECT_NEAR(x(), 3.0f, 0.05f);  // left where it was
  player->Play();
  // Play puts the tracks back to time 0 at once, although Stop had left the actor at 3.
  EXPECT_FLOAT_EQ(x(), 0.0f);
  // Starting over raises nothing by itself; the marker at 2 is raised a second time when the new
  // run passes it.
  EXPECT_EQ(said(), std::vector<std::string>{"m2"});
  play(2.1);
  EXPECT_EQ(said(), (std::vector<std::string>{"m2", "m2"}));
}

// The activity of the target before playing and the one expected after the end.
struct PostCase {
  const char* name;
  PostPlayback post;
  bool before;
  bool after;
};

class PostPlaybackTest : public ::testing::TestWithParam<PostCase> {};

TEST_P(PostPlaybackTest, AnActivationTrackLeavesItsObjectAsItSays) {
  const PostCase& c = GetParam();
  TestEngine t;
  GameObject* target = t->createObject("Target");
  target->setActive(c.before);
  auto* player = t->createObject("Director")->addComponent<TimelinePlayer>();
  timeline::ActivationTrack track;
  track.target = target;
  // The clip ends exactly with the timeline, so what is seen after the end is decided by the
  // post-playback setting.
  track.clips.push_back({1, 2});
  track.postPlayback = c.post;
  player->timeline.activation.push_back(track);
  player->timeline.duration = 2;
  t.frame();
  player->Play();
  // No clip covers time 0, so the target is off at once, even in the rows where it was on before.
  EXPECT_EQ(target->activeSelf(), false);
  // 90 frames are 1.5 s, the middle of the clip; the 40 after them reach about 2.17 s, past the
  // end.
  for (int i = 0; i < 90; ++i) t.frame();
  EXPECT_TRUE(target->activeSelf());
  for (int i = 0; i < 40; ++i) t.frame();
  EXPECT_EQ(target->activeSelf(), c.after);
}

// Evaluate, Active and Inactive each start from the opposite of what they must leave, so a target
// merely put back would fail. Revert is tried from both states, as its result depends on the
// earlier one.
INSTANTIATE_TEST_SUITE_P(
    Timeline, PostPlaybackTest,
    ::testing::Values(PostCase{"Evaluate", PostPlayback::Evaluate, true, false},
                      PostCase{"Active", PostPlayback::Active, false, true},
                      PostCase{"Inactive", PostPlayback::Inactive, true, false},
                      PostCase{"RevertToOn", PostPlayback::Revert, true, true},
                      PostCase{"RevertToOff", PostPlayback::Revert, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The timeline text must be a complete JSON object, because the test pastes it in as the value of
// the component's field.
struct FaultCase {
  const char* name;
  const char* timeline;
  const char* message;
};

class TimelineFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(TimelineFaultTest, BadTimelineDataStopsTheSceneLoadNamingTheEntry) {
  const FaultCase& c = GetParam();
  TempScenes scenes;
  // Thing is there so that the rows can name a target that exists, leaving the intended mistake as
  // the one to report.
  scenes.write("Bad", std::string(R"({"objects": [{"name": "Thing"}, {"name": "Director",
      "components": [{"type": "TimelinePlayer", "timeline": )") +
                          c.timeline + "}]}]}");
  TestEngine t(scenes.folder);
  Log::instance().clear();
  EXPECT_FALSE(t->loadSceneNow("Bad"));
  EXPECT_TRUE(Log::instance().contains(c.message)) << c.message;
}

// Each message leads to the entry by track kind and index, with the track's name where there is
// one: the second key of the first transform track is transforms[0] "Walk" keys[1]. A camera track
// given no name is reported as "Camera". Times are printed with six decimals, so the expected
// texts must spell them that way.
INSTANTIATE_TEST_SUITE_P(
    Timeline, TimelineFaultTest,
    ::testing::Values(
        FaultCase{"KeysOutOfOrder",
                  R"({"transforms": [{"name": "Walk", "target": "Thing", "keys": [{"time": 2},
                      {"time": 1}]}]})",
                  R"(transforms[0] "Walk" keys[1]: time 1.000000 comes before the one above it)"},
        FaultCase{"ClipEndsBeforeItStarts",
                  R"({"activation": [{"target": "Thing", "clips": [{"start": 3, "end": 1}]}]})",
                  "activation[0] clips[0]: ends (1.000000) before it starts (3.000000)"},
        FaultCase{"ShotWithoutCamera", R"({"camera": [{"shots": [{"start": 0, "end": 1}]}]})",
                  R"(camera[0] "Camera" shots[0]: names no camera)"},
        FaultCase{"NegativeMarker", R"({"markers": [{"time": -1}]})",
                  "markers[0]: time -1.000000 is before the start"},
        FaultCase{"UnknownField", R"({"tracks": []})",
                  "timeline.tracks: unknown field of Timeline"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::testing
