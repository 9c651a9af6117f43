/*
 * Once a frame the brain runs the motions of the live virtual cameras, picks the override or else
 * the highest priority, and writes that camera's pose to its own object. A changed pick starts a
 * blend from the pose the object has at that moment. Virtual cameras enter and leave the shared
 * list as they become active and inactive, and their order there settles equal priorities.
 */
#include "engine/view/virtual_camera.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "engine/view/camera.h"

namespace engine {

float CameraBlend::progress(float elapsed) const {
  // Written as !(time > 0) so that zero, negative and NaN times all finish at once, before the
  // division. The brain also asks for progress(0) to learn whether there is anything to blend.
  if (style == CameraBlendStyle::Cut || !(time > 0)) return 1.0f;
  const float t = std::clamp(elapsed / time, 0.0f, 1.0f);
  if (style == CameraBlendStyle::Linear) return t;
  // Starts and ends with zero speed: a quarter of the time gives 0.156 of the way, half gives 0.5.
  return t * t * (3.0f - 2.0f * t);
}

// ---------------------------------------------------------------- VirtualCamera

void VirtualCamera::updateMotion(float deltaTime) {
  for (const auto& component : gameObject().components())
    if (auto* motion = dynamic_cast<CameraMotion*>(component.get());
        motion && component->isActiveAndEnabled())
      motion->updateCamera(deltaTime);
}

void VirtualCamera::onActive() { engine().system<VirtualCameras>().add(*this); }

void VirtualCamera::onInactive() {
  if (auto* cameras = engine().findSystem<VirtualCameras>()) cameras->remove(*this);
}

// ---------------------------------------------------------------- VirtualCameras

void VirtualCameras::add(VirtualCamera& camera) {
  // Removing first keeps a camera listed once and moves it to the end, where it wins ties.
  remove(camera);
  cameras_.emplace_back(&camera);
}

void VirtualCameras::remove(VirtualCamera& camera) {
  // Empty references are swept out on the same pass.
  std::erase_if(cameras_, [&](const Ref<VirtualCamera>& ref) { return !ref || ref == &camera; });
}

std::vector<VirtualCamera*> VirtualCameras::live() const {
  std::vector<VirtualCamera*> out;
  for (const Ref<VirtualCamera>& ref : cameras_)
    if (VirtualCamera* camera = ref.get();
        camera && camera->isActiveAndEnabled() && !camera->gameObject().isDestroyQueued())
      out.push_back(camera);
  return out;
}

VirtualCamera* VirtualCameras::best() const {
  VirtualCamera* chosen = nullptr;
  for (VirtualCamera* camera : live())
    if (!chosen || camera->priority >= chosen->priority) chosen = camera;
  return chosen;
}

// ---------------------------------------------------------------- CameraBrain

CameraBrain::Shot CameraBrain::shotOf(const VirtualCamera& camera, const Camera* real) const {
  Shot shot;
  shot.position = camera.transform().position();
  shot.rotation = camera.transform().rotation();
  shot.fieldOfView =
      camera.fieldOfView > 0 ? camera.fieldOfView : (real ? real->fieldOfView : 60.0f);
  return shot;
}

void CameraBrain::show(const Shot& shot) {
  transform().setPosition(shot.position);
  transform().setRotation(shot.rotation);
  if (auto* real = gameObject().getComponent<Camera>()) real->fieldOfView = shot.fieldOfView;
}

void CameraBrain::Cut() { blending_ = false; }

void CameraBrain::setOverride(VirtualCamera* camera, const CameraBlend& blend) {
  override_ = camera;
  overrideBlend_ = blend;
  // A null camera therefore ends the override, as clearOverride does.
  useOverrideBlend_ = camera != nullptr;
}

void CameraBrain::clearOverride(VirtualCamera* camera) {
  // A caller whose shot was already replaced by another must not release the newer one.
  if (override_.get() != camera) return;
  override_ = nullptr;
  useOverrideBlend_ = false;
}

void CameraBrain::onLateFrame() {
  const float dt = engine().time().deltaTime;
  auto& cameras = engine().system<VirtualCameras>();
  // Every live camera moves, not just the one shown, so a newly picked one already has this
  // frame's pose.
  for (VirtualCamera* camera : cameras.live()) camera->updateMotion(dt);
  VirtualCamera* best = override_ ? override_.get() : cameras.best();
  if (!best) {
    // The object keeps its last pose. With active_ empty, the next camera counts as a change and
    // is blended to.
    active_ = nullptr;
    blending_ = false;
    return;
  }
  const Camera* real = gameObject().getComponent<Camera>();
  if (best != active_.get()) {
    // The first camera is shown as it is; later ones are blended to from what is on screen.
    blend_ = useOverrideBlend_ && best == override_.get() ? overrideBlend_ : defaultBlend;
    blending_ = shown_ && blend_.progress(0) < 1.0f;
    // Taken from the object itself, so a change in the middle of a blend goes on from the mixed
    // pose without a jump.
    from_ = Shot{transform().position(), transform().rotation(), real ? real->fieldOfView : 60.0f};
    elapsed_ = 0;
    active_ = best;
  }
  // Read again each frame, so the blend heads for where the camera is now, even if it moves.
  Shot shot = shotOf(*best, real);
  if (blending_) {
    elapsed_ += dt;
    const float t = blend_.progress(elapsed_);
    shot.position = glm::mix(from_.position, shot.position, t);
    shot.rotation = glm::slerp(from_.rotation, shot.rotation, t);
    shot.fieldOfView = glm::mix(from_.fieldOfView, shot.fieldOfView, t);
    if (t >= 1.0f) blending_ = false;
  }
  show(shot);
  shown_ = true;
}

}  // namespace engine
