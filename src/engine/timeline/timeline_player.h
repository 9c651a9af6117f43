#pragma once
// Plays a Timeline on game time (a pause holds it; `realTime` plays it on real time instead).
//
// While playing, each frame moves the playhead by the frame's time and the tracks follow:
// transforms take their sampled pose, activation and camera tracks switch as the playhead enters
// and leaves their clips, animation and audio keys and markers act as the playhead passes them.
// At the end every track takes its final state, the markers up to the end have been raised, the
// camera brain is released and `stopped` is raised.
//
// SetTime jumps: tracks take their state at the new time at once (the animator state of the key
// last passed is entered without a fade), sounds jumped over are not played, and markers jumped
// over are dropped unless retroactive. Markers after the new time still come as it plays on.
#include <string>
#include <vector>

#include "engine/core/listener_list.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/timeline/timeline.h"

namespace engine {
class CameraBrain;
}

namespace engine::timeline {

class TimelinePlayer : public Component {
 public:
  Timeline timeline;
  bool playOnAwake = false;
  bool realTime = false;

  // From where the playhead is (the start, after an end or a Stop).
  void Play();
  void Pause();
  // Halts and rewinds; objects stay as they are and the camera brain is released.
  void Stop();
  void SetTime(float seconds);
  // Every track takes its final state and the timeline ends now.
  void JumpToEnd();

  double time() const { return time_; }
  double duration() const { return timeline.length(); }
  bool isPlaying() const { return playing_; }

  // The stream names of the outputs a caller binds (the camera tracks').
  std::vector<std::string> cameraOutputs() const;
  // Every camera track called `streamName` drives `brain` from now on (null: none).
  void bindCamera(const std::string& streamName, CameraBrain* brain);

  // Raised when the timeline reaches its end (or jumps there), not on Stop.
  ListenerList<void()> stopped;

  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onInactive() override;

 private:
  void resetRun();
  // Tracks at the playhead; a play step acts on what it passed in (from, playhead], a jump on
  // nothing it passed but the retroactive markers.
  void evaluate(bool jumped, double from);
  void applyActivation(bool atEnd);
  void applyCamera();
  void raiseMarkers(double upTo, bool jumped, bool inclusive);
  void finish();
  void releaseCamera();

  double time_ = 0;
  bool playing_ = false;
  bool runStarted_ = false;
  std::vector<bool> fired_;                       // per marker, this run
  std::vector<int> activationState_;              // per track: -1 unknown, 0 off, 1 on
  std::vector<bool> revertTo_;                    // per activation track, when the run started
  std::vector<int> animationApplied_;             // per track: the key entered last, -1 none
  std::vector<Ref<CameraBrain>> cameraBindings_;  // per camera track
  std::vector<const CameraShot*> shotShown_;      // per camera track
};

}  // namespace engine::timeline
