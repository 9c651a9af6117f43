/*
 * Moves a playhead along a timeline and drives scene objects from it. Play, SetTime and onFrame
 * set time_ and call evaluate, which applies the tracks and raises markers last, since a signal
 * may stop or destroy the player. runStarted_ marks a run that can be resumed and playing_ whether
 * frames advance it, so a paused run has the first without the second. The vectors sized by
 * resetRun run parallel to the tracks and markers and remember what was last applied or raised.
 */
#include "engine/timeline/timeline_player.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/view/virtual_camera.h"

namespace engine::timeline {

namespace {
// Before the start: a run that has just begun counts keys and markers at 0 as passed.
constexpr double kBeforeStart = -1.0;
}  // namespace

void TimelinePlayer::onCreated() { resetRun(); }

void TimelinePlayer::onFirstFrame() {
  if (playOnAwake) Play();
}

// Leaves runStarted_ and time_ alone, so a later Play resumes the run, and its evaluate sets the
// camera override again.
void TimelinePlayer::onInactive() {
  playing_ = false;
  releaseCamera();
}

// Must run before the timeline's first evaluation, as the loops index these vectors by track. The
// -1 in activationState_ makes the first evaluation switch each target whatever its present state.
// Camera bindings are resized rather than cleared, so they carry over from run to run.
void TimelinePlayer::resetRun() {
  fired_.assign(timeline.markers.size(), false);
  activationState_.assign(timeline.activation.size(), -1);
  revertTo_.clear();
  for (const auto& track : timeline.activation)
    revertTo_.push_back(track.target ? track.target->activeSelf() : false);
  animationApplied_.assign(timeline.animation.size(), -1);
  cameraBindings_.resize(timeline.camera.size());
  shotShown_.assign(timeline.camera.size(), nullptr);
}

void TimelinePlayer::Play() {
  if (playing_) return;
  const bool fresh = !runStarted_;
  if (fresh) {
    resetRun();
    time_ = 0;
    runStarted_ = true;
  }
  playing_ = true;
  // A resumed run passes its own time as from, making (from, time_] empty, so keys already passed
  // do not act twice.
  evaluate(false, fresh ? kBeforeStart : time_);
  // Ends a timeline of length 0 at once, as well as a run that SetTime had left at the end.
  // playing_ is tested again because a signal may have paused or stopped the player.
  if (playing_ && time_ >= duration()) finish();
}

void TimelinePlayer::Pause() { playing_ = false; }

void TimelinePlayer::Stop() {
  playing_ = false;
  runStarted_ = false;
  time_ = 0;
  releaseCamera();
}

// Does not change playing_: a paused player takes the new state and stays paused. On a player
// without a run it begins one, so that Play continues from here rather than from 0.
void TimelinePlayer::SetTime(float seconds) {
  if (!runStarted_) {
    resetRun();
    runStarted_ = true;
  }
  const double from = time_;
  time_ = std::clamp(static_cast<double>(seconds), 0.0, duration());
  evaluate(true, from);
}

// With a duration of 6, a plain marker at 4 is dropped by the jump, while one at 6 is still
// raised, by finish.
void TimelinePlayer::JumpToEnd() {
  SetTime(static_cast<float>(duration()));
  if (runStarted_) finish();
}

void TimelinePlayer::onFrame() {
  if (!playing_) return;
  const Time& clock = engine().time();
  const double delta = realTime ? clock.unscaledDeltaTime : clock.deltaTime;
  if (!(delta > 0)) return;
  const double from = time_;
  time_ = std::min(time_ + delta, duration());
  evaluate(false, from);
  if (playing_ && time_ >= duration()) finish();
}

void TimelinePlayer::evaluate(bool jumped, double from) {
  const double t = time_;
  for (const TransformTrack& track : timeline.transforms) {
    GameObject* target = track.target.get();
    Vec3 position;
    Quat rotation;
    if (!target || !track.sample(t, position, rotation)) continue;
    if (track.animatePosition) target->transform().localPosition = position;
    if (track.animateRotation) target->transform().localRotation = rotation;
  }
  for (size_t i = 0; i < timeline.animation.size(); ++i) {
    const AnimationTrack& track = timeline.animation[i];
    Animator* animator = track.target.get();
    if (!animator) continue;
    if (jumped) {
      // The state of the key last passed, at once.
      int last = -1;
      for (size_t k = 0; k < track.keys.size() && track.keys[k].time <= t; ++k)
        last = static_cast<int>(k);
      // A jump that lands after the same key, say from 1 to 2 with keys at 0 and 3, does not
      // restart its state. Before the first key, last is -1 and the animator is left as it is.
      if (last >= 0 && last != animationApplied_[i]) {
        const AnimationKey& key = track.keys[static_cast<size_t>(last)];
        animator->Play(key.state, key.layer);
      }
      animationApplied_[i] = last;
      continue;
    }
    for (size_t k = 0; k < track.keys.size(); ++k) {
      const AnimationKey& key = track.keys[k];
      // The open lower end stops a key at 1.0 from acting again in the step that starts at 1.0. If
      // one long step passes several keys, they are entered in list order and the last one stands.
      if (key.time > from && key.time <= t) {
        animator->CrossFade(key.state, key.crossFade, key.layer);
        animationApplied_[i] = static_cast<int>(k);
      }
    }
  }
  if (!jumped)
    for (const AudioTrack& track : timeline.audio)
      if (AudioSource* source = track.source.get())
        for (const AudioKey& key : track.keys)
          if (key.clip && key.time > from && key.time <= t) source->PlayOneShot(key.clip);
  applyActivation(false);
  applyCamera();
  // After a jump, a marker exactly at the playhead does not count as reached, so the next play
  // step raises it.
  raiseMarkers(t, jumped, !jumped);
}

void TimelinePlayer::applyActivation(bool atEnd) {
  for (size_t i = 0; i < timeline.activation.size() && i < activationState_.size(); ++i) {
    const ActivationTrack& track = timeline.activation[i];
    GameObject* target = track.target.get();
    if (!target) continue;
    bool on = track.activeAt(time_);
    if (atEnd) {
      switch (track.postPlayback) {
        case PostPlayback::Active:
          on = true;
          break;
        case PostPlayback::Inactive:
          on = false;
          break;
        case PostPlayback::Revert:
          on = revertTo_[i];
          break;
        case PostPlayback::Evaluate:
          break;
      }
    }
    // Only a change in what the track wants is applied, so an object switched by other code stays
    // that way until the track's own value changes. The new value is stored before setActive, so
    // callbacks that re-enter see it.
    if (activationState_[i] == static_cast<int>(on)) continue;
    activationState_[i] = on;
    // Switching may run callbacks that stop or restart this player.
    target->setActive(on);
    if (activationState_.size() != timeline.activation.size()) return;
  }
}

void TimelinePlayer::applyCamera() {
  for (size_t i = 0; i < timeline.camera.size() && i < cameraBindings_.size(); ++i) {
    CameraBrain* brain = cameraBindings_[i].get();
    const CameraShot* shot = playing_ || runStarted_ ? timeline.camera[i].shotAt(time_) : nullptr;
    if (time_ >= duration()) shot = nullptr;
    // Shots are compared by address, and shotShown_ points into the timeline's own vectors, so the
    // shots must not be moved or removed while one is shown.
    if (!brain || shot == shotShown_[i]) continue;
    // Going from one shot straight to another replaces the override without clearing it first; it
    // is cleared on entering a gap, a shot without a camera, or the end.
    if (shot && shot->camera)
      brain->setOverride(shot->camera.get(), shot->blend);
    else if (shotShown_[i] && shotShown_[i]->camera)
      brain->clearOverride(shotShown_[i]->camera.get());
    shotShown_[i] = shot;
  }
}

void TimelinePlayer::releaseCamera() {
  for (size_t i = 0; i < shotShown_.size() && i < cameraBindings_.size(); ++i) {
    if (CameraBrain* brain = cameraBindings_[i].get(); brain && shotShown_[i])
      brain->clearOverride(shotShown_[i]->camera.get());
    shotShown_[i] = nullptr;
  }
}

void TimelinePlayer::raiseMarkers(double upTo, bool jumped, bool inclusive) {
  Ref<TimelinePlayer> self(this);
  for (size_t i = 0; i < timeline.markers.size() && i < fired_.size(); ++i) {
    SignalMarker& marker = timeline.markers[i];
    const bool reached = inclusive ? marker.time <= upTo : marker.time < upTo;
    if (!reached) {
      fired_[i] = false;  // a jump back arms it again
      continue;
    }
    if (fired_[i]) continue;
    // Set before the signal runs, so a nested call cannot raise the marker twice. A plain marker
    // that was jumped over is set too, which keeps later play steps from raising it.
    fired_[i] = true;
    if (jumped && !marker.retroactive) continue;
    marker.signal.invoke();
    // The signal may have stopped, moved or destroyed this player.
    if (!self || !runStarted_ || fired_.size() != timeline.markers.size()) return;
  }
}

void TimelinePlayer::finish() {
  Ref<TimelinePlayer> self(this);
  // Catches markers at the end time that a jump left waiting; those already raised are skipped
  // through fired_.
  raiseMarkers(time_, false, true);
  if (!self || !runStarted_) return;
  // The run is closed before activation callbacks and stopped listeners run, so a Play called from
  // one of them starts a new run at 0.
  playing_ = false;
  runStarted_ = false;
  releaseCamera();
  applyActivation(true);
  if (!self) return;
  stopped.call();
}

std::vector<std::string> TimelinePlayer::cameraOutputs() const {
  std::vector<std::string> names;
  for (const CameraTrack& track : timeline.camera) names.push_back(track.name);
  return names;
}

// May be called before or during a run. The former brain's override is cleared and the shot
// forgotten, so that applyCamera hands the current shot to the new brain at once.
void TimelinePlayer::bindCamera(const std::string& streamName, CameraBrain* brain) {
  cameraBindings_.resize(timeline.camera.size());
  shotShown_.resize(timeline.camera.size(), nullptr);
  for (size_t i = 0; i < timeline.camera.size(); ++i) {
    if (timeline.camera[i].name != streamName) continue;
    if (CameraBrain* old = cameraBindings_[i].get(); old && old != brain && shotShown_[i]) {
      old->clearOverride(shotShown_[i]->camera.get());
      shotShown_[i] = nullptr;
    }
    cameraBindings_[i] = brain;
  }
  if (runStarted_) applyCamera();
}

}  // namespace engine::timeline
