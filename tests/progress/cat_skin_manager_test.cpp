// Dressing a cat model from the store: skin, shirt and accessories in order with every length
// check, the reset that hides first, dressing on activation, and the instance accessor.
#include "progress/cat_skin_manager.h"

#include <gtest/gtest.h>

#include "cat_test_support.h"
#include "engine/graphics/mesh_renderer.h"

namespace progress::testing {
namespace {

// Cat 0 has two shirts here and cat 2 has three, so the same shirt number can be valid for one cat
// and past the end for the other. Tests fetch these by name through material(), which throws on an
// unknown name.
const char* kLooks = R"({
  "Skin0": {"type": "Material"}, "Skin1": {"type": "Material"}, "Skin2": {"type": "Material"},
  "Skin3": {"type": "Material"}, "Skin4": {"type": "Material"},
  "Red": {"type": "Material"}, "Blue": {"type": "Material"}, "Gold": {"type": "Material"},
  "Shirt0A": {"type": "Material"}, "Shirt0B": {"type": "Material"},
  "Shirt2A": {"type": "Material"}, "Shirt2B": {"type": "Material"}, "Shirt2C": {"type": "Material"}
})";

// Accessories start hidden, as on the game's cat models.
const char* kCat = R"({
  "name": "Cat",
  "components": [{"type": "CatSkinManager",
    "catSkins": ["Skin0", "Skin1", "Skin2", "Skin3", "Skin4"],
    "catMesh": "Cat/Body", "furMeshes": ["Cat/Head"],
    "bowMesh": "Cat/Bow", "wings_mesh": "Cat/Wings",
    "shoes_meshes": ["Cat/ShoeL", "Cat/ShoeR"], "ear_rings_meshes": ["Cat/Head/Ring"],
    "glasses_meshes": ["Cat/Head/Round", "Cat/Head/Shades"],
    "caps_meshes": ["Cat/Head/Cap0", "Cat/Head/Cap1", "Cat/Head/Cap2"],
    "bow_shoes_ear_wing": ["Red", "Blue", "Gold"],
    "Cat1JAckets": ["Shirt0A", "Shirt0B"],
    "Cat3JAckets": ["Shirt2A", "Shirt2B", "Shirt2C"],
    "catFits": [{}, {"capOffset": [0, 0.1, 0], "capScale": 0.5, "glassesOffset": [0, 0, 0.02]}]}],
  "children": [
    {"name": "Body", "components": [{"type": "SkinnedMeshRenderer"}]},
    {"name": "Head", "components": [{"type": "MeshRenderer"}], "children": [
      {"name": "Ring", "active": false, "components": [{"type": "MeshRenderer"}]},
      {"name": "Round", "active": false, "components": [{"type": "MeshRenderer"}]},
      {"name": "Shades", "active": false, "components": [{"type": "MeshRenderer"}]},
      {"name": "Cap0", "active": false, "components": [{"type": "MeshRenderer"}]},
      {"name": "Cap1", "active": false, "position": [0, 0.2, 0],
       "components": [{"type": "MeshRenderer"}]},
      {"name": "Cap2", "active": false, "components": [{"type": "MeshRenderer"}]}]},
    {"name": "Bow", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "Wings", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "ShoeL", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "ShoeR", "active": false, "components": [{"type": "MeshRenderer"}]}]
})";

const char* kOneCat = R"({"objects": [{"name": "Cat", "template": "Cat"}]})";
// Both objects come from one template and differ only in name, so the paths "Cat" and "Twin" tell
// the two managers apart.
const char* kTwoCats =
    R"({"objects": [{"name": "Cat", "template": "Cat"}, {"name": "Twin", "template": "Cat"}]})";
// No object here carries a CatSkinManager, which leaves the accessor nothing to find.
const char* kNoCat = R"({"objects": [{"name": "Room"}]})";

