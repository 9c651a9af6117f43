// Sounds made from descriptions, audio sources and the mixer's headless playback state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_mixer.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// Runs clips, sources and the mixer inside a real TestEngine that loads three sounds from a
// sounds.json written for each test. A clip turns its description into samples, a source starts
// voices for clips, and the mixer holds those voices and works out how loud each one is. Without
// an output, engine frames move the voices on, so most tests step time with frame() and read
// playbackTime(). Once mix() has been called, the mixing moves them instead. The helper peak()
// gives the largest absolute sample, or 0 for an empty buffer.
float peak(const std::vector<float>& samples) {
  float p = 0;
  for (float s : samples) p = std::max(p, std::abs(s));
  return p;
}

struct AudioTest : ::testing::Test {
  // The process id and the test name keep tests that run in parallel out of each other's files.
  fs::path folder =
      fs::temp_directory_path() / ("pawprint-audio-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<TestEngine> t;
  void SetUp() override {
    fs::remove_all(folder);
    fs::create_directories(folder / "assets");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the engine below opens the folder.
    std::ofstream(folder / "assets" / "sounds.json") << R"({
      "Coin": {"type": "AudioClip", "waveform": "Square",
               "envelope": {"attack": 0.002, "decay": 0.05, "sustain": 0.5, "release": 0.1},
               "notes": [{"time": 0, "duration": 0.07, "frequency": 988},
                         {"time": 0.07, "duration": 0.2, "frequency": 1319, "waveform": "Sine"}]},
      "Meow": {"type": "AudioClip", "waveform": "Saw", "frequency": 520, "endFrequency": 780,
               "duration": 0.4, "vibratoRate": 6, "vibratoDepth": 0.03, "lowPass": 2500},
      "Whoosh": {"type": "AudioClip", "waveform": "Noise", "duration": 0.5, "lowPass": 900,
                 "envelope": {"attack": 0.2, "decay": 0.1, "sustain": 0.6, "release": 0.2}}
    })";
    t = std::make_unique<TestEngine>(folder.string());
  }
  void TearDown() override {
    // The engine goes first, so it never runs with its project folder deleted.
    t.reset();
    fs::remove_all(folder);
  }
  AudioClip* clip(const std::string& name) { return (*t)->assets().find<AudioClip>(name); }
  // Each call makes a new object with its own source, and nothing plays until the test calls
  // Play().
  AudioSource* source(AudioClip* played) {
    auto* s = (*t)->createObject("Speaker")->addComponent<AudioSource>();
    s->clip = played;
    return s;
  }
};

TEST_F(AudioTest, ClipsAreMadeFromTheirDescription) {
  AudioClip* coin = clip("Coin");
  ASSERT_NE(coin, nullptr);
  ASSERT_EQ(coin->notes.size(), 2u);
  EXPECT_FALSE(coin->notes[0].hasWaveform);
  EXPECT_TRUE(coin->notes[1].hasWaveform);
  // The last note ends at 0.07 + 0.2 = 0.27 s, and its release of 0.1 s rings on after that,
  // giving 0.37 s.
  EXPECT_NEAR(coin->length(), 0.27f + 0.1f, 1e-4f);
  for (const char* name : {"Coin", "Meow", "Whoosh"}) {
    // The sample count is rounded up, so a length that falls between two samples keeps its last
    // part.
    const auto& samples = clip(name)->samples();
    EXPECT_EQ(samples.size(),
              static_cast<size_t>(std::ceil(clip(name)->length() * AudioClip::defaultSampleRate)))
        << name;
    EXPECT_GT(peak(samples), 0.1f) << name;
    EXPECT_LE(peak(samples), 1.0f) << name;
  }
  // The same description always gives the same sound (the noise too).
  const std::vector<float> again = clip("Whoosh")->samples();
  // The first result is held by value, so the comparison is between sound made before and after
  // invalidate().
  clip("Whoosh")->invalidate();
  EXPECT_EQ(clip("Whoosh")->samples(), again);
}

TEST_F(AudioTest, EnvelopeShapesTheNote) {
  // Attack 0.1 s, decay 0.1 s, sustain level 0.5 and release 0.2 s, for a note held for 1 s.
  Envelope e{0.1f, 0.1f, 0.5f, 0.2f};
  struct Case {
    float time, expected;
  };
  // Halfway through the attack gives 0.5, halfway through the decay from 1 to 0.5 gives 0.75, and
  // at 1.1 s the release has brought 0.5 down to 0.25. The release is over at 1.2 s, so 1.3 s is
  // silent.
  for (const Case& c : {Case{0, 0}, Case{0.05f, 0.5f}, Case{0.1f, 1}, Case{0.15f, 0.75f},
                        Case{0.5f, 0.5f}, Case{1.1f, 0.25f}, Case{1.3f, 0}})
    EXPECT_NEAR(e.level(c.time, 1.0f), c.expected, 1e-4f) << "at " << c.time;
}

