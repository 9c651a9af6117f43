// The accessory scene's panels: wearing, taking off, previewing and unlocking items, lock
// overlays that remember earlier unlocks, the shirt panel of the chosen cat and the model's turn.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/trovix.h"
#include "cat_test_support.h"
#include "engine/animation/animator.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/ui/graphic.h"
#include "progress/accessory_selection_manager.h"
#include "progress/cat_skin_manager.h"

namespace progress::testing {
namespace {

// Dresses a cat in a small scene written here as JSON and checks the meshes, materials, overlays
// and stored choices after each step. Most tests fill the store first and then open the scene,
// because the model and the panels take their starting state from it. Unlock_Item only previews an
// item and remembers its number; BuyOnCoins and RewardGranted then act on that number and write to
// the store. Select_Mat wears a free item at once, and SetNoItem takes the category off. Loading a
// second scene with the same cat shows what the store alone puts on a fresh model.
const char* kLooks = R"({
  "Skin0": {"type": "Material"}, "Skin1": {"type": "Material"}, "Skin2": {"type": "Material"},
  "Red": {"type": "Material"}, "Blue": {"type": "Material"}, "Gold": {"type": "Material"},
  "Shirt0A": {"type": "Material"}, "Shirt0B": {"type": "Material"},
  "Shirt2A": {"type": "Material"}, "Shirt2B": {"type": "Material"},
  "Motion": {"type": "AnimatorController", "layers": [{"name": "Base", "defaultState": "Rest",
             "states": [{"name": "Rest"}, {"name": "CatIdle"}]}]}
})";

// The accessory meshes start inactive, so one that is shown has been switched on by the code under
// test. The jacket lists count cats from one while the stored skin counts from zero: SelectedSkin
// 2 takes its shirts from Cat3JAckets.
const char* kCat = R"({
  "name": "Cat",
  "components": [
    {"type": "Animator", "controller": "Motion"},
    {"type": "CatSkinManager", "catSkins": ["Skin0", "Skin1", "Skin2"], "catMesh": "Cat/Body",
     "bowMesh": "Cat/Bow", "shoes_meshes": ["Cat/ShoeL", "Cat/ShoeR"],
     "caps_meshes": ["Cat/Cap0", "Cat/Cap1", "Cat/Cap2"], "bow_shoes_ear_wing": ["Red", "Blue", "Gold"],
     "Cat1JAckets": ["Shirt0A", "Shirt0B"], "Cat3JAckets": ["Shirt2A", "Shirt2B"]}],
  "children": [
    {"name": "Body", "components": [{"type": "SkinnedMeshRenderer"}]},
    {"name": "Bow", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "ShoeL", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "ShoeR", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "Cap0", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "Cap1", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "Cap2", "active": false, "components": [{"type": "MeshRenderer"}]}]
})";