// Each test, or each table row, builds its own engine, so no stored key or shown mesh carries
// over. Write the store keys before open(): the model dresses as it becomes active, and a later
// change shows only after another dressing.
struct CatScene : CatEngine {
  CatScene()
      : CatEngine({{"templates/Cat.json", kCat},
                   {"OneCat.json", kOneCat},
                   {"TwoCats.json", kTwoCats},
                   {"NoCat.json", kNoCat},
                   {"assets/looks.json", kLooks}}) {}
  // A scene that fails to load throws, which ends the test at once instead of letting later
  // lookups fail one by one. The frame afterwards lets start-up work run before anything is
  // checked.
  void open(const std::string& scene = "OneCat") {
    if (!(*this)->loadSceneNow(scene)) throw std::runtime_error("scene faults");
    frame();
  }
  // body() also comes through here although Cat/Body carries a SkinnedMeshRenderer, so the lookup
  // has to accept that type as a MeshRenderer.
  engine::MeshRenderer& mesh(const std::string& path) { return at<engine::MeshRenderer>(path); }
  engine::Material* body() { return mesh("Cat/Body").material; }
  // The result follows the fixed order of this list, not the order of dressing. Expected Paths
  // must be written in the same order, for example the bow before the caps, or the comparison
  // fails.
  std::vector<std::string> shownAccessories() {
    std::vector<std::string> out;
    for (const char* path :
         {"Cat/Bow", "Cat/Wings", "Cat/ShoeL", "Cat/ShoeR", "Cat/Head/Ring", "Cat/Head/Round",
          "Cat/Head/Shades", "Cat/Head/Cap0", "Cat/Head/Cap1", "Cat/Head/Cap2"})
      if (shown(path)) out.push_back(path);
    return out;
  }
};

using Paths = std::vector<std::string>;

TEST(CatSkinManager, DressesEachStoredCategoryAndSkipsNumbersOutOfRange) {
  struct Case {
    const char* key;
    int value;
    Paths shown;
    const char* colour;  // material of the shown colour meshes, when any
  };
  // The model has three colours, three caps and two pairs of glasses. Bow 3 and cap 3 are
  // therefore the first numbers past the end, while bow 2 would still be Gold. Negative numbers
  // must be refused as well.
  const Case cases[] = {
      {"SelectedBow", 1, {"Cat/Bow"}, "Blue"},
      {"SelectedBow", 3, {}, nullptr},
      {"SelectedBow", -1, {}, nullptr},
      {"SelectedWing", 2, {"Cat/Wings"}, "Gold"},
      {"SelectedShoes", 0, {"Cat/ShoeL", "Cat/ShoeR"}, "Red"},
      {"SelectedShoes", 9, {}, nullptr},
      {"SelectedPiercing", 2, {"Cat/Head/Ring"}, "Gold"},
      {"SelectedCap", 2, {"Cat/Head/Cap2"}, nullptr},
      {"SelectedCap", 3, {}, nullptr},
      {"SelectedGlasses", 1, {"Cat/Head/Shades"}, nullptr},
      {"SelectedGlasses", -2, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << " = " << c.value);
    CatScene game;
    game.store().SetInt(c.key, c.value);
    game.open();
    EXPECT_EQ(game.shownAccessories(), c.shown);
    // Caps and glasses have no colour to check: their number picks which mesh is shown, whereas
    // for bow, wings, shoes and earrings it picks the material.
    if (c.colour) {
      for (const auto& path : c.shown) EXPECT_EQ(game.mesh(path).material, game.material(c.colour));
    }
    // No SelectedSkin is stored, so cat 0 is dressed. A refused accessory number must not keep the
    // skin from being applied.
    EXPECT_EQ(game.body(), game.material("Skin0"));
  }
}

TEST(CatSkinManager, TheShirtOfTheChosenCatReplacesItsSkinOnTheBodyOnly) {
  struct Case {
    int cat;
    int shirt;  // -1: no shirt key
    const char* body;
    const char* fur;
  };
  // Cat1JAckets serves cat 0 and Cat3JAckets serves cat 2. Shirt 2 is past the end of cat 0's two,
  // so the body falls back to Skin0, yet for cat 2 it is the third entry, Shirt2C. The fur keeps
  // the cat's skin in every row.
  const Case cases[] = {
      {0, -1, "Skin0", "Skin0"},  {0, 1, "Shirt0B", "Skin0"}, {0, 2, "Skin0", "Skin0"},
      {2, 2, "Shirt2C", "Skin2"}, {1, 0, "Skin1", "Skin1"},  // cat 1 has no shirts
      {4, 0, "Skin4", "Skin4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cat " << c.cat << " shirt " << c.shirt);
    CatScene game;
    game.store().SetInt("SelectedSkin", c.cat);
    if (c.shirt >= 0) game.store().SetInt("SelectedShirt", c.shirt);
    game.open();
    EXPECT_EQ(game.body(), game.material(c.body));
    EXPECT_EQ(game.mesh("Cat/Head").material, game.material(c.fur));
  }
}

