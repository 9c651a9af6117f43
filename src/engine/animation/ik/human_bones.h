#pragma once
// The standard humanoid bones. A character's skeleton is a tree of objects named by these names
// under its rig root (the avatar's `rig`, a path from the animated object), so animation clips,
// IK and attachments reach the same bone on any character built that way.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Animator;
class GameObject;
class Transform;

enum class HumanBone {
  Hips,
  LeftUpperLeg,
  RightUpperLeg,
  LeftLowerLeg,
  RightLowerLeg,
  LeftFoot,
  RightFoot,
  Spine,
  Chest,
  UpperChest,
  Neck,
  Head,
  LeftShoulder,
  RightShoulder,
  LeftUpperArm,
  RightUpperArm,
  LeftLowerArm,
  RightLowerArm,
  LeftHand,
  RightHand,
  LeftToes,
  RightToes,
  LeftEye,
  RightEye,
  Jaw,
  LeftThumbProximal,
  LeftThumbIntermediate,
  LeftThumbDistal,
  LeftIndexProximal,
  LeftIndexIntermediate,
  LeftIndexDistal,
  LeftMiddleProximal,
  LeftMiddleIntermediate,
  LeftMiddleDistal,
  LeftRingProximal,
  LeftRingIntermediate,
  LeftRingDistal,
  LeftLittleProximal,
  LeftLittleIntermediate,
  LeftLittleDistal,
  RightThumbProximal,
  RightThumbIntermediate,
  RightThumbDistal,
  RightIndexProximal,
  RightIndexIntermediate,
  RightIndexDistal,
  RightMiddleProximal,
  RightMiddleIntermediate,
  RightMiddleDistal,
  RightRingProximal,
  RightRingIntermediate,
  RightRingDistal,
  RightLittleProximal,
  RightLittleIntermediate,
  RightLittleDistal,
};

const char* humanBoneName(HumanBone bone);
std::optional<HumanBone> parseHumanBone(std::string_view name);
// Every bone with its name, in declaration order (for the registry).
const std::vector<std::pair<std::string, HumanBone>>& humanBoneNames();

// The object called `name` at or below `root` (inactive objects too), nearest first, so a bone
// near the root wins over a same-named part deeper down; null when there is none.
Transform* findNamed(GameObject& root, std::string_view name);
// The object named as `bone` below `rigRoot`; null when the skeleton has no such bone.
Transform* findHumanBone(GameObject& rigRoot, HumanBone bone);
// The bone of the character an animator plays: under its avatar's rig root, or under the
// animator's own object when it has no avatar or the avatar names no rig.
Transform* humanBone(Animator& animator, HumanBone bone);

}  // namespace engine
