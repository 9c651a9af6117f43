#pragma once
// Dresses a cat model from the stored choices: the chosen cat's skin, its shirt and the worn
// accessories. Sits on every cat model outside cat selection (accessory scene, story scenes) and
// dresses it each time the model becomes active.
#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class Material;
class MeshRenderer;
class SkinnedMeshRenderer;
}  // namespace engine

namespace progress {

// Where the head-worn accessories sit on one cat: moved (in the head's space) and scaled from the
// pose the model gives them, so a hat clears that cat's ears and glasses rest on its nose.
struct CatFit {
  engine::Vec3 capOffset{0.0f};
  float capScale = 1.0f;
  engine::Vec3 glassesOffset{0.0f};
};

class CatSkinManager : public engine::Component {
 public:
  // The first model that registered itself; else any live cat model, else a new empty object
  // carrying a CatSkinManager. Null only without a running engine.
  static CatSkinManager* instance();

  std::vector<engine::Material*> catSkins;         // skin by cat position 0..4
  engine::SkinnedMeshRenderer* catMesh = nullptr;  // the body: takes the skin, or a shirt
  // The rest of the fur (head, legs, tail): it takes the skin with the body but never a shirt,
  // since the models are built from separate parts rather than one skinned mesh.
  std::vector<engine::MeshRenderer*> furMeshes;
  engine::MeshRenderer* bowMesh = nullptr;
  engine::MeshRenderer* wings_mesh = nullptr;
  std::vector<engine::MeshRenderer*> shoes_meshes;
  std::vector<engine::MeshRenderer*> ear_rings_meshes;  // the Piercing category
  std::vector<engine::MeshRenderer*> glasses_meshes;    // one per glasses model
  std::vector<engine::MeshRenderer*> caps_meshes;       // one per cap model
  std::vector<engine::Material*> bow_shoes_ear_wing;    // the shared colour palette
  // Body materials with a shirt, one list per cat position, indexed by shirt number.
  std::vector<engine::Material*> Cat1JAckets;
  std::vector<engine::Material*> Cat2JAckets;
  std::vector<engine::Material*> Cat3JAckets;
  std::vector<engine::Material*> Cat4JAckets;
  std::vector<engine::Material*> Cat5JAckets;
  std::vector<CatFit> catFits;  // by cat position; a cat without one wears them as modelled

  // The body (and fur) take the skin of "SelectedSkin" when it is a position of `catSkins`.
  void SetCatSkin();
  // SetCatSkin, then every category whose "Selected" key is present, in category order. Shows
  // what is worn and hides nothing.
  void Set_Accessories();
  // Hides every accessory, then Set_Accessories.
  void Reset_Button();

  // The shirt list of a cat position; null outside 0..4.
  const std::vector<engine::Material*>* jacketsOf(int catPosition) const;

  void onCreated() override;
  void onActive() override;

 private:
  // The caps' and glasses' poses as modelled, taken once, so fits never add up.
  struct Pose {
    engine::Ref<engine::GameObject> object;
    engine::Vec3 position{0.0f}, scale{1.0f};
  };
  void fitAccessories(int catPosition);
  std::vector<Pose> capPoses_, glassesPoses_;
};

}  // namespace progress