TEST(CatSkinManager, AStoredCatOutsideTheListsChangesNothing) {
  CatScene game;
  // With five skins, 7 is out of range. The template sets no material, so a null one afterwards
  // shows that neither the skin nor the stored shirt 0 was applied.
  game.store().SetInt("SelectedSkin", 7);
  game.store().SetInt("SelectedShirt", 0);
  game.open();
  EXPECT_EQ(game.body(), nullptr);
  EXPECT_EQ(game.mesh("Cat/Head").material, nullptr);
}

TEST(CatSkinManager, DressingShowsButNeverHidesAndResetHidesFirst) {
  CatScene game;
  game.store().SetInt("SelectedCap", 0);
  game.store().SetInt("SelectedBow", 0);
  game.open();
  auto& dresser = game.at<CatSkinManager>("Cat");

  // The bow's key is deleted and the cap moves from 0 to 1. Set_Accessories alone only adds Cap1,
  // so the bow and Cap0 from the first dressing stay visible.
  game.store().SetInt("SelectedCap", 1);
  game.store().DeleteKey("SelectedBow");
  dresser.Set_Accessories();
  EXPECT_EQ(game.shownAccessories(), (Paths{"Cat/Bow", "Cat/Head/Cap0", "Cat/Head/Cap1"}));

  // Hiding everything before dressing from the store is what removes the bow and Cap0; only the
  // cap still stored comes back.
  dresser.Reset_Button();
  EXPECT_EQ(game.shownAccessories(), (Paths{"Cat/Head/Cap1"}));
}

TEST(CatSkinManager, EveryActivationDressesAfresh) {
  CatScene game;
  game.open();
  EXPECT_TRUE(game.shownAccessories().empty());
  // The keys change while the cat is inactive and no dressing method is called, so only the
  // activation below can pick them up.
  game.object("Cat").setActive(false);
  game.store().SetInt("SelectedSkin", 2);
  game.store().SetInt("SelectedGlasses", 0);
  game.object("Cat").setActive(true);
  EXPECT_EQ(game.shownAccessories(), (Paths{"Cat/Head/Round"}));
  EXPECT_EQ(game.body(), game.material("Skin2"));
}

TEST(CatSkinManager, TheFirstModelIsTheInstanceUntilItIsGone) {
  CatScene game;
  game.open("TwoCats");
  CatSkinManager* first = &game.at<CatSkinManager>("Cat");
  EXPECT_EQ(CatSkinManager::instance(), first);

  game->destroy(&game.object("Cat"));
  // The handover to the twin is checked only after a frame has passed since the destroy. The
  // pointer in first is not used again from here on.
  game.frame();
  EXPECT_EQ(CatSkinManager::instance(), &game.at<CatSkinManager>("Twin"));
}

TEST(CatSkinManager, WithoutACatModelTheAccessorMakesOne) {
  CatScene game;
  game.open("NoCat");
  CatSkinManager* made = CatSkinManager::instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name, "CatSkinManager");
  // A second call must return the manager already made rather than add another.
  EXPECT_EQ(CatSkinManager::instance(), made);
  made->Reset_Button();  // nothing to dress, nothing breaks
}

TEST(CatSkinManager, HatsAndGlassesSitWhereTheCatOnShowWearsThem) {
  CatScene game;
  game.store().SetInt("SelectedSkin", 1);
  game.store().SetInt("SelectedCap", 1);
  game.open();
  auto cap = [&]() -> engine::Transform& { return game.object("Cat/Head/Cap1").transform(); };
  // Cat 1 has a fit: Cap1's modelled height 0.2 plus the offset 0.1 gives 0.3, and its scale 1
  // times 0.5 gives 0.5.
  EXPECT_NEAR(cap().localPosition.y, 0.3f, 1e-5);
  EXPECT_NEAR(cap().localScale.x, 0.5f, 1e-5);
  // No glasses are selected, yet Shades has moved: the fit is applied to hidden pieces too.
  EXPECT_NEAR(game.object("Cat/Head/Shades").transform().localPosition.z, 0.02f, 1e-5);
  // Dressed again, and for a cat with no fit of its own: from the modelled pose each time.
  game.at<CatSkinManager>("Cat").Reset_Button();
  // If the fit were added to the current pose instead, a second dressing would give 0.4 here.
  EXPECT_NEAR(cap().localPosition.y, 0.3f, 1e-5);
  // catFits has two entries, so cat 3 has none and the cap must return to height 0.2 and scale 1.
  game.store().SetInt("SelectedSkin", 3);
  game.at<CatSkinManager>("Cat").Reset_Button();
  EXPECT_NEAR(cap().localPosition.y, 0.2f, 1e-5);
  EXPECT_NEAR(cap().localScale.x, 1.0f, 1e-5);
}

}  // namespace
}  // namespace progress::testing
