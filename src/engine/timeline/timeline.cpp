/*
 * Answers what a timeline's data says at a given time, and checks that data for faults. The
 * queries keep no state: a result depends on the keys, clips or shots and the time passed in, so
 * the playhead may move either way between calls. TimelinePlayer uses them as it evaluates and
 * takes length() as the end to clamp to. timelineFaults walks the same tracks, and its order check
 * upholds what the binary search in TransformTrack::sample relies on.
 */
#include "engine/timeline/timeline.h"

#include <algorithm>

namespace engine::timeline {

namespace {

// Expects t in 0 to 1, which sample ensures by clamping. EaseInOut turns 0.25 into 0.15625 and
// leaves 0, 0.5 and 1 where they are. Step holds the earlier pose until t reaches 1.
float shaped(float t, KeyEase ease) {
  switch (ease) {
    case KeyEase::Step:
      return t < 1.0f ? 0.0f : 1.0f;
    case KeyEase::EaseInOut:
      return t * t * (3.0f - 2.0f * t);
    case KeyEase::Linear:
      break;
  }
  return t;
}

// Builds a location such as activation[0] "Door" clips[2]; an empty track name leaves out the
// quoted part.
std::string entry(const std::string& list, size_t track, const std::string& trackName,
                  const std::string& items, size_t item) {
  std::string where = list + "[" + std::to_string(track) + "]";
  if (!trackName.empty()) where += " \"" + trackName + "\"";
  return where + " " + items + "[" + std::to_string(item) + "]";
}

// Compares each item with its direct neighbour, so times 1, 5, 2, 3 report the 2 but not the 3.
// Equal times pass.
template <class Item>
void checkOrder(const std::vector<Item>& items, const std::string& where, const std::string& list,
                std::vector<std::string>& faults) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].time < 0)
      faults.push_back(where + " " + list + "[" + std::to_string(i) + "]: time " +
                       std::to_string(items[i].time) + " is before the start");
    if (i > 0 && items[i].time < items[i - 1].time)
      faults.push_back(where + " " + list + "[" + std::to_string(i) + "]: time " +
                       std::to_string(items[i].time) + " comes before the one above it (" +
                       std::to_string(items[i - 1].time) + ")");
  }
}

// A range with equal start and end passes, although a half-open range of that kind contains no
// time at all.
template <class Ranged>
void checkRange(const Ranged& range, const std::string& where, std::vector<std::string>& faults) {
  if (range.start < 0) faults.push_back(where + ": starts before the start of the timeline");
  if (range.end < range.start)
    faults.push_back(where + ": ends (" + std::to_string(range.end) + ") before it starts (" +
                     std::to_string(range.start) + ")");
}

std::string named(const std::string& list, size_t index, const std::string& name) {
  std::string where = list + "[" + std::to_string(index) + "]";
  if (!name.empty()) where += " \"" + name + "\"";
  return where;
}

}  // namespace

bool ActivationTrack::activeAt(double t) const {
  return std::any_of(clips.begin(), clips.end(), [t](const TimeRange& c) { return c.contains(t); });
}

bool TransformTrack::sample(double t, Vec3& position, Quat& rotation) const {
  if (keys.empty()) return false;
  // The first key at or after t.
  auto next = std::lower_bound(keys.begin(), keys.end(), t,
                               [](const TransformKey& key, double at) { return key.time < at; });
  // Outside the keys the nearest one is held. This also keeps next - 1 below valid, because next
  // is past the first key from there on.
  if (next == keys.begin() || next == keys.end()) {
    const TransformKey& held = next == keys.end() ? keys.back() : keys.front();
    position = held.position;
    rotation = held.rotation;
    return true;
  }
  const TransformKey& before = *(next - 1);
  const float span = next->time - before.time;
  // With keys at 0 and 3, t = 1.5 gives 0.5, and t = 3 gives 1, the later key's exact pose. In
  // ordered keys, before.time < t <= next->time holds; the test on span and the clamp keep the
  // blend within 0 to 1 when they are not in order.
  const float raw = span > 0 ? static_cast<float>((t - before.time) / span) : 1.0f;
  const float k = shaped(std::clamp(raw, 0.0f, 1.0f), next->ease);
  position = glm::mix(before.position, next->position, k);
  rotation = glm::slerp(before.rotation, next->rotation, k);
  return true;
}

const CameraShot* CameraTrack::shotAt(double t) const {
  // The one starting last wins where shots overlap.
  const CameraShot* found = nullptr;
  // With shots [0, 5) and [3, 6), time 4 gives the second. The >= lets the later entry in the list
  // win when two start together.
  for (const CameraShot& shot : shots)
    if (t >= shot.start && t < shot.end && (!found || shot.start >= found->start)) found = &shot;
  return found;
}

// A positive duration is returned even when clips or keys lie beyond it, so playback ends before
// reaching them. Otherwise all tracks are walked on each call, and an empty timeline gives 0.
double Timeline::length() const {
  if (duration > 0) return duration;
  double end = 0;
  for (const auto& track : activation)
    for (const auto& clip : track.clips) end = std::max(end, double{clip.end});
  for (const auto& track : transforms)
    for (const auto& key : track.keys) end = std::max(end, double{key.time});
  for (const auto& track : animation)
    for (const auto& key : track.keys) end = std::max(end, double{key.time});
  for (const auto& track : audio)
    for (const auto& key : track.keys) end = std::max(end, double{key.time});
  for (const auto& track : camera)
    for (const auto& shot : track.shots) end = std::max(end, double{shot.end});
  for (const auto& marker : markers) end = std::max(end, double{marker.time});
  return end;
}

// Gathers all faults instead of stopping at the first. Overlapping clips or shots are not
// reported, nor are entries that lie past the duration.
std::vector<std::string> timelineFaults(const Timeline& timeline) {
  std::vector<std::string> faults;
  if (timeline.duration < 0)
    faults.push_back("duration " + std::to_string(timeline.duration) + " is negative");
  for (size_t i = 0; i < timeline.activation.size(); ++i) {
    const auto& track = timeline.activation[i];
    for (size_t c = 0; c < track.clips.size(); ++c)
      checkRange(track.clips[c], entry("activation", i, track.name, "clips", c), faults);
  }
  for (size_t i = 0; i < timeline.transforms.size(); ++i)
    checkOrder(timeline.transforms[i].keys, named("transforms", i, timeline.transforms[i].name),
               "keys", faults);
  for (size_t i = 0; i < timeline.animation.size(); ++i) {
    const auto& track = timeline.animation[i];
    checkOrder(track.keys, named("animation", i, track.name), "keys", faults);
    for (size_t k = 0; k < track.keys.size(); ++k)
      if (track.keys[k].state.empty())
        faults.push_back(entry("animation", i, track.name, "keys", k) + ": names no state");
  }
  for (size_t i = 0; i < timeline.audio.size(); ++i)
    checkOrder(timeline.audio[i].keys, named("audio", i, timeline.audio[i].name), "keys", faults);
  for (size_t i = 0; i < timeline.camera.size(); ++i) {
    const auto& track = timeline.camera[i];
    for (size_t s = 0; s < track.shots.size(); ++s) {
      const std::string where = entry("camera", i, track.name, "shots", s);
      checkRange(track.shots[s], where, faults);
      if (!track.shots[s].camera) faults.push_back(where + ": names no camera");
    }
  }
  checkOrder(timeline.markers, "the timeline's", "markers", faults);
  return faults;
}

}  // namespace engine::timeline
