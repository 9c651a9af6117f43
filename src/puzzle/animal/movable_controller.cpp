/*
 * Takes one animal from its cell to the finish. TryMove picks a direction and onPhysicsStep moves
 * the animal along it, until a contact snaps it back to a cell through CollisionMovement or a
 * trigger starts ExitRoute, which walks it along the roads and reports to LevelController.
 * isMoving, isCollisionMovement and IsFinishing decide who may write the position, so the physics
 * step and the routines do not fight over it. Init must run before TryMove, since it sets Data and
 * offset. Disable stops the routines and clears the flags.
 */
#include "puzzle/animal/movable_controller.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/singleton.h"
#include "engine/tween/shortcuts.h"
#include "engine/view/camera.h"
#include "puzzle/board/environment_controller.h"
#include "puzzle/board/obstacle_controller.h"
#include "puzzle/board/puzzle_layers.h"
#include "puzzle/flow/game_audio_controller.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/hud/particle_class.h"
#include "puzzle/level/board_coordinates.h"

namespace puzzle {

using engine::Vec3;
namespace tween = engine::tween;

float roundHalfEven(float value) { return std::nearbyint(value); }  // default mode: to even

namespace {

// The arguments are x then z, so 0 degrees faces +z, 90 faces +x and -90 faces -x.
float headingOf(const Vec3& direction) {
  return glm::degrees(std::atan2(direction.x, direction.z));
}

engine::Quat headingRotation(float degrees) { return engine::quatFromEuler({0, degrees, 0}); }

}  // namespace

engine::Transform* MovableController::Road() const { return road_ ? &road_->transform() : nullptr; }
Vec3 MovableController::Position() const { return transform().position(); }
engine::Quat MovableController::Rotation() const { return transform().rotation(); }
Vec3 MovableController::Euler() const { return transform().eulerAngles(); }

float MovableController::Heading() const {
  const Vec3 f = transform().forward();
  float h = headingOf(f);
  // atan2 gives -180 to 180. The shift turns -90 into 270, the form Collide compares with.
  if (h < 0) h += 360.0f;
  return h;
}

int MovableController::FootprintLength() const {
  // Size().y is the length along the animal's forward direction. Without data it counts as one
  // cell.
  return Data && Data->element ? Data->element->Size().y : 1;
}

Vec3 MovableController::ForwardPosition() const {
  return Position() + transform().forward() * (FootprintLength() / 2.0f);
}
Vec3 MovableController::BackPosition() const {
  return Position() - transform().forward() * (FootprintLength() / 2.0f);
}

void MovableController::setHeading(float degrees) {
  transform().setRotation(headingRotation(degrees));
}

void MovableController::applyBlock() {
  // The renderers are gathered on first use and kept. They all share one block holding both the
  // grey and the shine values, so setting one does not lose the other.
  if (renderers_.empty() && movableRenderer)
    for (engine::MeshRenderer* r :
         movableRenderer->gameObject().getComponentsInChildren<engine::MeshRenderer>(true))
      renderers_.emplace_back(r);
  for (auto& renderer : renderers_)
    if (renderer) renderer->setPropertyBlock(block_);
}

void MovableController::setShaderFloat(const char* name, float value) {
  block_.setFloat(name, value);
  applyBlock();
}

void MovableController::setShaderColor(const char* name, const engine::Color& value) {
  block_.setColor(name, value);
  applyBlock();
}

float MovableController::grayscale() const {
  return block_.hasProperty(engine::shader::grayscaleIntensity)
             ? block_.getFloat(engine::shader::grayscaleIntensity)
             : 0.0f;
}

engine::Color MovableController::albedo() const {
  return block_.hasProperty(engine::shader::albedo) ? block_.getColor(engine::shader::albedo)
                                                    : engine::Color{0, 0, 0, 0};
}

void MovableController::setAnimation(bool walking) {
  if (!playerAnimator) return;
  playerAnimator->SetBool("walk", walking);
  playerAnimator->SetBool("idle", !walking);
}

void MovableController::onCreated() {
  block_.clear();
  IsInteractable = true;
  // Init, the waiting nudge and Disable all put the part back here, so it is noted before anything
  // moves it.
  if (collidablePart) partRestPosition_ = collidablePart->localPosition;
}

void MovableController::onActive() { ShowTrail(); }

void MovableController::ShowTrail() {
  particleSys = nullptr;
  for (size_t i = 0; i < Particle.size(); ++i) {
    if (!Particle[i]) continue;
    // The trail offer's choice, read afresh each time the animal comes on the board.
    const bool chosen = static_cast<int>(i) == ParticleClass::_particleIndex();
    Particle[i]->gameObject().setActive(chosen);
    if (chosen) particleSys = Particle[i];
  }
  if (!particleSys && !Particle.empty()) particleSys = Particle.front();
}

void MovableController::onFirstFrame() {
  rb = gameObject().getComponent<engine::physics::Rigidbody>();
  isCollisionMovement = false;
  IsTilting = false;
  IsWaitingForOtherCarToPass = false;
}

// Data keeps the address of `data`, not a copy, so the caller must keep that object alive while
// this animal uses it. The rest clears whatever an earlier run left behind, so the same animal can
// be placed again.
void MovableController::Init(const MovableObjectData& data) {
  Data = &data;
  isPassedThroughBarrier = false;
  const Level* level = LevelController::CurrentLevel();
  const int rows = level ? level->size.y : 0;
  const BoardPlacement placement = placeOnBoard(data.element ? data.element->Size() : Int2{1, 1},
                                                data.position, data.angle, rows);
  // onContactEnter rounds positions relative to this offset, which is what makes a bump land on a
  // cell of this placement.
  offset = placement.offset;
  setHeading(placement.heading);
  transform().setPosition(placement.position);
  if (collidablePart) {
    collidablePart->localRotation = engine::quatFromEuler({0, 90, 0});
    collidablePart->localPosition = partRestPosition_;
  }
  isMoving = false;
  setAnimation(false);
  speed = 0;
  movementDirection = Vec3(0.0f);
  stopAfterStep_ = false;
  IsFinishing = false;
  road_ = nullptr;
  IsInteractable = true;
  // The fade is stopped before the value is set, or it would go on writing grey over the 0.
  grey_.kill();
  setShaderFloat(engine::shader::grayscaleIntensity, 0);
  isCollisionMovement = false;
}

// Only the part of `delta` along the animal's own axis counts, and its sign is turned round: for
// an animal lying across, (30, 5) means a move towards -x. A zero component goes the positive way.
// A bump in progress must end before a new move is taken.
void MovableController::TryMove(engine::Vec2 delta) {
  if (isCollisionMovement || !Data) return;
  const bool across = liesAcross(Data->angle);
  const Vec3 axis = across ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
  const float component = across ? delta.x : delta.y;
  const Vec3 direction = component > 0 ? -axis : axis;
  // A standing animal turns to face the way at once. (A turn eased by frame time x 100 snaps
  // at 60 Hz but stops short at 120 or 144 Hz; the snap is the same at every rate.)
  if (!isMoving) transform().setRotation(headingRotation(headingOf(direction)));
  movementDirection = direction;
  // A standing animal has just been turned, so the dot product is 1 and this is false. A moving
  // one keeps its facing, so sending it the opposite way gives -1 and it walks backwards.
  isMovingBackwards = glm::dot(transform().forward(), direction) < 0.5f;
  speed = 0;
  isMoving = true;
  setAnimation(true);
  startShine();
  GameAudioController::VibrateShort();
}

void MovableController::startShine() {
  // The old sequence goes first, so that two never write the colour together. The new one rises
  // from 0 to 0.4 and falls back, 0.2 seconds each way, in all four channels.
  shine_.kill();
  auto set = [this](float v) { setShaderColor(engine::shader::albedo, {v, v, v, v}); };
  set(0);
  auto sequence = tween::sequence(engine());
  sequence.append(tween::value(engine(), 0, 0.4f, 0.2f, set).setEase(tween::Ease::OutSine));
  sequence.append(tween::value(engine(), 0.4f, 0, 0.2f, set).setEase(tween::Ease::InSine));
  sequence.setTarget(gameObject());
  sequence.onComplete([set] { set(0); });
  shine_ = sequence;
}

void MovableController::SetInteractable(bool interactable) {
  // Asking for the present state again must not restart a fade that is under way.
  if (interactable == IsInteractable) return;
  IsInteractable = interactable;
  grey_.kill();
  const float from = interactable ? 1.0f : 0.0f;
  const float to = interactable ? 0.0f : 1.0f;
  grey_ = tween::value(engine(), from, to, 1.0f,
                       [this](float v) { setShaderFloat(engine::shader::grayscaleIntensity, v); })
              .setEase(tween::Ease::Linear)
              .setTarget(gameObject());
}

void MovableController::onPhysicsStep() {
  // The stop asked for by a contact waits for the next step. Until then isMoving stays true, so
  // other contacts reported along with the first can still tilt what they touched.
  if (stopAfterStep_) {
    stopAfterStep_ = false;
    isMoving = false;
    setAnimation(false);
  }
  if (!isMoving) return;
  const float step = engine().time().fixedDeltaTime;
  // Never passes maxSpeed: with an acceleration of 10 and a step of 0.02 seconds, each step adds
  // 0.2 until the limit.
  if (speed < maxSpeed) speed = std::min(maxSpeed, speed + acceleration * step);
  // Speed goes on growing during the exit because WalkTo reads it; only the position is left to
  // the routines.
  if (!IsFinishing && !isCollisionMovement)
    transform().setPosition(transform().position() + movementDirection * speed * step);
}

void MovableController::onContactEnter(const engine::physics::Contact& contact) {
  if (!isMoving || IsFinishing) return;
  engine::GameObject* other = contact.gameObject;
  if (!other) return;
  const bool obstacle = other->layer == kObstacleLayer;
  if (obstacle) {
    auto* hit = other->getComponentInParent<ObstacleController>();
    // A second Collide during a tilt would start another routine turning the same part.
    if (hit && !hit->IsTilting) hit->Collide(movementDirection);
  } else if (!contact.other->compareTag(kWorldButtonTag)) {
    auto* animal = other->getComponentInParent<MovableController>();
    // Only a standing animal is tilted by the mover.
    if (animal && animal != this && !animal->IsTilting && !animal->isMoving)
      animal->Collide(movementDirection);
  }
  // What was touched may tilt at each contact, but the count, the sound and the bounce below
  // happen once per bump.
  if (isCollisionMovement) return;
  LevelController::CountBump();
  if (obstacle) {
    GameAudioController::PlayObstacleHitAudio();
  } else {
    if (hitParticle) hitParticle->Play();
    GameAudioController::PlayHornShortAudio();
  }
  if (rb) rb->setVelocity(Vec3(0.0f));
  stopAfterStep_ = true;
  // Back a third of a cell along the way and round, so a touch soon after leaving a cell
  // returns to that cell.
  const Vec3 position = transform().position();
  // Cells lie at offset plus a whole number. With offset.x 0.5 and a move along +x, a touch at 4.1
  // gives 3.27, so 3, and the animal returns to 3.5; a touch at 4.4 gives 3.57, so 4, and it
  // settles at 4.5. On the other axis the direction is 0 and the position is simply rounded.
  const float a = roundHalfEven(position.x - offset.x - movementDirection.x / 3.0f);
  const float b = roundHalfEven(position.z - offset.z - movementDirection.z / 3.0f);
  const Vec3 snapped(offset.x + a, offset.y, offset.z + b);
  transform().setPosition(snapped);
  // Set before the routine starts. Until CollisionMovement clears it, TryMove, the physics step
  // and the exit trigger leave the animal alone.
  isCollisionMovement = true;
  startRoutine(CollisionMovement(snapped));
  GameAudioController::VibrateShort();
}

// Pushes 0.3 towards the obstacle and back, 0.075 seconds each way. The share is capped at 1, so a
// long frame of 0.1 seconds lands on the end point and not past it.
engine::Routine MovableController::CollisionMovement(Vec3 snapped) {
  const Vec3 out = snapped + movementDirection * 0.3f;
  for (float t = 0; t < 0.075f;) {
    co_await engine::nextFrame();
    t += engine().time().deltaTime;
    transform().setPosition(glm::mix(snapped, out, std::min(1.0f, t / 0.075f)));
  }
  for (float t = 0; t < 0.075f;) {
    co_await engine::nextFrame();
    t += engine().time().deltaTime;
    transform().setPosition(glm::mix(out, snapped, std::min(1.0f, t / 0.075f)));
  }
  transform().setPosition(snapped);
  isCollisionMovement = false;
}

void MovableController::Collide(Vec3 direction) {
  IsTilting = true;
  // A heading of 359.7 rounds to 360, and the remainder makes it 0, so the comparisons below still
  // match.
  const int heading = static_cast<int>(std::lround(Heading())) % 360;
  const float a = (heading == 90 || heading == 270) ? 1.0f : -1.0f;
  const float b = (heading == 180 || heading == 0) ? 1.0f : -1.0f;
  // A push along z tilts about x and a push along x tilts about z, with the sign set by the
  // heading. At heading 90, a push along +x gives (0, -1).
  startRoutine(Collision(direction.z * a, direction.x * b));
}

engine::Routine MovableController::Collision(float xRotation, float zRotation) {
  if (!collidablePart) {
    IsTilting = false;
    co_return;
  }
  // Taken as the pose to return to, so no tilt may be running yet; callers test IsTilting before
  // Collide for this reason.
  const engine::Quat rest = collidablePart->localRotation;
  GameConfigurations* configurations = GameController::Configurations();
  if (configurations)
    for (const CollisionData& step : configurations->collisionData) {
      const Vec3 v = turnAboutVertical({xRotation, 0, zRotation}, Heading() + 90.0f);
      // The 90 is the part's own resting turn, as set in Init. Each step is measured from that
      // pose, not from the step before it.
      const Vec3 target = v * step.offset + Vec3(0, 90, 0);
      engine::debugLog("Tilt target (" + std::to_string(target.x) + ", " +
                       std::to_string(target.y) + ", " + std::to_string(target.z) + ")");
      tween::rotateLocal(*collidablePart, target, step.duration).setEase(step.easeFunction);
      // Waits as long as the tween runs, so the steps follow one another.
      co_await engine::wait(step.duration);
    }
  collidablePart->localRotation = rest;
  IsTilting = false;
}

void MovableController::onTriggerEnter(engine::physics::Collider& other) {
  // Handled before the test below, because the barrier may be crossed while finishing, and the
  // last WalkTo needs to know it.
  if (other.compareTag(kBarrierTag)) {
    isPassedThroughBarrier = true;
    if (happyParticles.size() > 1 && happyParticles[1] &&
        happyParticles[1]->gameObject().activeInHierarchy())
      happyParticles[1]->Play();
  }
  if (!isMoving || IsFinishing || isCollisionMovement) return;
  EnvironmentController* environment = LevelController::Environment();
  if (!environment) return;
  // From here the test above turns later triggers away, so road_ stays the first one touched and
  // only one ExitRoute runs.
  IsFinishing = true;
  road_ = &other.gameObject();
  if (!happyParticles.empty() && happyParticles[0]) happyParticles[0]->Play();
  const Vec3 routeEnd = LevelController::GetFinishPosition(environment->rightRoad);
  startRoutine(ExitRoute(routeEnd));
  GameAudioController::PlayDrivingAwayAudio();
}

engine::Routine MovableController::WalkTo(Vec3 target, bool finalLeg) {
  for (;;) {
    const Vec3 position = transform().position();
    const Vec3 toTarget = target - position;
    const float distance = glm::length(toTarget);
    // Also keeps the division by distance below away from zero.
    if (distance <= 0.001f) {
      transform().setPosition(target);
      co_return;
    }
    const float step = speed * engine().time().deltaTime;
    // A step that would pass the target lands on it: at speed 10 and a frame of 0.02 seconds the
    // step is 0.2, so from 0.15 away the animal is put exactly on the target.
    transform().setPosition(step >= distance ? target : position + toTarget / distance * step);
    // The last leg may end early, once the animal is past the barrier and out of view.
    if (finalLeg && isPassedThroughBarrier && !visibleOnScreen()) {
      GameAudioController::PlayFinishAudio();
      co_return;
    }
    co_await engine::nextFrame();
  }
}

// Walks a quarter circle of radius 2.5 round a centre on the animal's right. From the origin at
// heading 0 the centre is (2.5, 0, 0), and the turn ends at (2.5, 0, 2.5) with heading 90.
engine::Routine MovableController::ForwardTurn() {
  const Vec3 start = transform().position();
  const float h0 = Heading();
  const float theta0 = glm::radians(h0);
  const Vec3 centre = start + 2.5f * Vec3(std::cos(theta0), 0, -std::sin(theta0));
  // 3.926991 is the arc length, 2.5 times pi / 2, so the walking speed carries over into the turn.
  // At speed 0 the loop is skipped and the end pose is set directly.
  const float duration = speed > 0 ? 3.926991f / speed : 0.0f;
  for (float t = 0; t < duration;) {
    co_await engine::nextFrame();
    t += engine().time().deltaTime;
    const float h = h0 + 90.0f * std::min(1.0f, t / duration);
    const float theta = glm::radians(h);
    transform().setPosition(centre + 2.5f * Vec3(-std::cos(theta), 0, std::sin(theta)));
    setHeading(h);
  }
  const float theta = glm::radians(h0 + 90.0f);
  transform().setPosition(centre + 2.5f * Vec3(-std::cos(theta), 0, std::sin(theta)));
  setHeading(h0 + 90.0f);
}

engine::Routine MovableController::ReverseTurn() {
  // A copy, because the physics step may raise `speed` during the turn, while the arc is worked
  // out for one value.
  const float v = speed;
  // Braking at 400 units per second squared takes v / 400 seconds and v * v / 800 units. The
  // radius makes that distance an eighth of a circle: v = 20 gives 0.05 seconds, 0.5 units and a
  // radius of about 0.64.
  const float duration = v / 400.0f;
  const float distance = v * v / 800.0f;
  const float radius = 4.0f * distance / glm::pi<float>();
  const float quarter = glm::pi<float>() / 4.0f;
  const Vec3 p0 = transform().position();
  const float theta0 = glm::radians(Heading());
  // Without speed there is no arc and the formulas would divide by zero, so the full 90 degrees
  // are turned on the spot.
  if (radius <= 0) {
    setHeading(glm::degrees(theta0 - 2 * quarter));
    co_return;
  }
  // Backing out to a stop, turning 45 degrees.
  const Vec3 c1 = p0 + radius * Vec3(std::cos(theta0), 0, -std::sin(theta0));
  for (float t = 0;;) {
    co_await engine::nextFrame();
    t += engine().time().deltaTime;
    // The frame that passes the end is not drawn from the formula; the exact end pose is set after
    // the loop, so no error is carried into the second arc.
    if (t >= duration) break;
    const float theta = theta0 - (v * t - 200.0f * t * t) / radius;
    transform().setPosition(c1 + radius * Vec3(-std::cos(theta), 0, std::sin(theta)));
    setHeading(glm::degrees(theta));
  }
  const float theta1 = theta0 - quarter;
  const Vec3 p1 = c1 + radius * Vec3(-std::cos(theta1), 0, std::sin(theta1));
  transform().setPosition(p1);
  setHeading(glm::degrees(theta1));
  // Pulling forward from the stop, turning 45 degrees more.
  const Vec3 c2 = p1 - radius * Vec3(std::cos(theta1), 0, -std::sin(theta1));
  // The braking arc in mirror image: 200 * t * t grows from 0 to the same distance, so the angle
  // covered is again 45 degrees and the animal leaves at speed v.
  for (float t = 0;;) {
    co_await engine::nextFrame();
    t += engine().time().deltaTime;
    if (t >= duration) break;
    const float theta = theta1 - 200.0f * t * t / radius;
    transform().setPosition(c2 + radius * Vec3(std::cos(theta), 0, -std::sin(theta)));
    setHeading(glm::degrees(theta));
  }
  const float theta2 = theta1 - quarter;
  transform().setPosition(c2 + radius * Vec3(std::cos(theta2), 0, -std::sin(theta2)));
  setHeading(glm::degrees(theta2));
}

// Waits for a gap, walks off the board, goes round by the road that was touched, and ends with the
// leg to routeEnd. Each Save comes before the leg it names, with the pose the animal has at its
// start.
engine::Routine MovableController::ExitRoute(Vec3 routeEnd) {
  finishSnap.finishPosition = routeEnd;
  finishSnap.Save(FinishStage::WAITING, Position(), Euler());
  // Asked again every half second. The nudge lasts 0.15 + 0.15 seconds, so it is over before the
  // next one.
  while (LevelController::IsOtherFinishingMovableClose(this)) {
    IsWaitingForOtherCarToPass = true;
    if (collidablePart) {
      // The stored rest position, not the current one, so repeated nudges cannot make the part
      // creep away.
      const Vec3 rest = partRestPosition_;
      // moveLocal works in the parent's space, so the world direction is turned into that space
      // first.
      Vec3 along = collidablePart->parent()
                       ? glm::inverse(collidablePart->parent()->rotation()) * transform().forward()
                       : transform().forward();
      if (isMovingBackwards) along = -along;
      nudge_.kill();
      auto sequence = tween::sequence(engine());
      sequence.append(tween::moveLocal(*collidablePart, rest + along * 0.3f, 0.15f)
                          .setEase(tween::Ease::OutQuad));
      sequence.append(
          tween::moveLocal(*collidablePart, rest, 0.15f).setEase(tween::Ease::InOutSine));
      sequence.setTarget(gameObject());
      nudge_ = sequence;
    }
    co_await engine::wait(0.5);
  }
  IsWaitingForOtherCarToPass = false;

  EnvironmentController* environment = LevelController::Environment();
  const Level* level = LevelController::CurrentLevel();
  if (!environment || !level) co_return;
  const Int2 size = level->size;

  finishSnap.Save(FinishStage::MOVING_IN_PARKING, Position(), Euler());
  if (particleSys) particleSys->Play();
  const Vec3 here = Position();
  Vec3 target = here;
  const float out = isMovingBackwards ? 1.5f : 0.0f;
  // The direction is a unit vector along one axis, so 0.5 separates the four cases cleanly. On a
  // board six cells deep, a move towards +z ends at z 6, or at 7.5 when walking backwards.
  if (movementDirection.z > 0.5f)
    target = {here.x, 0, size.y + out};
  else if (movementDirection.z < -0.5f)
    target = environment->bottomRoad ? environment->GetBottomMid() : Vec3(here.x, 0, -out);
  else if (movementDirection.x > 0.5f)
    target = {size.x + out, 0, here.z};
  else
    target = {-out, 0, here.z};
  co_await WalkTo(target, false);

  // Roads are matched by name, so the trigger's object and the environment's road need not be the
  // same object.
  const std::string roadName = Road() ? Road()->gameObject().name : std::string();
  const auto named = [&](engine::Transform* road) {
    return road && road->gameObject().name == roadName;
  };
  // A left exit goes round by the left mid points, and a bottom exit goes straight to the last
  // leg. Any other exit turns first and goes round by the right side, with an extra leg to
  // rightRoad unless it began there.
  if (named(environment->leftRoad)) {
    finishSnap.Save(FinishStage::MidPointLeft1, Position(), Euler());
    setHeading(180);
    co_await WalkTo(environment->GetMidPointLEft(), false);
    finishSnap.Save(FinishStage::MidPointLeft2, Position(), Euler());
    setHeading(90);
    co_await WalkTo(environment->GetMidPointLeft2(), false);
  } else if (!named(environment->bottomRoad)) {
    finishSnap.Save(FinishStage::ROTATING, Position(), Euler());
    // Both turns end at the same heading. Leaving towards +z, an animal walking forwards goes from
    // 0 to 90, and one walking backwards goes from 180 to 90.
    if (isMovingBackwards)
      co_await ReverseTurn();
    else
      co_await ForwardTurn();
    if (!named(environment->rightRoad)) {
      finishSnap.Save(FinishStage::Top, Position(), Euler());
      setHeading(90);
      co_await WalkTo(environment->GetStartPosition(environment->rightRoad), false);
    }
    finishSnap.Save(FinishStage::MidPoint1, Position(), Euler());
    setHeading(180);
    co_await WalkTo(environment->GetMidPoint(), false);
    finishSnap.Save(FinishStage::MidPoint2, Position(), Euler());
    setHeading(-90);
    co_await WalkTo(environment->GetMidPoint2(), false);
  }
  finishSnap.Save(FinishStage::FINISHING, Position(), Euler());
  setHeading(180);
  co_await WalkTo(finishSnap.finishPosition, true);

  // Reached both when the last leg is walked to its end and when it stops early out of view.
  LevelController::MovableFinished(this);
  if (particleSys) particleSys->Stop();
  IsFinishing = false;
}

bool MovableController::visibleOnScreen() const {
  engine::Camera* camera = engine::Camera::main(engine());
  // Without a camera the animal counts as visible, so WalkTo goes on to its target.
  if (!camera) return true;
  engine::Bounds bounds;
  if (movableRenderer) bounds = movableRenderer->worldBounds();
  // An empty box is replaced by a one-unit cube round the animal's position.
  if (bounds.empty) {
    bounds.encapsulate(Position() - Vec3(0.5f));
    bounds.encapsulate(Position() + Vec3(0.5f));
  }
  // The three bits of i choose max or min for x, y and z: 5 is max x, min y, max z. One corner in
  // view is enough.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                      (i & 4) ? bounds.max.z : bounds.min.z);
    const Vec3 v = camera->worldToViewportPoint(corner);
    // v.z > 0 rules out points behind the camera, which could still project into the 0 to 1 range.
    if (v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) return true;
  }
  return false;
}

void MovableController::Disable() {
  isPassedThroughBarrier = false;
  gameObject().setActive(false);
  isMoving = false;
  setAnimation(false);
  // The routines that would clear these flags are stopped below, so they are cleared by hand;
  // otherwise the animal would stay blocked when used again.
  IsFinishing = false;
  isCollisionMovement = false;
  IsTilting = false;
  IsWaitingForOtherCarToPass = false;
  stopAfterStep_ = false;
  stopAllRoutines();
  // These are tweens, not routines, so they are ended separately.
  shine_.kill();
  nudge_.kill();
  // A tilt or nudge may have been cut off halfway, so the part is put back to rest.
  if (collidablePart) {
    collidablePart->localRotation = engine::quatFromEuler({0, 90, 0});
    collidablePart->localPosition = partRestPosition_;
  }
}

}  // namespace puzzle
