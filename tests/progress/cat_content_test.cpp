// The game's own cat content: the story player dressed from the store, and the accessory and
// cat selection scenes agreeing with the dressers, so what the player previews is what every
// cat model wears afterwards.
#include <gtest/gtest.h>

#include <set>

#include "cat_test_support.h"
#include "engine/graphics/mesh_renderer.h"
#include "progress/accessory_selection_manager.h"
#include "progress/cat_skin_manager.h"
#include "progress/character_selection.h"
#include "progress/check_lock.h"

namespace progress::testing {
namespace {

// Loads the game's own scenes and templates and checks that their references agree with one
// another. The first two tests fill the store, create the story player and look at what it wears.
// The others open the selection scenes and compare their lists with those of the CatSkinManager
// that dresses the cat. Meshes and materials are compared as pointers, so a look-alike copy does
// not pass. The helpers throw on a missing object, naming the template or path that was not found.
struct GameContent : CatEngine {
  GameContent() : CatEngine(OverFolder{}, gameScenes()) {}
  engine::GameObject& player() {
    engine::GameObject* made = (*this)->instantiate("CatPlayer");
    if (!made) throw std::runtime_error("no CatPlayer template");
    frame();
    return *made;
  }
  static engine::Material* materialOf(engine::GameObject& root, const std::string& path) {
    engine::GameObject* found = root.findChild(path);
    if (!found) throw std::runtime_error("no " + path);
    return found->getComponent<engine::MeshRenderer>()->material;
  }
  static bool shownIn(engine::GameObject& root, const std::string& path) {
    engine::GameObject* found = root.findChild(path);
    if (!found) throw std::runtime_error("no " + path);
    return found->activeInHierarchy();
  }
};

TEST(CatContent, TheStoryPlayerWearsTheChosenCatAndItsAccessories) {
  GameContent game;
  game.store().SetInt("SelectedSkin", 3);
  // The shirt number counts within the chosen cat's own list, so skin 3 and shirt 2 together
  // decide the body material.
  game.store().SetInt("SelectedShirt", 2);
  game.store().SetInt("SelectedCap", 1);
  game.store().SetInt("SelectedBow", 4);
  game.store().SetInt("SelectedShoes", 7);
  engine::GameObject& cat = game.player();
  EXPECT_EQ(GameContent::materialOf(cat, "Model/Body"), game.material("CatShirtPatchesPolka"));
  // A shirt covers the body only; head, tail and legs keep the fur of the chosen skin.
  for (const char* fur : {"Model/Head", "Model/Tail", "Model/LegFL", "Model/LegBR"})
    EXPECT_EQ(GameContent::materialOf(cat, fur), game.material("CatSkinPatches")) << fur;
  EXPECT_TRUE(GameContent::shownIn(cat, "Model/Head/Cap1"));
  EXPECT_FALSE(GameContent::shownIn(cat, "Model/Head/Cap0"));
  EXPECT_EQ(GameContent::materialOf(cat, "Model/Bow"), game.material("AccessoryMint"));
  EXPECT_EQ(GameContent::materialOf(cat, "Model/LegBL/Shoe"), game.material("AccessoryGold"));
  // Nothing is stored for these categories, so their meshes must stay hidden.
  for (const char* hidden : {"Model/Wings", "Model/Head/EarRingL", "Model/Head/Glasses0"})
    EXPECT_FALSE(GameContent::shownIn(cat, hidden)) << hidden;
}

TEST(CatContent, WithoutAShirtTheStoryPlayerWearsThePlainSkin) {
  GameContent game;
  game.store().SetInt("SelectedSkin", 4);
  engine::GameObject& cat = game.player();
  EXPECT_EQ(GameContent::materialOf(cat, "Model/Body"), game.material("CatSkinLeo"));
}

TEST(CatContent, FiveCatsThatLookDifferent) {
  GameContent game;
  ASSERT_TRUE(game->loadSceneNow("CharacterSelection"));
  auto& selection = *game->findFirst<CharacterSelection>();
  ASSERT_EQ(selection.skins.size(), 5u);
  EXPECT_EQ(selection.names.size(), 5u);
  EXPECT_EQ(selection.description.size(), 5u);
  // Each entry joins the pattern with the colour rounded down to quarters: 0.45 becomes 1 and 0.6
  // becomes 2, while 0.3 and 0.45 both become 1. Cats with the same pattern therefore need a
  // channel in a different quarter to count as different.
  std::set<std::string> looks;
  for (engine::Material* skin : selection.skins) {
    ASSERT_NE(skin, nullptr);
    const engine::Color c = skin->color;
    looks.insert(std::to_string(static_cast<int>(skin->pattern)) + "/" +
                 std::to_string(static_cast<int>(c.r * 4)) +
                 std::to_string(static_cast<int>(c.g * 4)) +
                 std::to_string(static_cast<int>(c.b * 4)));
  }
  EXPECT_EQ(looks.size(), 5u) << "pattern or a clearly different colour per cat";
  EXPECT_EQ(std::set<std::string>(selection.names.begin(), selection.names.end()).size(), 5u);
  EXPECT_EQ(game->findFirst<CatSkinManager>(true), nullptr) << "cat selection dresses its own cat";

  // Copied before the next scene is loaded, because the selection object belongs to the scene
  // being left. The materials must be the same objects in the same order, as the stored skin
  // number is a position in both lists.
  const std::vector<engine::Material*> skins = selection.skins;
  ASSERT_TRUE(game->loadSceneNow("AccessorySelection"));
  EXPECT_EQ(game->findFirst<CatSkinManager>()->catSkins, skins);
}

TEST(CatContent, EveryAccessoryPanelShowsWhatTheDresserWillPutOn) {
  GameContent game;
  ASSERT_TRUE(game->loadSceneNow("AccessorySelection"));
  const CatSkinManager& dresser = *game->findFirst<CatSkinManager>();
  std::set<Category1> categories;
  int shirtPanels = 0;
  for (AccessorySelectionManager* panel : game->findAll<AccessorySelectionManager>(true)) {
    SCOPED_TRACE(panel->gameObject().path());
    categories.insert(panel->_category);
    switch (panel->_category) {
      case Category1::Cap:
        EXPECT_EQ(panel->_mesh, dresser.caps_meshes);
        break;
      case Category1::Glasses:
        EXPECT_EQ(panel->_mesh, dresser.glasses_meshes);
        break;
      case Category1::Shirt: {
        ++shirtPanels;
        // Takes the last character as the cat's number, so Cat3 gives 3; this works only while the
        // names end in a single digit.
        const int cat = panel->gameObject().name.back() - '0';  // the panels are Cat0..Cat4
        // Checked first because the result is dereferenced on the next line.
        ASSERT_NE(dresser.jacketsOf(cat), nullptr);
        EXPECT_EQ(panel->_mats, *dresser.jacketsOf(cat));
        EXPECT_EQ(panel->defaut_MAt, dresser.catSkins[static_cast<size_t>(cat)]);
        EXPECT_EQ(panel->_skinnedMesh, dresser.catMesh);
        break;
      }
      case Category1::Bow:
        // The dresser holds one bow mesh where the panel holds a list, so the mesh is wrapped in a
        // list of one for the comparison.
        EXPECT_EQ(panel->_mesh, std::vector<engine::MeshRenderer*>{dresser.bowMesh});
        break;
      case Category1::Wing:
        EXPECT_EQ(panel->_mesh, std::vector<engine::MeshRenderer*>{dresser.wings_mesh});
        break;
      case Category1::Shoes:
        EXPECT_EQ(panel->_mesh, dresser.shoes_meshes);
        break;
      case Category1::Piercing:
        EXPECT_EQ(panel->_mesh, dresser.ear_rings_meshes);
        break;
    }
    // Caps and glasses are told apart by mesh and shirts have lists of their own; the remaining
    // categories share one colour list, so the same number means the same colour in each.
    if (panel->_category != Category1::Cap && panel->_category != Category1::Glasses &&
        panel->_category != Category1::Shirt) {
      EXPECT_EQ(panel->_mats, dresser.bow_shoes_ear_wing);
    }
    // With materials each colour is an item, however many meshes wear it; without them each mesh
    // is one. Shoes therefore count by colours, not by the number of shoes.
    const size_t items = panel->_mats.empty() ? panel->_mesh.size() : panel->_mats.size();
    EXPECT_GE(items, 4u);
    // The loop below indexes _locks by item number, so a list of another length has to stop the
    // test here.
    ASSERT_EQ(panel->_locks.size(), items);
    int locked = 0;
    for (size_t item = 0; item < items; ++item) {
      engine::GameObject* lock = panel->_locks[item];
      if (!lock) continue;
      ++locked;
      const Check_lock* check = lock->getComponent<Check_lock>();
      ASSERT_NE(check, nullptr) << lock->path();
      // The overlay finds its unlock key by this number and the category, so a wrong one would
      // make it vanish when some other item is unlocked.
      EXPECT_EQ(check->Id_Num, static_cast<int>(item));
      EXPECT_EQ(check->_cat, panel->_category);
    }
    EXPECT_GT(locked, 0) << "some items are locked";
    EXPECT_LT(locked, static_cast<int>(items)) << "some items are free";
  }
  // The checks above run only for panels that exist; this catches a category without one.
  EXPECT_EQ(categories.size(), static_cast<size_t>(kCategoryCount));
  EXPECT_EQ(shirtPanels, 5);
}

}  // namespace
}  // namespace progress::testing
