/*
 * Lays out the surroundings of a puzzle board, fades its floor pattern between two looks, and runs
 * the start title and the win sequence with its coin count. Init sizes everything from the level,
 * then FirstTap or NewLevelTransition blends the pattern to 0. A win starts in ShowWinPanel, which
 * sets the coin goal and calls the win panel. The panel calls back into CollectCoin on the same
 * game object, and later coins arrive there too, until the count meets the goal and either the
 * buttons appear or the next level starts. Touch input is switched off and on along this path
 * through UITouchHandler's shared state.
 */
#include "puzzle/board/environment_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/camera.h"
#include "puzzle/board/coins.h"
#include "puzzle/flow/game_audio_controller.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/hud/ui_controller.h"
#include "puzzle/input/ui_touch_handler.h"
#include "puzzle/settings/prefs_settings.h"
#include "puzzle/template/ads_manager.h"

namespace puzzle {

using engine::Vec3;
namespace tween = engine::tween;

namespace {

constexpr float kRoadWidth = 5.0f;  // the lane runs in the middle, 2.5 from the board edge
constexpr float kLane = 2.5f;
constexpr float kRouteEnd = -16.0f;  // z of the exit lane's end, past the viewer's edge

void place(engine::Transform* t, Vec3 position) {
  if (t) t->setPosition(position);
}
void placeScaled(engine::Transform* t, Vec3 position, Vec3 scale) {
  if (!t) return;
  t->setPosition(position);
  t->localScale = scale;
}
// A missing point reads as the world origin, so callers can't tell it from a real point at zero.
Vec3 positionOf(const engine::Transform* t) { return t ? t->position() : Vec3(0.0f); }

// The balance lives in the settings, so this reads it, adds and writes it back. The saturating add
// keeps a huge balance from wrapping round to a negative one.
void addCoins(int amount) {
  PrefsSettings::SetInt(
      PrefsSettings::Key::CoinsCountID,
      engine::saturatingAdd(PrefsSettings::GetInt(PrefsSettings::Key::CoinsCountID), amount,
                            "CoinsCount"));
}

}  // namespace

// ---- EnvironmentController -------------------------------------------------------------

void EnvironmentController::onCreated() {
  // Both panels are looked up on this same game object. Either may be absent, which is why later
  // uses test the pointers.
  winPanel_ = gameObject().getComponent<EnvironmentWinPanel>();
  startPanel_ = gameObject().getComponent<EnvironmentStartPanel>();
}

// Board cells are one unit wide and span 0 to w in x and 0 to h in z, with z growing away from the
// exit lane. Absent parts are skipped by the place helpers. On a 6 by 8 board the exit lane sits
// at x = 3 and the top road covers z from 8 to 13.
void EnvironmentController::Layout(Int2 size) {
  const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
  const float exitX = w / 2.0f;
  const bool hasBottom = bottomRoad != nullptr;
  // Deep, so coins dropped from a low camera start inside it and count as landed.
  placeScaled(floor, {w / 2, -30.0f, h / 2}, {w + 240, 60, h + 240});
  placeScaled(middleParking, {w / 2, 0.01f, h / 2}, {w, 1, h});
  placeScaled(topParking, {w / 2, 0.05f, h + 0.1f}, {w + 0.4f, 0.1f, 0.2f});
  placeScaled(bottomParking, {w / 2, 0.05f, -0.1f}, {w + 0.4f, 0.1f, 0.2f});
  // The free corners lie under the side roads (between them and the grass), so no two surfaces
  // share a height and none shows a seam through the road.
  placeScaled(topFreeParking, {-kLane, 0.005f, h + kLane}, {kRoadWidth, 1, kRoadWidth});
  placeScaled(bottomFreeParking, {w + kLane, 0.005f, -kLane}, {kRoadWidth, 1, kRoadWidth});
  if (parkingPatternMaterial) parkingPatternMaterial->tiling = {w, h};

  // Roads: trigger volumes that start right at the board's edge.
  placeScaled(topRoad, {w / 2, 0.5f, h + kRoadWidth / 2}, {w, 1, kRoadWidth});
  placeScaled(bottomRoad, {w / 2, 0.5f, -kRoadWidth / 2}, {w, 1, kRoadWidth});
  // The side roads are longer than the board by a road width at each end, so they also fill the
  // corners. With h = 8 they run from z = -5 to 13, meeting the top and bottom roads, which are
  // only as wide as the board.
  placeScaled(rightRoad, {w + kRoadWidth / 2, 0.5f, h / 2}, {kRoadWidth, 1, h + 2 * kRoadWidth});
  placeScaled(leftRoad, {-kRoadWidth / 2, 0.5f, h / 2}, {kRoadWidth, 1, h + 2 * kRoadWidth});

  // Borders outside the roads; an edge without a road gets its border right at the edge.
  const float out = kRoadWidth + 0.5f;
  // A border is 0.5 thick and placed by its centre. Beside a road it is centred 5.5 out and so
  // covers 5.25 to 5.75, while without one a centre at 0.25 makes it touch the board's edge
  // exactly.
  placeScaled(leftBorder, {leftRoad ? -out : -0.25f, 0, h / 2}, {0.5f, 1, h + 2 * out});
  placeScaled(rightBorder, {rightRoad ? w + out : w + 0.25f, 0, h / 2}, {0.5f, 1, h + 2 * out});
  placeScaled(topBorder, {w / 2, 0, topRoad ? h + out : h + 0.25f}, {w + 2 * out, 1, 0.5f});
  // With a bottom road, the near border stops 1.5 short of the exit lane's centre to leave the
  // lane open. For w = 6 the centre is -2 and the width 7, which covers x from -5.5 to 1.5.
  if (hasBottom)
    placeScaled(bottomBorder, {(exitX - 1.5f - out) / 2, 0, -out}, {exitX - 1.5f + out, 1, 0.5f});
  else
    placeScaled(bottomBorder, {w / 2, 0, -0.25f}, {w, 1, 0.5f});

  // Route points: every route ends down the exit lane in the middle of the near side.
  place(topRoadStartPoint, {-kLane, 0, h + kLane});
  // This is the same spot as rightRoadStartPoint below, so a route along the top road hands over
  // to the right road at the corner. Move both together.
  place(topRoadEndPoint, {w + kLane, 0, h + kLane});
  place(rightRoadStartPoint, {w + kLane, 0, h + kLane});
  place(rightRoadEndPoint, {exitX, 0, kRouteEnd});
  place(bottomRoadStartPoint, {w + kLane, 0, -kLane});
  place(bottomRoadEndPoint, {exitX, 0, kRouteEnd});
  place(leftOutRoadStartPoint, {-kLane, 0, h + kLane});
  place(leftOutRoadEndPoint, {exitX, 0, kRouteEnd});
  // The two near corners and the turn into the exit lane. From the right a route bends at MidPoint
  // and then MidPoint2, from the left at MidPointLeft and then MidPoint2Left. Both second points
  // share one place, since both sides enter the same lane.
  place(MidPoint, {w + kLane, 0, -kLane});
  place(MidPoint2, {exitX, 0, -kLane});
  place(MidPointLeft, {-kLane, 0, -kLane});
  place(MidPoint2Left, {exitX, 0, -kLane});
  place(MidPointBottom, {exitX, 0, -kRoadWidth});
  place(barrier, {exitX, 0.5f, -9.0f});

  place(topEnvironment, {w / 2, 0, h + kRoadWidth + 2});
  place(rightEnvironment, {w + kRoadWidth + 2, 0, h / 2});
  place(bottomEnvironment, {-kRoadWidth - 1, 0, -kRoadWidth - 2});
  place(leftEnvironment, {-kRoadWidth - 2, 0, h / 2});
  // Just off the board's far left corner, where no exit route passes and the game pose still
  // shows it.
  place(props, {-0.45f, 0, h + 0.45f});
}

float EnvironmentController::blendCoef() const {
  return parkingPatternMaterial ? parkingPatternMaterial->blendCoef : 0.0f;
}

engine::Vec2 EnvironmentController::tiling() const {
  return parkingPatternMaterial ? parkingPatternMaterial->tiling : engine::Vec2(1.0f);
}

void EnvironmentController::setBlend(float value) {
  if (parkingPatternMaterial) parkingPatternMaterial->blendCoef = value;
}

// The running blend is stopped first, or its next frame would overwrite the value set here. With
// clear the title is sized and the pattern starts at 1, ready for FirstTap to blend it down.
// Without it the pattern goes straight to 0 and the start panel is left alone. A null level
// changes nothing.
void EnvironmentController::Init(const Level* level, bool clear) {
  if (!level) return;
  stopRoutine(blending_);
  Layout(level->size);
  if (clear) {
    if (startPanel_) startPanel_->Init(level);
    setBlend(1);
  } else {
    setBlend(0);
  }
}

// Takes over the look of another environment. Layout runs first so that parts not copied below,
// such as the route points, still fit the current level. The copies then overwrite what they
// cover, so this order matters.
void EnvironmentController::Init(const EnvironmentController& refference) {
  if (const Level* level = LevelController::CurrentLevel()) Layout(level->size);
  auto copyLocal = [](engine::Transform* to, const engine::Transform* from) {
    if (!to || !from) return;
    to->localPosition = from->localPosition;
    to->localScale = from->localScale;
  };
  // The scale is copied only on request. Roads and sceneries pass false and keep their own scale,
  // which for the roads is the one Layout has just given them.
  auto copyWorld = [](engine::Transform* to, const engine::Transform* from, bool scale) {
    if (!to || !from) return;
    to->setPosition(from->position());
    if (scale) to->localScale = from->localScale;
  };
  copyLocal(leftBorder, refference.leftBorder);
  copyLocal(topBorder, refference.topBorder);
  copyLocal(rightBorder, refference.rightBorder);
  copyLocal(bottomBorder, refference.bottomBorder);
  copyWorld(bottomParking, refference.bottomParking, true);
  copyWorld(middleParking, refference.middleParking, true);
  copyWorld(topParking, refference.topParking, true);
  if (parkingPatternMaterial && refference.parkingPatternMaterial) {
    parkingPatternMaterial->tiling = refference.parkingPatternMaterial->tiling;
    parkingPatternMaterial->blendCoef = refference.parkingPatternMaterial->blendCoef;
  }
  copyWorld(topEnvironment, refference.topEnvironment, false);
  copyWorld(rightEnvironment, refference.rightEnvironment, false);
  copyWorld(bottomEnvironment, refference.bottomEnvironment, false);
  copyWorld(topRoad, refference.topRoad, false);
  copyWorld(rightRoad, refference.rightRoad, false);
  copyWorld(bottomRoad, refference.bottomRoad, false);
  if (startPanel_ && refference.startPanel_) startPanel_->Init(*refference.startPanel_);
  if (winPanel_ && refference.winPanel_) winPanel_->Init(*refference.winPanel_);
}

// Linear blend over blendDuration. At 0.15 s of 0.6 s, going from 1 to 0, the value is 1 + 0.25 *
// -1 = 0.75. Time is added before the first write, so the starting value itself is never set here.
engine::Routine EnvironmentController::Blend(float from, float to) {
  const float duration = std::max(blendDuration, 1e-4f);
  for (float t = 0;;) {
    t += engine().time().deltaTime;
    if (t >= duration) break;
    setBlend(from + (t / duration) * (to - from));
    co_await engine::nextFrame();
  }
  // The loop leaves before writing its last step, so the exact end value is set here, whatever the
  // frame times were.
  setBlend(to);
}

// The title fades over the same blendDuration as the pattern, so both finish at about the same
// time. The old blend is stopped so that only one routine writes the coefficient.
void EnvironmentController::FirstTap() {
  if (startPanel_) startPanel_->FadeOut(blendDuration);
  stopRoutine(blending_);
  blending_ = startRoutine(Blend(1, 0));
}

// The pattern half of FirstTap, for a level that begins without the start title.
void EnvironmentController::NewLevelTransition(const Level*) {
  stopRoutine(blending_);
  blending_ = startRoutine(Blend(1, 0));
}

void EnvironmentController::BlendToClear() {
  stopRoutine(blending_);
  blending_ = startRoutine(Blend(0, 1));
}

// Roads are told apart by pointer. The null test matters because bottomRoad may be absent: a null
// road would otherwise equal it and get the bottom route. Null and unknown roads fall through to
// the left route.
engine::Vec3 EnvironmentController::GetFinishPosition(engine::Transform* road) const {
  if (road && road == bottomRoad) return positionOf(bottomRoadEndPoint);
  if (road && road == rightRoad) return positionOf(rightRoadEndPoint);
  if (road && road == topRoad) return positionOf(topRoadEndPoint);
  return positionOf(leftOutRoadEndPoint);
}

engine::Vec3 EnvironmentController::GetStartPosition(engine::Transform* road) const {
  if (road && road == bottomRoad) return positionOf(bottomRoadStartPoint);
  if (road && road == rightRoad) return positionOf(rightRoadStartPoint);
  if (road && road == topRoad) return positionOf(topRoadStartPoint);
  return positionOf(leftOutRoadStartPoint);
}

engine::Vec3 EnvironmentController::GetMidPoint() const { return positionOf(MidPoint); }
engine::Vec3 EnvironmentController::GetMidPoint2() const { return positionOf(MidPoint2); }
engine::Vec3 EnvironmentController::GetMidPointLEft() const { return positionOf(MidPointLeft); }
engine::Vec3 EnvironmentController::GetMidPointLeft2() const { return positionOf(MidPoint2Left); }
engine::Vec3 EnvironmentController::GetBottomMid() const { return positionOf(MidPointBottom); }

// The count and goal must be set before Show, because Show calls CollectCoin(true), which reads
// the goal and adds to the count. Touch stays off from here until the buttons have faded in or the
// extra coins are all counted.
void EnvironmentController::ShowWinPanel(const Level* level, int amountOfCoins) {
  UITouchHandler::state().Enabled = false;
  additionalCoinsAnimation = false;
  collectedAmount = 0;
  winAmountOfCoins = amountOfCoins;
  if (winPanel_) winPanel_->Show(level);
  // The trigger is moved to the point behind the coin picture, the same one the coins fly to.
  if (coinsGatherTrigger && winPanel_)
    coinsGatherTrigger->transform().setPosition(winPanel_->CoinGatherPoint());
  UIController* hud = UIController::instance();
  if (hud && hud->isSkipedLevel())
    if (CoinsRain* rain = CoinsRain::instance()) rain->RainCoins(amountOfCoins);
}

// With isNotLoad the call counts 10 at once, pays the whole goal and returns before the end test
// below. Otherwise it stands for one landed coin.
void EnvironmentController::CollectCoin(bool isNotLoad) {
  collectedAmount += isNotLoad ? 10 : 1;
  // The share runs towards 1 as coins land, so the sound's value climbs from 0.75 to 1.25: 20 of
  // 40 coins give 1.0. A goal of zero counts as full, which avoids dividing by zero.
  const float share = winAmountOfCoins > 0 ? static_cast<float>(collectedAmount) /
                                                 static_cast<float>(winAmountOfCoins)
                                           : 1.0f;
  GameAudioController::PlayFinalCoinCollect(0.75f + 0.5f * share);
  if (winPanel_) {
    winPanel_->BounceCoin();
    winPanel_->SetCoinsAmount(collectedAmount);
  }
  if (isNotLoad) {
    addCoins(winAmountOfCoins);
    if (UIController* hud = UIController::instance()) hud->setCoins(winAmountOfCoins);
    return;
  }
  // Only the coin that brings the count exactly to the goal goes on from here. After a reward
  // video it pays and starts the next level. In the normal case it brings up the buttons instead.
  if (collectedAmount != winAmountOfCoins) return;
  if (additionalCoinsAnimation) {
    UITouchHandler::state().Enabled = true;
    addCoins(winAmountOfCoins);
    GameController::NextLevel(true);
  } else if (winPanel_) {
    winPanel_->ShowButtons();
  }
}

// Pays the goal as it stands now, whatever the count says. Each call adds it again.
void EnvironmentController::CollectCoins() { addCoins(winAmountOfCoins); }

void EnvironmentController::OnRewardedGiven(bool finished) {
  if (finished) {
    GameController::state().TurnsAfterRewardVideo = 0;
    // The rain is worked out from the old goal, so it must come before the goal is raised. With a
    // goal of 40 already counted, 160 more coins fall and the new goal is 200, so the last of them
    // meets it exactly.
    if (CoinsRain* rain = CoinsRain::instance())
      rain->RainCoins(engine::saturatingMul(4, winAmountOfCoins));
    winAmountOfCoins = engine::saturatingMul(winAmountOfCoins, 5, "winAmountOfCoins");
    UITouchHandler::state().Enabled = false;
    // Makes the final coin lead to the next level in CollectCoin rather than to the buttons again.
    additionalCoinsAnimation = true;
  } else {
    addCoins(winAmountOfCoins);
    GameController::state().TurnsAfterRewardVideo += 1;
    GameController::NextLevel(true);
  }
}

// The answer comes when the video is over, and this environment may be gone by then. The callback
// therefore holds a Ref and tests it before use.
void EnvironmentController::GetX3Click() {
  engine::Ref<EnvironmentController> self = this;
  AdsManager::ShowRewardBasedVideo([self](bool finished) {
    if (self) self->OnRewardedGiven(finished);
  });
}

// ---- EnvironmentStartPanel -------------------------------------------------------------

bool EnvironmentStartPanel::shown() const {
  // Active is not enough: a group faded to alpha 0 counts as hidden. That is how FadeOut ends the
  // pulse without stopping its routine.
  if (!startCanvas || !startCanvas->activeInHierarchy()) return false;
  return !startCanvasGroup || startCanvasGroup->alpha > 0;
}

engine::Transform* EnvironmentStartPanel::pulsed() const {
  // The backing panel is preferred, and the text is scaled by itself only when there is no panel.
  if (tapToPlayPanel) return &tapToPlayPanel->transform();
  return tapToPlayText ? &tapToPlayText->transform() : nullptr;
}

void EnvironmentStartPanel::Init(const Level* level) {
  if (!level) return;
  const int m = std::max(1, std::min(level->size.x, level->size.y));
  const float cells = static_cast<float>(m);
  if (startCanvasGroup) startCanvasGroup->alpha = 1;
  if (startCanvasRect) {
    startCanvasRect->sizeDelta = {level->size.x * 100.0f, level->size.y * 100.0f};
    startCanvasRect->transform().localScale = Vec3(kShownCells / cells);
  }
  // The title over the middle, the call to play below it, whatever the board's size.
  if (titleImage)
    if (auto* rect = titleImage->gameObject().getComponent<engine::ui::RectTransform>()) {
      rect->sizeDelta = {100.0f * cells, 50.0f * cells};
      rect->anchoredPosition = {0, 15.0f * cells};
      if (auto* label = titleImage->gameObject().getComponentInChildren<engine::ui::Text>(true))
        label->fontSize = std::trunc(13.0f * cells);
    }
  if (tapToPlayText) {
    if (auto* rect = tapToPlayText->gameObject().getComponent<engine::ui::RectTransform>())
      rect->sizeDelta = {100.0f * cells, 20.0f * cells};
    // The font follows the text's height and is cut to a whole number. With m = 6 the height is
    // 120, which gives 75.6 and so 75.
    const float textHeight = 20.0f * cells;
    tapToPlayText->fontSize = std::trunc((textHeight / 200.0f) * 126.0f);
  }
  if (tapToPlayPanel) {
    tapToPlayPanel->sizeDelta = {110.0f * cells, 24.0f * cells};
    tapToPlayPanel->anchoredPosition = {0, -24.0f * cells};
  }
}

void EnvironmentStartPanel::Init(const EnvironmentStartPanel& refference) {
  const bool wasShown = refference.shown();
  if (startCanvas && refference.startCanvas)
    startCanvas->setActive(refference.startCanvas->activeSelf());
  if (startCanvasRect && refference.startCanvasRect)
    startCanvasRect->sizeDelta = refference.startCanvasRect->sizeDelta;
  if (startCanvasGroup && refference.startCanvasGroup)
    startCanvasGroup->alpha = refference.startCanvasGroup->alpha;
  auto copyRect = [](engine::Component* to, const engine::Component* from) {
    if (!to || !from) return;
    auto* a = to->gameObject().getComponent<engine::ui::RectTransform>();
    auto* b = from->gameObject().getComponent<engine::ui::RectTransform>();
    if (a && b) a->sizeDelta = b->sizeDelta;
  };
  copyRect(titleImage, refference.titleImage);
  copyRect(tapToPlayText, refference.tapToPlayText);
  if (startCanvasRect && refference.startCanvasRect)
    startCanvasRect->transform().localScale = refference.startCanvasRect->transform().localScale;
  auto copyPlace = [](engine::ui::RectTransform* to, const engine::ui::RectTransform* from) {
    if (!to || !from) return;
    to->sizeDelta = from->sizeDelta;
    to->anchoredPosition = from->anchoredPosition;
  };
  copyPlace(tapToPlayPanel, refference.tapToPlayPanel);
  if (titleImage && refference.titleImage)
    copyPlace(titleImage->gameObject().getComponent<engine::ui::RectTransform>(),
              refference.titleImage->gameObject().getComponent<engine::ui::RectTransform>());
  if (titleImage && refference.titleImage) {
    titleImage->color = refference.titleImage->color;
    auto* label = titleImage->gameObject().getComponentInChildren<engine::ui::Text>(true);
    auto* from = refference.titleImage->gameObject().getComponentInChildren<engine::ui::Text>(true);
    if (label && from) label->fontSize = from->fontSize;
  }
  if (tapToPlayText && refference.tapToPlayText)
    tapToPlayText->fontSize = refference.tapToPlayText->fontSize;
  if (pulsed() && refference.pulsed()) pulsed()->localScale = refference.pulsed()->localScale;
  // The other panel was already on show, so the pulse resumes from the copied scale and the
  // opening animation of Show is skipped.
  if (wasShown) {
    stopRoutine(showing_);
    showing_ = startRoutine(Pulse());
  }
}

// Stops the earlier routine so that two pulses don't scale the same object. Init(level) must come
// first after a fade, because it restores the group's alpha and Show does not.
void EnvironmentStartPanel::ShowStartPanel() {
  stopRoutine(showing_);
  showing_ = startRoutine(Show());
}

// The title fades in for 0.5 s, then touch is enabled and the call to play grows for 2 s,
// overshooting a little before it settles.
engine::Routine EnvironmentStartPanel::Show() {
  if (startCanvas) startCanvas->setActive(true);
  if (titleImage) {
    titleImage->color.a = 0;
    tween::fade(*titleImage, 1, 0.5f).setEase(tween::Ease::Linear);
  }
  if (pulsed()) pulsed()->localScale = Vec3(0.0f);
  co_await engine::wait(0.5);
  UITouchHandler::state().Enabled = true;
  if (pulsed()) tween::scale(*pulsed(), Vec3(1.0f), 2.0f).setEase(tween::Ease::OutBack);
  co_await engine::wait(2.0);
  // Touch has been on during the wait, so the panel may have been faded out by now. Without this
  // test the text would go on moving.
  if (!shown()) co_return;
  // Going from full size to the small end is only part of a full swing, so it takes half the time.
  // Pulse then starts from the small end with its growth step.
  if (pulsed())
    tween::scale(*pulsed(), Vec3(shrinkageScale), shrinkageDuration / 2)
        .setEase(tween::Ease::OutSine);
  co_await engine::wait(shrinkageDuration / 2);
  if (!shown()) co_return;
  co_await Pulse();
}

engine::Routine EnvironmentStartPanel::Pulse() {
  while (shown() && pulsed()) {
    tween::scale(*pulsed(), Vec3(growthScale), growthDuration).setEase(growthEasing);
    co_await engine::wait(growthDuration);
    // Looked up again because the object may have gone during the wait. Visibility is checked once
    // per round, so a hidden panel can finish its current swing.
    if (!pulsed()) break;
    tween::scale(*pulsed(), Vec3(shrinkageScale), shrinkageDuration).setEase(shrinkageEasing);
    co_await engine::wait(shrinkageDuration);
  }
}

void EnvironmentStartPanel::FadeOut(float blendDuration) {
  if (startCanvasGroup)
    tween::fade(*startCanvasGroup, 0, blendDuration).setEase(tween::Ease::Linear);
}

// ---- EnvironmentWinPanel ---------------------------------------------------------------

void EnvironmentWinPanel::Init(const EnvironmentWinPanel&) { engine::debugLog("Inilization...."); }

engine::Vec3 EnvironmentWinPanel::CoinGatherPoint() const {
  const int64_t frame = engine().time().frameCount;
  // The result is kept for the whole frame. A camera or picture moved later in the same frame
  // shows up only in the next one.
  if (frame == gatherFrame_) return gatherPoint_;
  gatherFrame_ = frame;
  engine::Camera* camera = engine::Camera::main(engine());
  if (camera && coinImage) {
    const engine::ui::Rect rect = engine::ui::screenRect(coinImage->gameObject());
    const engine::Vec2 centre = rect.center();
    // The third value is the distance in front of the camera, since a screen point alone fixes
    // only a line into the world. Without a camera the picture's own position serves, and without
    // a picture the panel's.
    gatherPoint_ = camera->screenToWorldPoint({centre.x, centre.y, gatherDistance});
  } else {
    gatherPoint_ = coinImage ? coinImage->transform().position() : transform().position();
  }
  return gatherPoint_;
}

void EnvironmentWinPanel::Show(const Level*) {
  if (winCanvas) winCanvas->setActive(true);
  if (winCanvasGroup) winCanvasGroup->alpha = 1;
  if (getX3Button) getX3Button->setActive(false);
  if (noThanksText) noThanksText->gameObject().setActive(false);
  if (perfectText) perfectText->setText(LevelController::Bumps() == 0 ? kPerfect : kComplete);
  auto* environment = gameObject().getComponent<EnvironmentController>();
  // Runs through the controller on this object, which comes back into BounceCoin and
  // SetCoinsAmount here. The controller's goal must be set by then.
  if (environment) environment->CollectCoin(true);
  engine::debugLog("i am win............");
  isBouncingCoin = false;
  UIController* hud = UIController::instance();
  // A skipped level is finished and left at once, while a played one gets the HUD's win screen.
  if (hud && hud->isSkipedLevel()) {
    GameController::FinishLevel();
    hud->nextLevel();
  } else if (hud) {
    hud->WinGame();
  }
}

// The first call that finds a HUD text swaps coinsText to it for good, so later bounces scale the
// HUD's text as well. The label shows a plus sign, such as +25.
void EnvironmentWinPanel::SetCoinsAmount(int amount) {
  if (UIController* hud = UIController::instance();
      hud && hud->GetCoinsText() && hud->GetCoinsText() != coinsText) {
    // The HUD's coin text takes over; the panel's own label would only repeat it.
    if (coinsText) coinsText->gameObject().setActive(false);
    coinsText = hud->GetCoinsText();
  }
  if (coinsText) coinsText->text = "+" + std::to_string(amount);
}

// Coins landing during the 0.2 s bounce don't start another, so tweens don't pile up on the same
// objects.
void EnvironmentWinPanel::BounceCoin() {
  if (isBouncingCoin) return;
  startRoutine(Bounce());
}

engine::Routine EnvironmentWinPanel::Bounce() {
  isBouncingCoin = true;
  engine::Transform* text = coinsText ? &coinsText->transform() : nullptr;
  engine::Transform* image = coinImage ? &coinImage->transform() : nullptr;
  for (engine::Transform* t : {text, image})
    if (t) tween::scale(*t, Vec3(1.2f), 0.1f);
  co_await engine::wait(0.1);
  // Fetched again because SetCoinsAmount may have replaced coinsText during the wait.
  text = coinsText ? &coinsText->transform() : nullptr;
  image = coinImage ? &coinImage->transform() : nullptr;
  for (engine::Transform* t : {text, image})
    if (t) tween::scale(*t, Vec3(1.0f), 0.1f);
  co_await engine::wait(0.1);
  isBouncingCoin = false;
}

void EnvironmentWinPanel::ShowButtons() { startRoutine(Buttons()); }

engine::Routine EnvironmentWinPanel::Buttons() {
  if (getX3Button) getX3Button->setActive(true);
  if (getX3ButtonText) getX3ButtonText->gameObject().setActive(true);
  if (auto* image = getX3Button ? getX3Button->getComponent<engine::ui::Image>() : nullptr) {
    image->color.a = 0;
    // Touch comes back only when the button is fully visible. Without an image there is no fade to
    // wait for, so the other branch enables it at once.
    tween::fade(*image, 1, 0.5f).setEase(tween::Ease::Linear).onComplete([] {
      UITouchHandler::state().Enabled = true;
    });
  } else {
    UITouchHandler::state().Enabled = true;
  }
  if (getX3ButtonText) {
    getX3ButtonText->color.a = 0;
    tween::fade(*getX3ButtonText, 1, 0.5f).setEase(tween::Ease::Linear);
  }
  co_await engine::wait(1.5);
  if (noThanksText) {
    // Made transparent before it is activated, so it doesn't flash at full strength. It appears
    // 1.5 s in, a second after the reward button's fade has ended.
    noThanksText->color.a = 0;
    noThanksText->gameObject().setActive(true);
    tween::fade(*noThanksText, 1, 0.5f).setEase(tween::Ease::Linear);
  }
}

void EnvironmentWinPanel::HideWinCanvas() {
  // A bounce cut short would leave the flag set, and BounceCoin would then refuse every later one.
  isBouncingCoin = false;
  if (!winCanvasGroup) {
    if (winCanvas) winCanvas->setActive(false);
    return;
  }
  // The canvas is switched off only after the fade, and may be destroyed before that, so the
  // callback tests a Ref. Show sets the alpha back to 1.
  engine::Ref<engine::GameObject> canvas = winCanvas;
  tween::fade(*winCanvasGroup, 0, 0.5f).setEase(tween::Ease::Linear).onComplete([canvas] {
    if (canvas) canvas->setActive(false);
  });
}

}  // namespace puzzle
