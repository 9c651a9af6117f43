// Entering a story scene: the shared session scene joins in the background, the environment is
// switched on, and the menu music is silenced unless testing.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

// The flag is spliced in as a bare JSON true or false, without quotes. World starts inactive, so
// finding it active later proves that the loader switched it on.
std::string storyScene(bool testing) {
  return std::string(R"({"objects": [
  {"name": "Loader", "components": [{"type": "LoadMowlController", "Enviornment": "World",
                                     "Testing": )") +
         (testing ? "true" : "false") + R"(}]},
  {"name": "World", "active": false}
]})";
}

// A volume of 0.25 is neither silence nor full, so music left alone and music turned off cannot be
// mistaken for each other.
const char* kMenuWithMusic = R"({"objects": [
  {"name": "Music", "tag": "BGM", "components": [{"type": "AudioSource", "volume": 0.25}]}]})";
const char* kSession = R"({"objects": [{"name": "SessionThing"}]})";

struct MusicCase {
  bool testing;
  // The volume expected after the story scene has loaded: the menu's own 0.25 when testing,
  // otherwise 0.
  float volume;
};

class EnteringAStoryScene : public ::testing::TestWithParam<MusicCase> {};

TEST_P(EnteringAStoryScene, BringsInTheSessionSceneAndTheEnvironment) {
  StoryEngine game{{{"Story", storyScene(GetParam().testing)},
                    {"MowlController", kSession},
                    {"Menu", kMenuWithMusic}}};
  ASSERT_TRUE(game->loadSceneNow("Menu"));
  // The pointer stays usable after the next load only because the object is exempted from
  // destruction on the following line.
  engine::GameObject* music = game->findByPath("Music");
  game->dontDestroyOnLoad(music);  // the menu music outlives scene loads
  ASSERT_TRUE(game->loadSceneNow("Story"));

  // No frame has run yet, so the environment and the music are settled within the load itself,
  // while the session scene follows over the next two frames.
  EXPECT_TRUE(game->findByPath("World")->activeSelf());
  EXPECT_FLOAT_EQ(music->getComponent<engine::AudioSource>()->volume, GetParam().volume);
  EXPECT_EQ(game->findScene("MowlController"), nullptr) << "nothing waits for the session scene";
  game.frame();
  game.frame();
  ASSERT_NE(game->findScene("MowlController"), nullptr);
  EXPECT_NE(game->findByPath("MowlController:SessionThing"), nullptr);
  // The session scene joins beside the story scene without replacing it as the active one.
  EXPECT_EQ(game->activeScene()->name, "Story");
}

INSTANTIATE_TEST_SUITE_P(Story, EnteringAStoryScene,
                         ::testing::Values(MusicCase{true, 0.25f}, MusicCase{false, 0.0f}),
                         [](const auto& info) {
                           return info.param.testing ? "Testing" : "Shipped";
                         });

}  // namespace
}  // namespace Mowl::testing