// The cat starts at a heading of 30 degrees, so a turn that ends at zero instead of at its start
// would be noticed. A null in _locks marks an item that is free from the beginning. Caps are three
// meshes without materials, bows one mesh in three colours, so both panels have items 0 to 2. Only
// bow 1 has a price; the zeros leave the others to a video.
const char* kDress = R"({"objects": [
  {"name": "Scene", "components": [{"type": "Confirm_Selection", "catModel": "Cat",
                                    "loading": "Loading", "noAdAvailable": "NoAd"}]},
  {"name": "Cat", "template": "Cat", "rotation": [0, 30, 0]},
  {"name": "Ok"},
  {"name": "Coins", "components": [{"type": "Text"}]},
  {"name": "NotEnough", "active": false},
  {"name": "NoAd", "active": false},
  {"name": "Loading", "active": false},
  {"name": "Caps", "components": [{"type": "AccessorySelectionManager", "_category": "Cap",
     "_mesh": ["Cat/Cap0", "Cat/Cap1", "Cat/Cap2"], "_locks": [null, null, "Caps/Lock2"],
     "_okButton": "Ok", "coinText": "Coins", "notEnoughCoins": "NotEnough"}],
   "children": [{"name": "Lock2", "components": [{"type": "Check_lock", "Id_Num": 2, "_cat": "Cap"}]}]},
  {"name": "Bows", "components": [{"type": "AccessorySelectionManager", "_category": "Bow",
     "_mesh": ["Cat/Bow"], "_mats": ["Red", "Blue", "Gold"],
     "_locks": [null, "Bows/Card1/Lock", "Bows/Card2/Lock"], "_okButton": "Ok", "coinText": "Coins",
     "notEnoughCoins": "NotEnough", "_prices": [0, 150, 0], "lockedNotice": "Notice",
     "_wornMarks": ["Bows/Card0/Worn", "Bows/Card1/Worn", "Bows/Card2/Worn"]}],
   "children": [
     {"name": "Card0", "children": [{"name": "Worn", "active": false}]},
     {"name": "Card1", "children": [
       {"name": "Lock", "components": [{"type": "Check_lock", "Id_Num": 1, "_cat": "Bow"}]},
       {"name": "Worn", "active": false}]},
     {"name": "Card2", "children": [
       {"name": "Lock", "components": [{"type": "Check_lock", "Id_Num": 2, "_cat": "Bow"}]},
       {"name": "Worn", "active": false}]}]},
  {"name": "Notice", "active": false, "components": [{"type": "Toast", "label": "Notice/Text"}],
   "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
  {"name": "Shoes", "components": [{"type": "AccessorySelectionManager", "_category": "Shoes",
     "_mesh": ["Cat/ShoeL", "Cat/ShoeR"], "_mats": ["Red", "Blue", "Gold"], "_okButton": "Ok"}]},
  {"name": "Shirts", "components": [{"type": "Shirt_handler",
     "Panels": ["Shirts/Cat0", "Shirts/Cat1", "Shirts/Cat2"]}],
   "children": [
     {"name": "Cat0", "active": false, "components": [{"type": "AccessorySelectionManager",
        "_category": "Shirt", "_skinnedMesh": "Cat/Body", "_mats": ["Shirt0A", "Shirt0B"],
        "defaut_MAt": "Skin0", "_okButton": "Ok"}]},
     {"name": "Cat1", "active": false},
     {"name": "Cat2", "active": false, "components": [{"type": "AccessorySelectionManager",
        "_category": "Shirt", "_skinnedMesh": "Cat/Body", "_mats": ["Shirt2A", "Shirt2B"],
        "defaut_MAt": "Skin2", "_okButton": "Ok"}]}]}
]})";

// Has the cat but no panels, so whatever it wears here comes from the store.
const char* kElsewhere = R"({"objects": [{"name": "Cat", "template": "Cat"}]})";
// Kept in a scene of its own to be loaded before the dress scene; the object is still reached
// through Instance() after the change.
const char* kTrovix = R"({"objects": [{"name": "Trovix", "components": [{"type": "Trovix"}]}]})";

// The constructor only hands over the files and opens nothing, which leaves a test room to fill
// the store before open().
struct DressScene : CatEngine {
  DressScene()
      : CatEngine({{"Dress.json", kDress},
                   {"Elsewhere.json", kElsewhere},
                   {"Ads.json", kTrovix},
                   {"templates/Cat.json", kCat},
                   {"assets/looks.json", kLooks}}) {}
  // Throws when the scene does not load, so a fault in the JSON ends the test here instead of
  // showing up as a missing object later. The frame afterwards lets the scene run once before
  // anything is checked.
  void open(const std::string& scene = "Dress") {
    if (!(*this)->loadSceneNow(scene)) throw std::runtime_error("scene faults");
    frame();
  }
  AccessorySelectionManager& panel(const std::string& path) {
    return at<AccessorySelectionManager>(path);
  }
  engine::Material* materialOf(const std::string& path) {
    return at<engine::MeshRenderer>(path).material;
  }
  // The model's heading in degrees, 0..360.
  float yaw() {
    // Turns the forward axis by the model's rotation and measures its angle on the ground plane.
    // atan2 gives -180 to 180, so half way round from 30 comes out as -150 and is returned as 210.
    const engine::Vec3 forward = object("Cat").transform().localRotation * engine::Vec3(0, 0, 1);
    const float degrees = glm::degrees(std::atan2(forward.x, forward.z));
    return degrees < 0 ? degrees + 360 : degrees;
  }
};

