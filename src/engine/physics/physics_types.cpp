// Registers the physics components, the camera and its rig so scene data can use them.
#include "engine/animation/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry/type_builder.h"
#include "engine/view/camera.h"
#include "engine/view/third_person_follow.h"
#include "engine/view/virtual_camera.h"

namespace engine {

// Binds the names used in scene data to C++ members and methods. The strings are the data's side
// of the contract: a member can be renamed freely, but a changed string no longer matches data
// written with the old one. An enumeration is registered ahead of the type whose field holds it,
// as RigidbodyConstraints is before Rigidbody and MeshShape before MeshCollider.
void registerPhysicsTypes(Registry& registry) {
  using namespace physics;
  using C = RigidbodyConstraints;
  registry.enumeration<RigidbodyConstraints>("RigidbodyConstraints",
                                             {{"None", C::None},
                                              {"FreezePositionX", C::FreezePositionX},
                                              {"FreezePositionY", C::FreezePositionY},
                                              {"FreezePositionZ", C::FreezePositionZ},
                                              {"FreezeRotationX", C::FreezeRotationX},
                                              {"FreezeRotationY", C::FreezeRotationY},
                                              {"FreezeRotationZ", C::FreezeRotationZ},
                                              {"FreezePosition", C::FreezePosition},
                                              {"FreezeRotation", C::FreezeRotation},
                                              {"FreezeAll", C::FreezeAll}});
  // The registered name differs from the C++ one: data says MeshColliderShape where the code says
  // MeshShape.
  registry.enumeration<MeshShape>("MeshColliderShape", {{"Box", MeshShape::Box},
                                                        {"Sphere", MeshShape::Sphere},
                                                        {"Capsule", MeshShape::Capsule},
                                                        {"Cylinder", MeshShape::Cylinder},
                                                        {"Cone", MeshShape::Cone},
                                                        {"Plane", MeshShape::Plane},
                                                        {"RoundedBox", MeshShape::RoundedBox}});

  // The opFn entries wrap plain field writes so they can be called as operations. They touch no
  // Bullet state: applySettings compares the fields with what it last applied and acts at the next
  // sync. A mass of 0 or less is therefore stored as given here, and replaced by 1, with a logged
  // error, only when it is applied.
  registry.component<Rigidbody>("Rigidbody")
      .field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("constantForce", &Rigidbody::constantForce)
      .field("constantTorque", &Rigidbody::constantTorque)
      .field("constraints", &Rigidbody::constraints)
      .op("WakeUp", &Rigidbody::wakeUp)
      .op("Sleep", &Rigidbody::sleep)
      .opFn<bool>("SetKinematic", [](Rigidbody& r, bool on) { r.isKinematic = on; })
      .opFn<bool>("SetUseGravity", [](Rigidbody& r, bool on) { r.useGravity = on; })
      .opFn<float>("SetMass", [](Rigidbody& r, float mass) { r.mass = mass; });

  // Collider is abstract and is registered for what its subclasses share: they name it as their
  // base instead of listing center and isTrigger again. SetTrigger only writes the field;
  // syncCollider sees the difference at the next sync and rebuilds the collider.
  registry.component<Collider>("Collider")
      .field("center", &Collider::center)
      .field("isTrigger", &Collider::isTrigger)
      .opFn<bool>("SetTrigger", [](Collider& c, bool on) { c.isTrigger = on; });
  registry.component<BoxCollider>("BoxCollider").base<Collider>().field("size", &BoxCollider::size);
  registry.component<SphereCollider>("SphereCollider")
      .base<Collider>()
      .field("radius", &SphereCollider::radius);
  // The size fields carry no bounds here. Zero or negative sizes are dealt with later, when
  // makeShape raises them to a small minimum.
  registry.component<CapsuleCollider>("CapsuleCollider")
      .base<Collider>()
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
  registry.component<MeshCollider>("MeshCollider")
      .base<Collider>()
      .field("mesh", &MeshCollider::mesh)
      .field("convex", &MeshCollider::convex);
  // Having Collider as its base gives the controller an isTrigger field too, but syncCollider
  // ignores it: a controller is always treated as solid and kinematic.
  registry.component<CharacterController>("CharacterController")
      .base<Collider>()
      .field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height)
      .field("slopeLimit", &CharacterController::slopeLimit)
      .field("stepOffset", &CharacterController::stepOffset)
      .field("skinWidth", &CharacterController::skinWidth);

