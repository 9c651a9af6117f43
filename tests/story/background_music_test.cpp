// The menu music plays on across scene loads, once, and comes back at the menu's volume after a
// story scene silenced it.
#include "story/background_music.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

// Goes from the menu to the story and back twice, holding on to the music object of the first menu
// load. That object must outlive each scene change, fall silent in the story without stopping, and
// return to its 0.25 in the menu.
const char* kMenu = R"({"objects": [
  {"name": "MenuMusic", "tag": "BGM", "components": [{"type": "BackgroundMusic"},
     {"type": "AudioSource", "clip": "Theme", "loop": true, "playOnAwake": true, "volume": 0.25}]}]})";
const char* kStory = R"({"objects": [
  {"name": "Loader", "components": [{"type": "LoadMowlController", "Testing": false}]}]})";
// Four seconds is longer than the few frames played, so the loop does not wrap and a later
// playback time is a larger one.
const char* kAssets = R"({"Theme": {"type": "AudioClip", "duration": 4}})";

TEST(BackgroundMusic, OneCopyPlaysOnThroughMenuLevelMenuTwice) {
  StoryEngine game{{{"Menu", kMenu},
                    {"Story", kStory},
                    {"MowlController", R"({"objects": []})"},
                    {"assets/music.json", kAssets}}};
  auto& mixer = game->system<engine::AudioMixer>();
  ASSERT_TRUE(game->loadSceneNow("Menu"));
  game.frame();
  BackgroundMusic* first = BackgroundMusic::instance();
  ASSERT_NE(first, nullptr);
  auto& source = *first->gameObject().getComponent<engine::AudioSource>();

  // The second visit shows that neither the volume nor the number of copies drifts with each menu
  // load.
  for (int visit = 0; visit < 2; ++visit) {
    ASSERT_TRUE(game->loadSceneNow("Story"));
    game.frames(3);
    EXPECT_EQ(source.volume, 0.0f) << "silenced in the story scene";
    EXPECT_TRUE(source.isPlaying());
    const float before = source.playbackTime();
    ASSERT_TRUE(game->loadSceneNow("Menu"));
    game.frames(2);
    EXPECT_EQ(BackgroundMusic::instance(), first);
    EXPECT_EQ(game->findAllWithTag("BGM").size(), 1u);
    EXPECT_FLOAT_EQ(source.volume, 0.25f) << "the menu's own volume again";
    EXPECT_GT(source.playbackTime(), before) << "played on, not restarted";
  }
  int voices = 0;
  // Voices without a clip are skipped before the name is read.
  for (const auto& voice : mixer.voices()) voices += voice.clip && voice.clip->name == "Theme";
  EXPECT_EQ(voices, 1);
}

}  // namespace
}  // namespace Mowl::testing
