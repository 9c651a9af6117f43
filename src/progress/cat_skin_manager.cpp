/*
 * Applies the stored cat and accessory choices to a model's meshes. Set_Accessories runs on each
 * activation: SetCatSkin first fits caps and glasses to the selected cat and colours the body,
 * then each worn category is layered on top. Missing meshes, materials and out-of-range numbers
 * are passed over. After a choice was changed or removed Reset_Button is the path to use, since
 * Set_Accessories alone would leave the old item visible.
 */
#include "progress/cat_skin_manager.h"

#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/object/game_object.h"
#include "engine/singleton.h"
#include "engine/store/key_value_store.h"
#include "progress/accessory_category.h"

namespace progress {

namespace {

// The stored item number of a category; empty when nothing of it is worn.
std::optional<int> wornItem(engine::KeyValueStore& store, Category1 category) {
  // Presence of the key decides, not its value: 0 is a valid item number.
  const std::string key = selectedKey(category);
  if (!store.HasKey(key)) return std::nullopt;
  return store.GetInt(key, 0);
}

template <class T>
T* entry(const std::vector<T*>& list, int index) {
  // A null result covers both a bad index and an empty slot, so callers test for null alone.
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)];
}

void show(engine::MeshRenderer* mesh) {
  if (mesh) mesh->gameObject().setActive(true);
}

void hide(engine::MeshRenderer* mesh) {
  if (mesh) mesh->gameObject().setActive(false);
}

// Gives `mesh` palette colour `k` and shows it; skipped when k is not a palette position.
void paint(engine::MeshRenderer* mesh, const std::vector<engine::Material*>& palette, int k) {
  engine::Material* colour = entry(palette, k);
  if (!mesh || !colour) return;
  mesh->material = colour;
  show(mesh);
}

}  // namespace

CatSkinManager* CatSkinManager::instance() {
  return engine::Singleton<CatSkinManager>::findOrCreate("CatSkinManager");
}

void CatSkinManager::onCreated() {
  engine::Singleton<CatSkinManager>::claim(*this);
  auto remember = [](const std::vector<engine::MeshRenderer*>& meshes, std::vector<Pose>& poses) {
    for (auto* mesh : meshes)
      if (mesh)
        poses.push_back(
            {&mesh->gameObject(), mesh->transform().localPosition, mesh->transform().localScale});
  };
  remember(caps_meshes, capPoses_);
  remember(glasses_meshes, glassesPoses_);
}

void CatSkinManager::fitAccessories(int catPosition) {
  // A position without an entry gets the default fit, zero offsets and scale 1, which undoes
  // whatever another cat's fit had set.
  const CatFit fit = catPosition >= 0 && catPosition < static_cast<int>(catFits.size())
                         ? catFits[static_cast<size_t>(catPosition)]
                         : CatFit{};
  for (const Pose& pose : capPoses_)
    if (pose.object) {
      // Computed from the remembered pose, not the current one: with capScale 1.2 and a modelled
      // scale of 1, a second fit gives 1.2 again rather than 1.44.
      pose.object->transform().localPosition = pose.position + fit.capOffset;
      pose.object->transform().localScale = pose.scale * fit.capScale;
    }
  for (const Pose& pose : glassesPoses_)
    if (pose.object) pose.object->transform().localPosition = pose.position + fit.glassesOffset;
}

void CatSkinManager::onActive() { Set_Accessories(); }

const std::vector<engine::Material*>* CatSkinManager::jacketsOf(int catPosition) const {
  switch (catPosition) {
    case 0:
      return &Cat1JAckets;
    case 1:
      return &Cat2JAckets;
    case 2:
      return &Cat3JAckets;
    case 3:
      return &Cat4JAckets;
    case 4:
      return &Cat5JAckets;
    default:
      return nullptr;
  }
}

void CatSkinManager::SetCatSkin() {
  const int selected = engine().store().GetInt("SelectedSkin", 0);
  // Done before the early return below, so the poses are fitted even when the cat has no skin
  // entry.
  fitAccessories(selected);
  engine::Material* skin = entry(catSkins, selected);
  if (!skin) return;
  if (catMesh) catMesh->material = skin;
  for (auto* fur : furMeshes)
    if (fur) fur->material = skin;
}

void CatSkinManager::Set_Accessories() {
  engine::KeyValueStore& store = engine().store();
  // Has to come first: it puts the plain skin on catMesh, which a worn shirt then replaces. The
  // other way round the shirt would be lost.
  SetCatSkin();
  if (auto k = wornItem(store, Category1::Bow)) paint(bowMesh, bow_shoes_ear_wing, *k);
  if (auto k = wornItem(store, Category1::Cap)) show(entry(caps_meshes, *k));
  if (auto k = wornItem(store, Category1::Glasses)) show(entry(glasses_meshes, *k));
  if (auto k = wornItem(store, Category1::Shirt)) {
    // Shirts are listed per cat: with SelectedSkin 2 and shirt 1 the body takes Cat3JAckets[1].
    // Where no such entry exists the skin stays.
    if (const auto* jackets = jacketsOf(store.GetInt("SelectedSkin", 0))) {
      if (engine::Material* shirt = entry(*jackets, *k); shirt && catMesh)
        catMesh->material = shirt;
    }
  }
  if (auto k = wornItem(store, Category1::Wing)) paint(wings_mesh, bow_shoes_ear_wing, *k);
  if (auto k = wornItem(store, Category1::Shoes))
    for (auto* shoe : shoes_meshes) paint(shoe, bow_shoes_ear_wing, *k);
  if (auto k = wornItem(store, Category1::Piercing))
    for (auto* ring : ear_rings_meshes) paint(ring, bow_shoes_ear_wing, *k);
}

void CatSkinManager::Reset_Button() {
  for (auto* cap : caps_meshes) hide(cap);
  for (auto* glasses : glasses_meshes) hide(glasses);
  hide(bowMesh);
  hide(wings_mesh);
  for (auto* shoe : shoes_meshes) hide(shoe);
  for (auto* ring : ear_rings_meshes) hide(ring);
  Set_Accessories();
}

}  // namespace progress
