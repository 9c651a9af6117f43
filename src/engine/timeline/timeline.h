#pragma once
// A timeline: a cutscene written in scene data as tracks over one stretch of time, played by a
// TimelinePlayer. Every track names what it drives directly (an object, an animator, an audio
// source); only camera tracks are bound at run time, to the camera brain.
//
//   "timeline": {"duration": 6,
//     "activation": [{"target": "Cutscene/Events", "clips": [{"start": 0, "end": 6}]}],
//     "transforms": [{"target": "Mia", "keys": [{"time": 0, "position": [0, 0, 2]},
//                                               {"time": 3, "position": [2, 0, 2],
//                                                "rotation": [0, 90, 0], "ease": "EaseInOut"}]}],
//     "animation": [{"target": "Mia", "keys": [{"time": 0, "state": "Walk"}]}],
//     "audio": [{"source": "Sounds", "keys": [{"time": 1, "clip": "Whoosh"}]}],
//     "camera": [{"name": "Camera", "shots": [{"start": 0, "end": 3, "camera": "Shot1",
//                                              "blend": {"style": "Cut"}}]}],
//     "markers": [{"time": 2, "retroactive": true, "signal": [...]}]}
//
// Times are seconds from the start. Clips and shots cover [start, end). Transform keys are local
// poses; before the first key a track holds the first, after the last the last. The duration
// left at 0 is the end of the last clip, key, shot or marker.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_event.h"
#include "engine/view/virtual_camera.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

namespace engine::timeline {

struct TimeRange {
  float start = 0;
  float end = 0;
  bool contains(double t) const { return t >= start && t < end; }
};

// What an activation track leaves its object as once the timeline has ended.
enum class PostPlayback {
  Evaluate,  // as its clips say at the end (a clip ending at the end has switched it off)
  Active,
  Inactive,
  Revert,  // as it was when the timeline started
};

struct ActivationTrack {
  std::string name;
  Ref<GameObject> target;
  std::vector<TimeRange> clips;
  PostPlayback postPlayback = PostPlayback::Evaluate;
  // Whether the object is switched on at `t`.
  bool activeAt(double t) const;
};

enum class KeyEase { Linear, EaseInOut, Step };

// The pose a transform track reaches at `time`; the ease shapes the way from the key before.
struct TransformKey {
  float time = 0;
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  KeyEase ease = KeyEase::Linear;
};

struct TransformTrack {
  std::string name;
  Ref<GameObject> target;
  bool animatePosition = true;
  bool animateRotation = true;
  std::vector<TransformKey> keys;  // in time order
  // The local pose at `t`; false when the track has no keys.
  bool sample(double t, Vec3& position, Quat& rotation) const;
};

// An animator state entered at `time`, cross-faded over `crossFade` of its length.
struct AnimationKey {
  float time = 0;
  std::string state;
  float crossFade = 0.2f;
  int layer = -1;  // the first layer that has the state
};

struct AnimationTrack {
  std::string name;
  Ref<Animator> target;
  std::vector<AnimationKey> keys;  // in time order
};

struct AudioKey {
  float time = 0;
  AudioClip* clip = nullptr;
};

// One-shot sounds: played when the playhead passes them, never when it jumps over them.
struct AudioTrack {
  std::string name;
  Ref<AudioSource> source;
  std::vector<AudioKey> keys;
};

// A virtual camera shown over [start, end), blended to with `blend`.
struct CameraShot {
  float start = 0;
  float end = 0;
  Ref<VirtualCamera> camera;
  CameraBlend blend{CameraBlendStyle::Cut, 0.0f};
};

// Drives the camera brain it is bound to (by its stream name) while the playhead is in a shot.
struct CameraTrack {
  std::string name = "Camera";
  std::vector<CameraShot> shots;
  const CameraShot* shotAt(double t) const;
};

// Raises its signal when the playhead passes it. One jumped over is dropped, unless it is
// retroactive: then it is raised at the jump, so what it does still happens when a cutscene is
// skipped past it.
struct SignalMarker {
  float time = 0;
  bool retroactive = false;
  SceneEvent signal;
};

struct Timeline {
  float duration = 0;
  std::vector<ActivationTrack> activation;
  std::vector<TransformTrack> transforms;
  std::vector<AnimationTrack> animation;
  std::vector<AudioTrack> audio;
  std::vector<CameraTrack> camera;
  std::vector<SignalMarker> markers;  // in time order
  // `duration`, or the end of the last clip, key, shot or marker when it is 0.
  double length() const;
};

// The faults of a timeline's data (keys or markers out of order, clips that end before they
// start, negative times), each naming the track and entry; empty when it plays as written.
std::vector<std::string> timelineFaults(const Timeline& timeline);

}  // namespace engine::timeline
