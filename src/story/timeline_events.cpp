/*
 * Switches the game between play and cutscene as its object turns active and inactive: assets,
 * player body, music and skip button change over and are changed back. The director is taken from
 * the current cutscene on activation, so PlayTimeline has to have set that first. A skip, from the
 * button or after a rewarded video, moves this director forward.
 */
#include "story/timeline_events.h"

#include <algorithm>

#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/object/game_object.h"
#include "engine/singleton.h"
#include "engine/timeline/timeline_player.h"
#include "engine/ui/selectable.h"
#include "story/game_manager.h"
#include "story/timeline_controller.h"
#include "story/timeline_manager.h"
#include "story/ui_manager.h"

namespace Mowl {

namespace {
// A scene being unloaded switches its objects off too; the cutscene has not ended then.
bool beingDestroyed(const engine::Component& component) {
  return component.isDestroyQueued() || component.gameObject().isDestroyQueued();
}

void setActive(engine::GameObject* object, bool active) {
  if (object) object->setActive(active);
}

void showPlayerBody(bool shown) {
  if (GameManager* session = GameManager::Instance()) setActive(session->playerMesh, shown);
}
}  // namespace

TimelineEvents* TimelineEvents::instance() { return engine::Singleton<TimelineEvents>::get(); }

void TimelineEvents::onCreated() { engine::Singleton<TimelineEvents>::set(*this); }

void TimelineEvents::onActive() {
  setActive(timelineAssets.get(), true);
  TimelineManager* manager = TimelineManager::Instance();
  if (manager) manager->TimelineState(true);
  TimelineController* current = manager ? manager->currentCutscene.get() : nullptr;
  director = current ? current->Director : nullptr;
  showPlayerBody(false);
  setActive(muteGameplayMusic.get(), false);
  if (skipable) {
    SetupSkipButton();
    ShowSkipButton(true);
  }
  OnTimelinePlay.invoke();
}

void TimelineEvents::onInactive() {
  // Returning here also keeps OnTimelineExit from firing during an unload.
  if (beingDestroyed(*this)) return;
  setActive(timelineAssets.get(), false);
  if (TimelineManager* manager = TimelineManager::Instance()) manager->TimelineState(false);
  showPlayerBody(true);
  setActive(muteGameplayMusic.get(), true);
  if (skipable) ShowSkipButton(false);
  OnTimelineExit.invoke();
}

void TimelineEvents::SetupSkipButton() {
  // The length is stored now and used later by SkipTimeline; without a director it is 0.
  timelineLength = director ? director->duration() : 0;
  UI_Manager* hud = UI_Manager::Instance();
  engine::ui::Button* button = hud ? hud->skipButton : nullptr;
  if (!button) return;
  // The button is shared between cutscenes, so a listener left from an earlier one would run as
  // well.
  button->onClick.removeAllListeners();
  // The reference is tested inside the callback because this component may be gone by the time of
  // the click.
  engine::Ref<TimelineEvents> self(this);
  button->onClick.addListener([self] {
    if (self) self->SkipTimeline();
  });
}

void TimelineEvents::ShowSkipButton(bool state) {
  if (UI_Manager* hud = UI_Manager::Instance()) hud->SkipButtonState(state);
}

void TimelineEvents::Reward() {
  engine::Ref<TimelineEvents> self(this);
  ads::withTrovix([self](ads::Trovix& trovix) {
    trovix.showRewardedVideoAds(
        "Gameplay",
        [self] {
          if (self) self->SkipTimeline();
        },
        [] {
          if (UI_Manager* hud = UI_Manager::Instance()) hud->RewardedAdNotAvailable();
        });
  });
}

void TimelineEvents::SkipTimeline() {
  engine::timeline::TimelinePlayer* player = director.get();
  if (!player || !player->isPlaying()) {
    // A reward that comes after the cutscene has ended.
    engine::debugLog("\"" + gameObject().path() + "\" TimelineEvents: no cutscene playing to skip");
    return;
  }
  // Never backwards: a cutscene shorter than a second, or one already in its last second,
  // plays on from where it is.
  player->SetTime(static_cast<float>(std::max(player->time(), timelineLength - 1)));
  ShowSkipButton(false);
}

}  // namespace Mowl
