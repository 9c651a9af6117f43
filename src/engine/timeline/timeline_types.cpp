// Registers the timeline player and its tracks so scene data can write cutscenes.
#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/registry/type_builder.h"
#include "engine/timeline/timeline.h"
#include "engine/timeline/timeline_player.h"

namespace engine {

// Element types come before the tracks that hold them, then Timeline, then the player. The strings
// are the names scene data uses, so changing one breaks scenes already written with it, even if
// the C++ member keeps its name. cameraOutputs and bindCamera are not among the ops, which leaves
// binding a camera brain to C++ callers.
void registerTimelineTypes(Registry& registry) {
  using namespace timeline;
  registry.data<TimeRange>("TimeRange")
      .field("start", &TimeRange::start)
      .field("end", &TimeRange::end);
  // Each enumerator is listed by hand, so a new PostPlayback value needs an entry here as well as
  // a case in applyActivation.
  registry.enumeration<PostPlayback>("PostPlayback", {{"Evaluate", PostPlayback::Evaluate},
                                                      {"Active", PostPlayback::Active},
                                                      {"Inactive", PostPlayback::Inactive},
                                                      {"Revert", PostPlayback::Revert}});
  registry.data<ActivationTrack>("ActivationTrack")
      .field("name", &ActivationTrack::name)
      .field("target", &ActivationTrack::target)
      .field("clips", &ActivationTrack::clips)
      .field("postPlayback", &ActivationTrack::postPlayback);

  // A new ease likewise needs both a name here and a case in shaped, which otherwise treats it as
  // linear.
  registry.enumeration<KeyEase>(
      "KeyEase",
      {{"Linear", KeyEase::Linear}, {"EaseInOut", KeyEase::EaseInOut}, {"Step", KeyEase::Step}});
  // The ease belongs to the key being approached, so the one on a track's first key has no effect.
  registry.data<TransformKey>("TransformKey")
      .field("time", &TransformKey::time)
      .field("position", &TransformKey::position)
      .field("rotation", &TransformKey::rotation)
      .field("ease", &TransformKey::ease);
  // With both animate flags off, the track is still sampled but writes nothing to its target.
  registry.data<TransformTrack>("TransformTrack")
      .field("name", &TransformTrack::name)
      .field("target", &TransformTrack::target)
      .field("animatePosition", &TransformTrack::animatePosition)
      .field("animateRotation", &TransformTrack::animateRotation)
      .field("keys", &TransformTrack::keys);

  // A layer of -1 stands for the first layer that has the state. crossFade matters only in normal
  // play, as a jump enters the state directly.
  registry.data<AnimationKey>("AnimationKey")
      .field("time", &AnimationKey::time)
      .field("state", &AnimationKey::state)
      .field("crossFade", &AnimationKey::crossFade)
      .field("layer", &AnimationKey::layer);
  registry.data<AnimationTrack>("AnimationTrack")
      .field("name", &AnimationTrack::name)
      .field("target", &AnimationTrack::target)
      .field("keys", &AnimationTrack::keys);

  // The clip is a plain pointer, unlike the Ref targets of the tracks; a key whose clip is null is
  // passed over in silence.
  registry.data<AudioKey>("AudioKey").field("time", &AudioKey::time).field("clip", &AudioKey::clip);
  registry.data<AudioTrack>("AudioTrack")
      .field("name", &AudioTrack::name)
      .field("source", &AudioTrack::source)
      .field("keys", &AudioTrack::keys);

  // The blend describes the way into this shot, not out of it, and its default is a cut of length
  // 0.
  registry.data<CameraShot>("CameraShot")
      .field("start", &CameraShot::start)
      .field("end", &CameraShot::end)
      .field("camera", &CameraShot::camera)
      .field("blend", &CameraShot::blend);
  // The name is more than a label here: bindCamera matches it against the stream name, and tracks
  // sharing a name are all bound to the same brain.
  registry.data<CameraTrack>("CameraTrack")
      .field("name", &CameraTrack::name)
      .field("shots", &CameraTrack::shots);

  registry.data<SignalMarker>("SignalMarker")
      .field("time", &SignalMarker::time)
      .field("retroactive", &SignalMarker::retroactive)
      .field("signal", &SignalMarker::signal);
  // The names match the top-level keys of the example in timeline.h. A duration left at 0 makes
  // length() work out the end from the tracks and markers.
  registry.data<Timeline>("Timeline")
      .field("duration", &Timeline::duration)
      .field("activation", &Timeline::activation)
      .field("transforms", &Timeline::transforms)
      .field("animation", &Timeline::animation)
      .field("audio", &Timeline::audio)
      .field("camera", &Timeline::camera)
      .field("markers", &Timeline::markers);

  // The timeline is read whole and then checked, so a fault names its track and entry.
  registry.component<TimelinePlayer>("TimelinePlayer")
      .field("timeline", &TimelinePlayer::timeline,
             std::function<std::vector<std::string>(const Timeline&)>(timelineFaults))
      .field("playOnAwake", &TimelinePlayer::playOnAwake)
      .field("realTime", &TimelinePlayer::realTime)
      .op("Play", &TimelinePlayer::Play)
      .op("Pause", &TimelinePlayer::Pause)
      .op("Stop", &TimelinePlayer::Stop)
      .op("SetTime", &TimelinePlayer::SetTime)
      .op("JumpToEnd", &TimelinePlayer::JumpToEnd);
}

}  // namespace engine
