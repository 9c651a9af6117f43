#pragma once
// What a cutscene does to the level while it runs, on an object the cutscene switches on for
// exactly its length: its own objects shown, the controls faded out, the player's body hidden,
// the gameplay music off and the skip button offered; all undone when the object goes off.
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_event.h"

namespace engine {
class GameObject;
namespace timeline {
class TimelinePlayer;
}
}  // namespace engine

namespace Mowl {

class TimelineEvents : public engine::Component {
 public:
  // The one that registered last (each registers when its object is first switched on).
  static TimelineEvents* instance();

  bool skipable = false;
  engine::Ref<engine::GameObject> timelineAssets;
  engine::Ref<engine::GameObject> muteGameplayMusic;
  double timelineLength = 0;
  engine::Ref<engine::timeline::TimelinePlayer> director;
  engine::SceneEvent OnTimelinePlay;
  engine::SceneEvent OnTimelineExit;

  // The HUD's skip button skips this cutscene: run-time click handlers before it are removed.
  void SetupSkipButton();
  void ShowSkipButton(bool state);
  // A rewarded video first; the skip once the reward is earned.
  void Reward();
  // Jumps to a second before the end, so the cutscene's own ending still plays.
  void SkipTimeline();

  void onCreated() override;
  void onActive() override;
  void onInactive() override;
};

}  // namespace Mowl