TEST(AccessorySelection, WearingAnItemShowsItStoresItAndTurnsTheCat) {
  // A null colour marks a category whose items are separate models, where there is no material to
  // compare.
  struct Case {
    const char* panel;
    int id;
    const char* key;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
    const char* colour;
  };
  const Case cases[] = {
      {"Caps", 1, "SelectedCap", {"Cat/Cap1"}, {"Cat/Cap0", "Cat/Cap2"}, nullptr},
      {"Bows", 2, "SelectedBow", {"Cat/Bow"}, {}, "Gold"},
      {"Shoes", 1, "SelectedShoes", {"Cat/ShoeL", "Cat/ShoeR"}, {}, "Blue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    // A new game for each case, so nothing worn or stored carries over to the next.
    DressScene game;
    // Gives the caps case an old cap that has to disappear when the new one is put on.
    game.store().SetInt("SelectedCap", 0);
    // Bow 2 has a lock overlay; without this key Select_Mat would only preview it and store
    // nothing.
    game.store().SetInt("UnlockBow2", 1);  // bought before
    game.open();
    // Switched off by hand so that the selection has to bring it back.
    game.object("Ok").setActive(false);
    game.panel(c.panel).Select_Mat(c.id);
    EXPECT_EQ(game.store().GetInt(c.key, -1), c.id);
    // The choice is not only set but already saved when the call returns.
    EXPECT_FALSE(game.store().hasPendingChanges());
    EXPECT_TRUE(game.shown("Ok"));
    for (const auto& path : c.shown) EXPECT_TRUE(game.shown(path)) << path;
    for (const auto& path : c.hidden) EXPECT_FALSE(game.shown(path)) << path;
    if (c.colour) {
      for (const auto& path : c.shown) EXPECT_EQ(game.materialOf(path), game.material(c.colour));
    }
    EXPECT_TRUE(game.at<engine::Animator>("Cat").isInState("CatIdle"));
    game.play(1);
    // A full turn takes two seconds, so one second adds 180 degrees to the starting 30.
    EXPECT_NEAR(game.yaw(), 210, 2);
  }
}

TEST(AccessorySelection, AShirtIsABodyMaterialOfTheChosenCat) {
  DressScene game;
  // Has to be stored before the scene opens, because the shirt tab picks its panel when it is
  // activated.
  game.store().SetInt("SelectedSkin", 2);
  game.open();
  game.panel("Shirts/Cat2").Select_Mat(1);
  EXPECT_EQ(game.materialOf("Cat/Body"), game.material("Shirt2B"));
  // The store keeps the position in the chosen cat's list, not the material, so the same number
  // means another shirt on another cat.
  EXPECT_EQ(game.store().GetInt("SelectedShirt", -1), 1);
}

TEST(AccessorySelection, AnItemNumberThePanelDoesNotHaveIsRefused) {
  DressScene game;
  game.open();
  // One past the end and one below the start: the panels have items 0 to 2. Both ways in,
  // selecting and previewing, must check the number.
  for (int id : {3, -1}) {
    game.panel("Caps").Select_Mat(id);
    game.panel("Bows").Unlock_Item(id);
  }
  EXPECT_FALSE(game.store().HasKey("SelectedCap"));
  EXPECT_FALSE(game.shown("Cat/Bow"));
  EXPECT_TRUE(engine::Log::instance().contains("Cap has no item 3 (Caps)"));
  EXPECT_TRUE(engine::Log::instance().contains("Bow has no item -1 (Bows)"));
}

TEST(AccessorySelection, TakingOffAShirtRestoresThePlainBodyHereAndOnTheNextModel) {
  DressScene game;
  game.store().SetInt("SelectedSkin", 2);
  game.store().SetInt("SelectedShirt", 0);
  game.open();
  EXPECT_EQ(game.materialOf("Cat/Body"), game.material("Shirt2A"));
  game.object("Ok").setActive(false);
  game.panel("Shirts/Cat2").SetNoItem();
  EXPECT_EQ(game.materialOf("Cat/Body"), game.material("Skin2"));
  // The key is deleted rather than set to some number, since 0 is a real shirt and was the one
  // worn here.
  EXPECT_FALSE(game.store().HasKey("SelectedShirt"));
  EXPECT_TRUE(game.shown("Ok"));

  // The new model has no memory of the panel, so a plain body here proves that the store was
  // changed too.
  ASSERT_TRUE(game->loadSceneNow("Elsewhere"));
  EXPECT_EQ(game.materialOf("Cat/Body"), game.material("Skin2"));
}

TEST(AccessorySelection, TakingOffAModelOrColourHidesEveryMeshOfTheCategory) {
  DressScene game;
  game.store().SetInt("SelectedShoes", 2);
  game.store().SetInt("SelectedCap", 1);
  game.open();
  game.panel("Shoes").SetNoItem();
  game.panel("Caps").SetNoItem();
  // One pair of shoes is two meshes and one cap is a single mesh of three, yet after taking off,
  // the whole list must be hidden.
  for (const char* path : {"Cat/ShoeL", "Cat/ShoeR", "Cat/Cap0", "Cat/Cap1", "Cat/Cap2"})
    EXPECT_FALSE(game.shown(path)) << path;
  EXPECT_FALSE(game.store().HasKey("SelectedShoes"));
  EXPECT_FALSE(game.store().HasKey("SelectedCap"));
}

TEST(AccessorySelection, PreviewingALockedItemAndLeavingKeepsTheWornOne) {
  DressScene game;
  game.store().SetInt("SelectedCap", 0);
  game.open();
  // A preview changes the model and item_num but not the store, so leaving the scene is enough to
  // undo it.
  game.panel("Caps").Unlock_Item(2);
  EXPECT_TRUE(game.shown("Cat/Cap2"));
  EXPECT_FALSE(game.shown("Cat/Cap0"));
  EXPECT_FALSE(game.shown("Ok")) << "no confirming a locked item";
  EXPECT_EQ(game.panel("Caps").item_num, 2);
  EXPECT_EQ(game.store().GetInt("SelectedCap", -1), 0);
  EXPECT_FALSE(game.store().HasKey("UnlockCap2"));

  ASSERT_TRUE(game->loadSceneNow("Elsewhere"));
  EXPECT_TRUE(game.shown("Cat/Cap0"));
  EXPECT_FALSE(game.shown("Cat/Cap2"));
}

TEST(AccessorySelection, BuyingNeedsTheWholePrice) {
  // 600 is the exact price and leaves 0 coins, 599 is one short, and 1000 leaves 400.
  for (int coins : {600, 599, 1000}) {
    SCOPED_TRACE(coins);
    DressScene game;
    game.store().SetInt("Coins", coins);
    game.store().SetInt("SelectedCap", 0);
    game.open();
    EXPECT_EQ(game.at<engine::ui::Text>("Coins").text, std::to_string(coins));
    game.panel("Caps").Unlock_Item(2);
    // Only the price is passed; the item bought is the one previewed just before.
    game.panel("Caps").BuyOnCoins(600);
    if (coins >= 600) {
      EXPECT_EQ(game.store().GetInt("Coins"), coins - 600);
      EXPECT_EQ(game.store().GetInt("UnlockCap2"), 1);
      // A bought item is also worn at once, so one purchase writes the coins, the unlock and the
      // selection, and all three must be saved.
      EXPECT_EQ(game.store().GetInt("SelectedCap", -1), 2);
      EXPECT_FALSE(game.store().hasPendingChanges());
      EXPECT_FALSE(game.shown("Caps/Lock2"));
      EXPECT_TRUE(game.shown("Ok"));
      EXPECT_TRUE(game.shown("Cat/Cap2"));
      EXPECT_EQ(game.at<engine::ui::Text>("Coins").text, std::to_string(coins - 600));
      EXPECT_FALSE(game.shown("NotEnough"));
    } else {
      EXPECT_EQ(game.store().GetInt("Coins"), coins);
      EXPECT_FALSE(game.store().HasKey("UnlockCap2"));
      EXPECT_EQ(game.store().GetInt("SelectedCap", -1), 0);
      EXPECT_TRUE(game.shown("NotEnough"));
      EXPECT_TRUE(game.shown("Caps/Lock2"));
      // The refused purchase ends the preview: the stored cap is back and so is the way on.
      EXPECT_TRUE(game.shown("Ok"));
      EXPECT_FALSE(game.shown("Cat/Cap2"));
    }
  }
}

TEST(AccessorySelection, ANegativePriceIsRefused) {
  DressScene game;
  game.store().SetInt("Coins", 10);
  game.open();
  game.panel("Caps").Unlock_Item(2);
  // A bare comparison would let this through, as 10 coins are more than -50, and subtracting the
  // price would then raise the balance to 60.
  game.panel("Caps").BuyOnCoins(-50);
  EXPECT_EQ(game.store().GetInt("Coins"), 10);
  EXPECT_FALSE(game.store().HasKey("UnlockCap2"));
  EXPECT_TRUE(engine::Log::instance().contains("price -50 is below zero"));
}

TEST(AccessorySelection, TheRewardGoesToTheItemPreviewedLast) {
  DressScene game;
  game.open();
  game.panel("Bows").Unlock_Item(1);
  // The second preview replaces the first in item_num. RewardGranted takes no number, so only the
  // last one previewed can receive the reward.
  game.panel("Bows").Unlock_Item(2);
  game.panel("Bows").RewardGranted();
  EXPECT_FALSE(game.store().HasKey("UnlockBow1"));
  EXPECT_EQ(game.store().GetInt("UnlockBow2"), 1);
  EXPECT_EQ(game.store().GetInt("SelectedBow", -1), 2);
  EXPECT_TRUE(game.shown("Bows/Card1/Lock"));
  EXPECT_FALSE(game.shown("Bows/Card2/Lock"));
}

TEST(AccessorySelection, AVideoThatIsNotThereOpensTheNoVideoPanelAndGrantsNothing) {
  {
    DressScene game;  // no ad layer at all: no video either
    game.open();
    game.panel("Bows").Unlock_Item(1);
    game.panel("Bows").WatchADBtn();
    EXPECT_TRUE(game.shown("NoAd"));
    EXPECT_FALSE(game.store().HasKey("UnlockBow1"));
  }
  {
    DressScene game;
    ASSERT_TRUE(game->loadSceneNow("Ads"));
    game.open();
    // The ad layer is now present and initialised, unlike in the first block, but the result for
    // the player has to be the same.
    ads::Trovix::Instance()->initTrovix(ads::AdmobAdPosition::Top,
                                        ads::MaxBannerPosition::TopCenter, false);
    game.panel("Bows").Unlock_Item(1);
    game.panel("Bows").WatchADBtn();
    EXPECT_EQ(ads::Trovix::Instance()->Placeholder_RV, "MainMenu");
    EXPECT_TRUE(game.shown("NoAd"));
    // The preview had hidden this button; the failed video has to bring it back, or the player
    // could not leave with the item already worn.
    EXPECT_TRUE(game.shown("Ok")) << "the way on stays";
    EXPECT_FALSE(game.store().HasKey("UnlockBow1"));
    EXPECT_FALSE(game.store().HasKey("SelectedBow"));
  }
}

TEST(AccessorySelection, LockOverlaysOfItemsUnlockedBeforeAreGoneWhenTheSceneOpens) {
  DressScene game;
  game.store().SetInt("UnlockBow1", 1);
  // Each overlay looks for a key made of its own category and number. The one on the caps panel
  // waits for UnlockCap2, so UnlockCap1 does not remove it.
  game.store().SetInt("UnlockCap1", 1);  // another item of another category changes nothing
  game.open();
  EXPECT_FALSE(game.shown("Bows/Card1/Lock"));
  EXPECT_TRUE(game.shown("Bows/Card2/Lock"));
  EXPECT_TRUE(game.shown("Caps/Lock2"));

  game.store().SetInt("UnlockCap2", 1);
  // Switching the panel off and on activates the overlay below it again, which makes it read the
  // store anew.
  game.object("Caps").setActive(false);
  game.object("Caps").setActive(true);
  EXPECT_FALSE(game.shown("Caps/Lock2")) << "checked again on every activation";
}

TEST(AccessorySelection, TheShirtTabShowsThePanelOfTheChosenCatAndLeavesTheOthers) {
  DressScene game;
  game.store().SetInt("SelectedSkin", 2);
  game.open();
  EXPECT_TRUE(game.shown("Shirts/Cat2"));
  EXPECT_FALSE(game.shown("Shirts/Cat0"));

  game.object("Shirts").setActive(false);
  game.store().SetInt("SelectedSkin", 0);
  game.object("Shirts").setActive(true);
  EXPECT_TRUE(game.shown("Shirts/Cat0"));
  // The tab opens the chosen cat's panel but closes none, so Cat2, opened in the first round,
  // shows up again together with its parent.
  EXPECT_TRUE(game.shown("Shirts/Cat2")) << "other panels are left as they are";

  game.object("Shirts").setActive(false);
  // The tab lists three panels, for cats 0 to 2, so cat 4 has none and this is logged with the
  // object's name.
  game.store().SetInt("SelectedSkin", 4);
  game.object("Shirts").setActive(true);
  EXPECT_TRUE(engine::Log::instance().contains("Shirt_handler: no shirt panel for cat 4 (Shirts)"));
}

TEST(AccessorySelection, ATapOnALockedItemPreviewsItAndSaysWhatUnlocksItWithoutWearingIt) {
  DressScene game;
  game.store().SetInt("SelectedBow", 0);
  game.open();
  // On a locked item this acts as a preview with a notice: the model changes and the number is
  // remembered, but the stored choice stays.
  game.panel("Bows").Select_Mat(1);
  EXPECT_EQ(game.store().GetInt("SelectedBow", -1), 0) << "nothing locked is worn for free";
  EXPECT_EQ(game.panel("Bows").item_num, 1);
  EXPECT_EQ(game.materialOf("Cat/Bow"), game.material("Blue"));
  EXPECT_FALSE(game.shown("Ok"));
  EXPECT_TRUE(game.shown("Notice"));
  EXPECT_EQ(game.at<engine::ui::Text>("Notice/Text").text,
            "Locked: 150 coins or a video unlocks it.");
  // The price at this position is 0, which is read as no coin price, so the notice leaves out the
  // coins.
  game.panel("Bows").Select_Mat(2);  // no price known: a video only
  EXPECT_EQ(game.at<engine::ui::Text>("Notice/Text").text, "Locked: a video unlocks it.");
  game.playReal(3);
  EXPECT_FALSE(game.shown("Notice")) << "the notice goes after a few seconds";
}

TEST(AccessorySelection, TheWornItemsCardIsMarked) {
  DressScene game;
  game.store().SetInt("SelectedBow", 0);
  game.open();
  EXPECT_TRUE(game.shown("Bows/Card0/Worn"));
  EXPECT_FALSE(game.shown("Bows/Card1/Worn"));
  game.panel("Bows").Unlock_Item(2);
  // The reward wears the bow as well as unlocking it, so the mark moves from card 0 to card 2.
  game.panel("Bows").RewardGranted();
  EXPECT_FALSE(game.shown("Bows/Card0/Worn"));
  EXPECT_TRUE(game.shown("Bows/Card2/Worn"));
  game.panel("Bows").SetNoItem();
  for (const char* card : {"Bows/Card0/Worn", "Bows/Card1/Worn", "Bows/Card2/Worn"})
    EXPECT_FALSE(game.shown(card)) << card;
}

TEST(AccessorySelection, AChoiceDuringATurnEndsTheTurnFacingTheFront) {
  DressScene game;
  // Makes bow 2 free to wear, so the second choice below is a real selection and not a preview.
  game.store().SetInt("UnlockBow2", 1);
  game.open();
  game.panel("Bows").Select_Mat(0);
  game.play(1);
  EXPECT_NEAR(game.yaw(), 210, 2) << "half way round, facing away";
  // The turn in progress is finished instead of restarted. From 210 it needs another 180 degrees:
  // half a second brings it to 300, and the next half to 390, which is 30 again. A fresh full turn
  // would have ended at 210, with the cat facing away.
  game.panel("Bows").Select_Mat(2);  // the turn goes on to the front, at the same pace
  game.play(0.5);
  EXPECT_NEAR(game.yaw(), 300, 2);
  game.play(0.6);
  EXPECT_NEAR(game.yaw(), 30, 0.5);
  game.play(1);
  EXPECT_NEAR(game.yaw(), 30, 0.5) << "and stays there";
}

TEST(AccessorySelection, EveryActivationForgetsThePreview) {
  DressScene game;
  game.open();
  game.panel("Bows").Unlock_Item(2);
  // An activation sets item_num back to 0, so a later purchase or reward cannot reach the item
  // previewed before.
  game.object("Bows").setActive(false);
  game.object("Bows").setActive(true);
  EXPECT_EQ(game.panel("Bows").item_num, 0);
}

TEST(AccessorySelection, TheCatTurnsOnceAroundAndEndsWhereItStarted) {
  DressScene game;
  game.open();
  EXPECT_NEAR(game.yaw(), 30, 0.5);
  // The argument is the length of a full turn in seconds: 90 degrees are done after 0.5 s and 180
  // after 1 s.
  game.panel("Bows").Rotate(2);
  EXPECT_TRUE(game.at<engine::Animator>("Cat").isInState("CatIdle"));
  game.play(0.5);
  EXPECT_NEAR(game.yaw(), 120, 2);
  game.object("Bows").setActive(false);  // switching panels does not stop the turn
  game.play(0.5);
  EXPECT_NEAR(game.yaw(), 210, 2);
  // Slightly more than the second that is left, so the end is reached whatever the frame steps
  // are.
  game.play(1.1);
  EXPECT_NEAR(game.yaw(), 30, 0.5);
  const engine::Vec3 tilt = game.object("Cat").transform().localEulerAngles();
  // The turn is about the vertical axis alone and must not leave the model leaning.
  EXPECT_NEAR(tilt.x, 0, 0.01);
  EXPECT_NEAR(tilt.z, 0, 0.01);
}

}  // namespace
}  // namespace progress::testing
