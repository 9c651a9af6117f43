/*
 * Maps humanoid bone values to names and finds the matching objects in a skeleton. One table
 * serves both directions: humanBoneName() indexes it and parseHumanBone() scans it. humanBone()
 * picks the rig root from the animator's avatar, findHumanBone() turns the bone into its name, and
 * findNamed() walks the tree. No result is cached here, so each lookup searches the tree afresh.
 */
#include "engine/animation/ik/human_bones.h"

#include <deque>

#include "engine/animation/animator.h"
#include "engine/object/game_object.h"

namespace engine {

const std::vector<std::pair<std::string, HumanBone>>& humanBoneNames() {
  // Row order must equal the enum's declaration order, because humanBoneName() uses the enum value
  // as the index: Hips is 0, LeftUpperLeg 1, Spine 7. A new bone needs its row at the same place,
  // or the names after it shift.
  static const std::vector<std::pair<std::string, HumanBone>> names = {
      {"Hips", HumanBone::Hips},
      {"LeftUpperLeg", HumanBone::LeftUpperLeg},
      {"RightUpperLeg", HumanBone::RightUpperLeg},
      {"LeftLowerLeg", HumanBone::LeftLowerLeg},
      {"RightLowerLeg", HumanBone::RightLowerLeg},
      {"LeftFoot", HumanBone::LeftFoot},
      {"RightFoot", HumanBone::RightFoot},
      {"Spine", HumanBone::Spine},
      {"Chest", HumanBone::Chest},
      {"UpperChest", HumanBone::UpperChest},
      {"Neck", HumanBone::Neck},
      {"Head", HumanBone::Head},
      {"LeftShoulder", HumanBone::LeftShoulder},
      {"RightShoulder", HumanBone::RightShoulder},
      {"LeftUpperArm", HumanBone::LeftUpperArm},
      {"RightUpperArm", HumanBone::RightUpperArm},
      {"LeftLowerArm", HumanBone::LeftLowerArm},
      {"RightLowerArm", HumanBone::RightLowerArm},
      {"LeftHand", HumanBone::LeftHand},
      {"RightHand", HumanBone::RightHand},
      {"LeftToes", HumanBone::LeftToes},
      {"RightToes", HumanBone::RightToes},
      {"LeftEye", HumanBone::LeftEye},
      {"RightEye", HumanBone::RightEye},
      {"Jaw", HumanBone::Jaw},
      {"LeftThumbProximal", HumanBone::LeftThumbProximal},
      {"LeftThumbIntermediate", HumanBone::LeftThumbIntermediate},
      {"LeftThumbDistal", HumanBone::LeftThumbDistal},
      {"LeftIndexProximal", HumanBone::LeftIndexProximal},
      {"LeftIndexIntermediate", HumanBone::LeftIndexIntermediate},
      {"LeftIndexDistal", HumanBone::LeftIndexDistal},
      {"LeftMiddleProximal", HumanBone::LeftMiddleProximal},
      {"LeftMiddleIntermediate", HumanBone::LeftMiddleIntermediate},
      {"LeftMiddleDistal", HumanBone::LeftMiddleDistal},
      {"LeftRingProximal", HumanBone::LeftRingProximal},
      {"LeftRingIntermediate", HumanBone::LeftRingIntermediate},
      {"LeftRingDistal", HumanBone::LeftRingDistal},
      {"LeftLittleProximal", HumanBone::LeftLittleProximal},
      {"LeftLittleIntermediate", HumanBone::LeftLittleIntermediate},
      {"LeftLittleDistal", HumanBone::LeftLittleDistal},
      {"RightThumbProximal", HumanBone::RightThumbProximal},
      {"RightThumbIntermediate", HumanBone::RightThumbIntermediate},
      {"RightThumbDistal", HumanBone::RightThumbDistal},
      {"RightIndexProximal", HumanBone::RightIndexProximal},
      {"RightIndexIntermediate", HumanBone::RightIndexIntermediate},
      {"RightIndexDistal", HumanBone::RightIndexDistal},
      {"RightMiddleProximal", HumanBone::RightMiddleProximal},
      {"RightMiddleIntermediate", HumanBone::RightMiddleIntermediate},
      {"RightMiddleDistal", HumanBone::RightMiddleDistal},
      {"RightRingProximal", HumanBone::RightRingProximal},
      {"RightRingIntermediate", HumanBone::RightRingIntermediate},
      {"RightRingDistal", HumanBone::RightRingDistal},
      {"RightLittleProximal", HumanBone::RightLittleProximal},
      {"RightLittleIntermediate", HumanBone::RightLittleIntermediate},
      {"RightLittleDistal", HumanBone::RightLittleDistal},
  };
  return names;
}

const char* humanBoneName(HumanBone bone) {
  const auto& names = humanBoneNames();
  const auto index = static_cast<size_t>(bone);
  // A value past the table gives an empty string, not null, so a string_view can still be built
  // from the result.
  return index < names.size() ? names[index].first.c_str() : "";
}

std::optional<HumanBone> parseHumanBone(std::string_view name) {
  // The match is exact and case-sensitive: "hips" finds no row and gives nullopt.
  for (const auto& [text, bone] : humanBoneNames())
    if (text == name) return bone;
  return std::nullopt;
}

Transform* findNamed(GameObject& root, std::string_view name) {
  // Taking from the front and adding children at the back visits the tree level by level: the
  // root, its children, then its grandchildren. Of same-named objects on one level, the one queued
  // first is returned.
  std::deque<Transform*> open{&root.transform()};
  while (!open.empty()) {
    Transform* at = open.front();
    open.pop_front();
    if (at->gameObject().name == name) return at;
    for (Transform* child : at->children()) open.push_back(child);
  }
  return nullptr;
}

Transform* findHumanBone(GameObject& rigRoot, HumanBone bone) {
  return findNamed(rigRoot, humanBoneName(bone));
}

Transform* humanBone(Animator& animator, HumanBone bone) {
  GameObject* root = &animator.gameObject();
  // Without a rig path the search starts at the animator's own object. A path that leads nowhere
  // gives null instead of falling back to that object, where a same-named object outside the rig
  // could be found.
  if (animator.avatar && !animator.avatar->rig.empty()) {
    root = animator.gameObject().findChild(animator.avatar->rig);
    if (!root) return nullptr;
  }
  return findHumanBone(*root, bone);
}

}  // namespace engine