  // Both limits are registered with the range 0 to 180 degrees, the same range the joint code
  // clamps to when it converts them to radians. The clamp there still matters, because C++ code
  // can write the public fields without passing through the registry.
  registry.component<Joint>("Joint")
      .field("connectedBody", &Joint::connectedBody)
      .field("anchor", &Joint::anchor)
      .field("axis", &Joint::axis)
      .field("swingLimit", &Joint::swingLimit, 0.0f, 180.0f)
      .field("twistLimit", &Joint::twistLimit, 0.0f, 180.0f)
      .field("enableCollision", &Joint::enableCollision);
  registry.enumeration<PartShape>(
      "PartShape",
      {{"Capsule", PartShape::Capsule}, {"Box", PartShape::Box}, {"Sphere", PartShape::Sphere}});
  // Registered with data rather than component: a part is a plain value, not something attached to
  // an object. The mass range starts at 0.001, which leaves out zero.
  registry.data<RagdollPart>("RagdollPart")
      .field("bone", &RagdollPart::bone)
      .field("shape", &RagdollPart::shape)
      .field("size", &RagdollPart::size)
      .field("center", &RagdollPart::center)
      .field("mass", &RagdollPart::mass, 0.001f, 1000.0f);
  // The limits use the same 0 to 180 degree range as those of Joint. Release is exposed as an
  // operation, so it can be called by name like WakeUp on a Rigidbody.
  registry.component<Ragdoll>("Ragdoll")
      .field("parts", &Ragdoll::parts)
      .field("animator", &Ragdoll::animator)
      .field("swingLimit", &Ragdoll::swingLimit, 0.0f, 180.0f)
      .field("twistLimit", &Ragdoll::twistLimit, 0.0f, 180.0f)
      .field("drag", &Ragdoll::drag)
      .field("angularDrag", &Ragdoll::angularDrag)
      .op("Release", &Ragdoll::Release);

  // These operations are bound to Camera's own methods, unlike the Rigidbody setters above, which
  // are lambdas writing a field.
  registry.component<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth)
      .field("cullingMask", &Camera::cullingMask)
      .op("SetFieldOfView", &Camera::SetFieldOfView)
      .op("SetOrthographicSize", &Camera::SetOrthographicSize);

  registry.enumeration<CameraBlendStyle>("CameraBlendStyle",
                                         {{"Cut", CameraBlendStyle::Cut},
                                          {"EaseInOut", CameraBlendStyle::EaseInOut},
                                          {"Linear", CameraBlendStyle::Linear}});
  // The blend style enumeration is registered just before this type, whose style field refers to
  // it by name.
  registry.data<CameraBlend>("CameraBlend")
      .field("style", &CameraBlend::style)
      .field("time", &CameraBlend::time);
  registry.component<VirtualCamera>("VirtualCamera")
      .field("priority", &VirtualCamera::priority)
      .field("fieldOfView", &VirtualCamera::fieldOfView)
      .op("SetPriority", &VirtualCamera::SetPriority);
  registry.component<CameraBrain>("CameraBrain")
      .field("defaultBlend", &CameraBrain::defaultBlend)
      .op("Cut", &CameraBrain::Cut);
  // The distance, pitch and speed fields are registered without bounds, so nothing at this point
  // relates one to another, such as minPitch to maxPitch. Each is passed on as the data gives it.
  registry.component<ThirdPersonFollow>("ThirdPersonFollow")
      .field("target", &ThirdPersonFollow::target)
      .field("ignore", &ThirdPersonFollow::ignore)
      .field("distance", &ThirdPersonFollow::distance)
      .field("yaw", &ThirdPersonFollow::yaw)
      .field("pitch", &ThirdPersonFollow::pitch)
      .field("minPitch", &ThirdPersonFollow::minPitch)
      .field("maxPitch", &ThirdPersonFollow::maxPitch)
      .field("collisionRadius", &ThirdPersonFollow::collisionRadius)
      .field("collisionMask", &ThirdPersonFollow::collisionMask)
      .field("minDistance", &ThirdPersonFollow::minDistance)
      .field("recoverSpeed", &ThirdPersonFollow::recoverSpeed)
      .field("liftBelow", &ThirdPersonFollow::liftBelow)
      .field("liftSpeed", &ThirdPersonFollow::liftSpeed)
      .field("squeezedMaxPitch", &ThirdPersonFollow::squeezedMaxPitch)
      .field("squeezedDistance", &ThirdPersonFollow::squeezedDistance)
      .field("hideWhenClose", &ThirdPersonFollow::hideWhenClose)
      .field("hideBelow", &ThirdPersonFollow::hideBelow)
      .op("SnapBehind", &ThirdPersonFollow::SnapBehind);
}

}  // namespace engine
