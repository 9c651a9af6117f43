/*
 * Registers the bone enum, the effector data and the two IK components with their fields, so scene
 * data can name them.
 */
#include "engine/animation/ik/full_body_ik.h"
#include "engine/animation/ik/hand_poser.h"
#include "engine/animation/ik/human_bones.h"
#include "engine/registry/type_builder.h"

namespace engine {

void registerIkTypes(Registry& registry) {
  // The bone lookup reads the same table, so scene data and skeletons share one spelling.
  registry.enumeration<HumanBone>("HumanBone", humanBoneNames());
  registry.data<IKEffector>("IKEffector")
      .field("target", &IKEffector::target)
      .field("positionWeight", &IKEffector::positionWeight)
      .field("rotationWeight", &IKEffector::rotationWeight);
  registry.component<FullBodyIK>("FullBodyIK")
      .field("leftHand", &FullBodyIK::leftHand)
      .field("rightHand", &FullBodyIK::rightHand)
      .field("leftFoot", &FullBodyIK::leftFoot)
      .field("rightFoot", &FullBodyIK::rightFoot)
      .field("rigRoot", &FullBodyIK::rigRoot);
  registry.component<HandPoser>("HandPoser").field("poseRoot", &HandPoser::poseRoot);
}

}  // namespace engine