TEST_F(AudioTest, SourcePlaysUntilTheClipEnds) {
  AudioSource* speaker = source(clip("Coin"));
  // A frame passes first to show that having a clip does not start it.
  t->frame();
  EXPECT_FALSE(speaker->isPlaying());
  speaker->Play();
  EXPECT_TRUE(speaker->isPlaying());
  t->frame(0.2);
  EXPECT_TRUE(speaker->isPlaying());
  EXPECT_NEAR(speaker->playbackTime(), 0.2f, 1e-4f);
  // The total is now 0.4 s, past the clip's 0.37 s, so the voice ends by itself. The history still
  // names it.
  t->frame(0.2);
  EXPECT_FALSE(speaker->isPlaying());
  EXPECT_EQ((*t)->system<AudioMixer>().history(), std::vector<std::string>{"Coin"});
}

TEST_F(AudioTest, LoopingMusicKeepsPlayingThroughPauseOfGameTime) {
  AudioSource* music = source(clip("Meow"));
  music->loop = true;
  music->group = AudioGroup::Music;
  music->Play();
  (*t)->time().timeScale = 0;  // the game's pause; music goes on in real time
  // Looping wraps the playback time, which is why it stays below the clip's length.
  for (int i = 0; i < 120; ++i) t->frame();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_LT(music->playbackTime(), clip("Meow")->length());
  music->Pause();
  EXPECT_FALSE(music->isPlaying());
  // isPlaying() is false for a paused source as well as a stopped one, so the held time is what
  // shows that the place is kept.
  const float at = music->playbackTime();
  t->frame(0.1);
  EXPECT_FLOAT_EQ(music->playbackTime(), at);
  music->UnPause();
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndDoNotCountAsThePlayingClip) {
  AudioSource* speaker = source(clip("Meow"));
  speaker->PlayOneShot(clip("Coin"));
  speaker->PlayOneShot(clip("Coin"));
  // Meow was never started. The two Coin voices belong to the speaker but do not make it count as
  // playing.
  EXPECT_FALSE(speaker->isPlaying());
  AudioMixer& mixer = (*t)->system<AudioMixer>();
  EXPECT_EQ(mixer.voices().size(), 2u);
  EXPECT_TRUE(mixer.isPlaying("Coin"));
  speaker->Play();
  speaker->Stop();  // stops the main clip only
  EXPECT_EQ(mixer.voices().size(), 2u);
  speaker->gameObject().setActive(false);  // a silenced object stops everything it plays
  EXPECT_TRUE(mixer.voices().empty());
  // Switching the object on again does not bring the stopped voices back, and a null clip adds
  // none.
  speaker->gameObject().setActive(true);
  speaker->PlayOneShot(nullptr);
  EXPECT_TRUE(mixer.voices().empty());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
  GameObject* object = (*t)->createObject("Music");
  // The object is inactive while it is set up, so the clip and playOnAwake are in place when
  // activation reads them. No frame is needed for the start.
  object->setActive(false);
  auto* music = object->addComponent<AudioSource>();
  music->clip = clip("Meow");
  music->playOnAwake = true;
  EXPECT_FALSE(music->isPlaying());
  object->setActive(true);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioTest, MixerVolumesScaleWhatIsHeard) {
  AudioSource* music = source(clip("Meow"));
  music->group = AudioGroup::Music;
  music->volume = 0.5f;
  AudioSource* effects = source(clip("Coin"));
  music->Play();
  effects->Play();
  AudioMixer& mixer = (*t)->system<AudioMixer>();
  mixer.masterVolume = 0.8f;
  mixer.musicVolume = 0.5f;
  mixer.effectsVolume = 1;
  const auto voices = mixer.voices();
  ASSERT_EQ(voices.size(), 2u);
  // Source volume 0.5, music volume 0.5 and master 0.8 multiply to 0.2. The Coin has only the
  // master's 0.8 to lower it.
  EXPECT_FLOAT_EQ(mixer.effectiveVolume(voices[0]), 0.5f * 0.5f * 0.8f);
  EXPECT_FLOAT_EQ(mixer.effectiveVolume(voices[1]), 0.8f);
  // The voices were fetched before this, so muting shows that the volume follows the source's
  // present state.
  effects->mute = true;
  EXPECT_FLOAT_EQ(mixer.effectiveVolume(voices[1]), 0);

  // Real output: the music voice is mixed into both channels at its volume.
  effects->Stop();
  // Two interleaved channels of 4410 frames, which is 0.1 s at 44100 Hz.
  std::vector<float> out(2 * 4410);
  mixer.mix(out.data(), 4410, 44100);
  EXPECT_TRUE(mixer.hasOutput());
  EXPECT_GT(peak(out), 0.01f);
  EXPECT_LE(peak(out), peak(clip("Meow")->samples()) * 0.2f + 1e-4f);
  // Samples 100 and 101 are the two channels of frame 50.
  EXPECT_EQ(out[100], out[101]);
  EXPECT_NEAR(music->playbackTime(), 0.1f, 1e-3f);
  t->frame(0.1);  // with an output attached, frames no longer move the voices
  EXPECT_NEAR(music->playbackTime(), 0.1f, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
