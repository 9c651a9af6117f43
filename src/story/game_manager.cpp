/*
 * Runs the session's start routine and serves story controls by passing their requests to the
 * player object, the HUD, the ad layer and the coin store. onCreated claims the session's place,
 * and onFirstFrame either destroys a duplicate or starts the routine that turns the movement
 * capsule off, waits and raises InitBehaviour. Teleporting is a second routine that uses the same
 * capsule switch. The reward callbacks handed to the ad layer hold a Ref to this object and test
 * it before use.
 */
#include "story/game_manager.h"

#include <cstdio>

#include "ads/trovix.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "story/instance_manager.h"
#include "story/movement_capsule.h"
#include "story/mowl_fx.h"
#include "story/session_singleton.h"
#include "story/ui_manager.h"

namespace Mowl {

namespace {
constexpr double kSessionSettleSeconds = 1.0;
constexpr double kTeleportSeconds = 0.5;
constexpr int kDoubleCoinsReward = 200;

std::string describe(const engine::Vec3& v) {
  char text[96];
  // snprintf cuts the text at 95 characters, so huge coordinates shorten the log line instead of
  // overrunning the buffer.
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return text;
}
}  // namespace

GameManager* GameManager::Instance() { return sessionInstance<GameManager>("GameManager"); }

engine::GameObject* GameManager::playerObject() const {
  return player ? &player->gameObject() : nullptr;
}

void GameManager::onCreated() { duplicate_ = !claimSessionInstance(*this); }

void GameManager::onFirstFrame() {
  if (duplicate_) {
    engine().destroy(&gameObject());
    // Returning here keeps a duplicate from starting a session of its own, with a second
    // InitBehaviour.
    return;
  }
  startRoutine(StartSession());
}

engine::Routine GameManager::StartSession() {
  // This routine does not turn the capsule back on; TeleportPlr does, once it has placed the
  // player.
  setMovementCapsuleEnabled(playerObject(), false);
  levelSkipped = false;
  co_await engine::wait(kSessionSettleSeconds);
  InitBehaviour.invoke();
}

// Takes whole factors only: 0 stops game time, and with it the waits of the routines here, and 1
// is normal speed.
void GameManager::Timescale(int val) { engine().time().timeScale = static_cast<float>(val); }

void GameManager::SkipLevel() {
  // Set before the level is completed, so code that runs during completion can already read it.
  levelSkipped = true;
  if (auto* services = InstanceManager::Instance()) services->SkipLevel();
}

void GameManager::TeleportPlayer(engine::GameObject* t) {
  if (!t) return;
  startRoutine(TeleportPlr(t));
}

// The target is held as a Ref because it may be destroyed during the wait, when a plain pointer
// would dangle.
engine::Routine GameManager::TeleportPlr(engine::Ref<engine::GameObject> t) {
  setMovementCapsuleEnabled(playerObject(), false);
  co_await engine::wait(kTeleportSeconds);
  // Looked up after the wait rather than kept from before it, so a player changed or removed
  // meanwhile is noticed.
  engine::GameObject* body = playerObject();
  if (!body || !t) co_return;
  // Local values are copied, not world ones: a target at local (1, 0, 2) puts the player at (1, 0,
  // 2) under the player's own parent, wherever the target's parent stands. The position is written
  // while the capsule is still off, so the capsule resumes from the new place.
  body->transform().localPosition = t->transform().localPosition;
  setMovementCapsuleEnabled(body, true);
  body->transform().localRotation = t->transform().localRotation;
  engine::debugLog("PLAYER TELEPORTED to: " + describe(body->transform().localPosition));
}

void GameManager::LerpToTransform(engine::GameObject* t) {
  engine::GameObject* body = playerObject();
  if (!t || !body) return;
  if (auto* glider = body->getComponent<MowlFx>()) glider->LerpToTransform(t->transform());
}

void GameManager::ShowInterstitial() {
  ads::withTrovix([](ads::Trovix& trovix) { trovix.ShowInterestitial("Gameplay", nullptr); });
}

void GameManager::ShowBanner() {
  ads::withTrovix([](ads::Trovix& trovix) {
    trovix.ShowBanner("MainMenu", ads::AdmobAdSize::Banner(), ads::AdmobAdPosition::Top,
                      ads::MaxBannerPosition::TopCenter, true, false);
  });
}

namespace {
// The HUD's "no video right now" dialogue, when the ad layer has no ad to show.
void rewardNotAvailable() {
  if (UI_Manager* hud = UI_Manager::Instance()) hud->RewardedAdNotAvailable();
}
}  // namespace

void GameManager::RewardedSkipLevel() {
  engine::Ref<GameManager> self(this);
  ads::withTrovix([&](ads::Trovix& trovix) {
    // The reward callback captures the Ref by value, so it can outlive this call and still find
    // out whether the manager is gone.
    trovix.showRewardedVideoAds(
        "MainMenu",
        [self] {
          if (!self) return;
          // Skipped from the fail panel: the complete panel takes its place.
          if (UI_Manager* hud = UI_Manager::Instance(); hud && hud->failPanel)
            hud->failPanel->setActive(false);
          // Goes through InstanceManager::SkipLevel to the LevelManager's _LevelComplete, with
          // levelSkipped already set.
          self->SkipLevel();
        },
        rewardNotAvailable);
  });
}

void GameManager::Reward_2x() {
  engine::Ref<GameManager> self(this);
  ads::withTrovix([&](ads::Trovix& trovix) {
    trovix.showRewardedVideoAds(
        "MainMenu",
        [self] {
          if (self) self->Reward_Video();
        },
        rewardNotAvailable);
  });
}

void GameManager::Reward_Video() {
  auto& store = engine().store();
  // The grant is a fixed 200 whatever the balance: 500 becomes 700, and an unset key counts as 0.
  // The addition saturates, so a balance near the int limit does not wrap to a negative one.
  const int balance = engine::saturatingAdd(store.GetInt("Coins", 0), kDoubleCoinsReward, "Coins");
  store.SetInt("Coins", balance);
  // Stored and flushed before the HUD is looked up, so the coins are kept even when there is no
  // HUD to show them.
  store.Flush();
  UI_Manager* hud = UI_Manager::Instance();
  if (!hud) return;
  if (hud->coinsCompleteText) hud->coinsCompleteText->setText(std::to_string(balance));
  hud->DoubleCoinsGranted();
}

void GameManager::HideBigBanner() {
  ads::withTrovix([](ads::Trovix& trovix) { trovix.hideBigBanner(); });
}

void GameManager::HideBanner() {
  ads::withTrovix([](ads::Trovix& trovix) { trovix.hideBanner(); });
}

void GameManager::RewardedNADialogue() {
  if (auto* hud = UI_Manager::Instance()) hud->RewardedAdNotAvailable();
}

}  // namespace Mowl
