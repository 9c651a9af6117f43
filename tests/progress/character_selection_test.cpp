// Cat selection: first-visit ownership, browsing and its stored choice, prices, buying with
// coins, the rewarded offer after a forward step onto a locked cat, and leaving the scene.
#include "progress/character_selection.h"

#include <gtest/gtest.h>

#include <climits>

#include "ads/trovix.h"
#include "cat_test_support.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace progress::testing {
namespace {

const char* kSkins = R"({
  "Skin0": {"type": "Material", "color": "#f08a24"},
  "Skin1": {"type": "Material", "color": "#8e939b"},
  "Skin2": {"type": "Material", "color": "#2b2b33"},
  "Skin3": {"type": "Material", "color": "#f7efe2"},
  "Skin4": {"type": "Material", "color": "#e0b060"}
})";

// The price label starts as "?", so any number read from it was written by the selection.
// Confetti, NotEnough, Loading and Offer start inactive, so seeing one means it was opened, while
// Chosen starts active and has to be hidden for a locked cat. The five names, descriptions and
// skins run in parallel, indexed by cat number from 0.
const char* kSelection = R"({"objects": [
  {"name": "Selection", "components": [{"type": "CharacterSelection",
    "catModel": "Cat", "catMesh": "Cat/Body", "furMeshes": ["Cat/Head", "Cat/Tail"],
    "names": ["Ginger", "Smokey", "Midnight", "Patches", "Leo"],
    "description": ["d0", "d1", "d2", "d3", "d4"],
    "skins": ["Skin0", "Skin1", "Skin2", "Skin3", "Skin4"],
    "coinText": "Coins", "priceText": "Buy/Price", "nameText": "Name", "descriptionText": "About",
    "previousButton": "Previous", "nextButton": "Next", "selectButton": "Select",
    "buyButton": "Buy", "SelectedText": "Chosen", "confettiParticles": "Confetti",
    "notEnoughCoins": "NotEnough", "loading": "Loading", "rewardedInterAdPanel": "Offer"}]},
  {"name": "Cat", "children": [
    {"name": "Body", "components": [{"type": "SkinnedMeshRenderer"}]},
    {"name": "Head", "components": [{"type": "MeshRenderer"}]},
    {"name": "Tail", "components": [{"type": "MeshRenderer"}]}]},
  {"name": "Coins", "components": [{"type": "Text"}]},
  {"name": "Name", "components": [{"type": "Text"}]},
  {"name": "About", "components": [{"type": "Text"}]},
  {"name": "Previous", "components": [{"type": "Button"}]},
  {"name": "Next", "components": [{"type": "Button"}]},
  {"name": "Select", "components": [{"type": "Button"}]},
  {"name": "Buy", "components": [{"type": "Button"}],
   "children": [{"name": "Price", "components": [{"type": "Text", "text": "?"}]}]},
  {"name": "Chosen"},
  {"name": "Confetti", "active": false},
  {"name": "NotEnough", "active": false},
  {"name": "Loading", "active": false},
  {"name": "Offer", "active": false},
  {"name": "Elsewhere"}
]})";

const char* kElsewhere = R"({"objects": [{"name": "Elsewhere"}]})";

// This holds the ad layer without a rewarded-video manager, which is enough to see which
// interstitial was requested.
const char* kTrovix = R"({"objects": [{"name": "Trovix", "components": [{"type": "Trovix"}]}]})";

// The ad layer with its rewarded-video manager; its start-up opens the selection.
const char* kAdsStartUp = R"({"objects": [{"name": "Trovix", "components": [{"type": "Trovix",
    "SplashSceneName": "AdsStartUp", "MainMenuSceneName": "CharacterSelection",
    "AdmobRVideoID": "admob-rv"}],
  "children": [{"name": "Rewarded", "components": [{"type": "RVManager"}]}]}]})";

// There are two ways into the selection. open() loads it directly, with no ad layer unless a test
// loaded one before; openWithAds() goes through the ad start-up, which opens the selection itself.
// In both cases coins and ownership keys must be stored first, because opening reads them and
// writes the missing ones.
struct SelectionScene : CatEngine {
  SelectionScene()
      : CatEngine({{"CharacterSelection.json", kSelection},
                   {"Elsewhere.json", kElsewhere},
                   {"Ads.json", kTrovix},
                   {"AdsStartUp.json", kAdsStartUp},
                   {"assets/skins.json", kSkins}}) {}
  void open() {
    if (!(*this)->loadSceneNow("CharacterSelection")) throw std::runtime_error("scene faults");
    frame();
  }
  // Starts the ad layer, whose AdMob rewarded video fills or not, and opens the selection.
  void openWithAds(bool videoFills) {
    set("remote.value.SDKareRewardedAdmob", "true");
    set("admob.rewarded.fill", videoFills ? "1" : "0");
    // The remote value and the fill result are set before this load, so they are in place when the
    // ad layer starts.
    if (!(*this)->loadSceneNow("AdsStartUp")) throw std::runtime_error("scene faults");
    // The start-up gets 2.5 seconds to hand over to the selection. The check that follows turns a
    // missed handover into one clear error instead of failed lookups later in the test.
    playReal(2.5);
    if (!(*this)->findByPath("Selection")) throw std::runtime_error("the start-up did not open it");
  }
  CharacterSelection& selection() { return at<CharacterSelection>("Selection"); }
  std::string text(const std::string& path) { return at<engine::ui::Text>(path).text; }
  bool interactable(const std::string& path) { return at<engine::ui::Button>(path).interactable; }
  engine::Material* bodyMaterial() { return at<engine::SkinnedMeshRenderer>("Cat/Body").material; }
};

TEST(CharacterSelection, FirstVisitOwnsTheFreeCatAndShowsItReadyToSelect) {
  SelectionScene game;
  // Only coins are stored, with no ownership key, which makes this a first visit.
  game.store().SetInt("Coins", 100);
  game.open();
  EXPECT_EQ(game.store().GetInt("Cat1Skin1"), 1);
  // Ownership keys count from 1 while cat numbers count from 0: Cat1Skin1 is cat 0, the free one,
  // and Cat1Skin5 is cat 4.
  for (const char* key : {"Cat1Skin2", "Cat1Skin3", "Cat1Skin4", "Cat1Skin5"}) {
    EXPECT_TRUE(game.store().HasKey(key)) << key;
    // The default of -1 separates a stored 0 from a missing key, which a default of 0 would hide.
    EXPECT_EQ(game.store().GetInt(key, -1), 0) << key;
  }
  EXPECT_EQ(game.store().GetInt("SelectedSkin", -1), 0);
  EXPECT_TRUE(engine::Log::instance().contains("Prefsinit!"));

  EXPECT_TRUE(game.shown("Select"));
  EXPECT_TRUE(game.shown("Chosen"));
  EXPECT_FALSE(game.shown("Buy"));
  // An owned cat shows a price of 0, even though the Buy button around the label is hidden.
  EXPECT_EQ(game.text("Buy/Price"), "0");
  EXPECT_FALSE(game.interactable("Previous"));
  EXPECT_TRUE(game.interactable("Next"));
  EXPECT_EQ(game.text("Name"), "Ginger");
  EXPECT_EQ(game.text("About"), "d0");
  EXPECT_EQ(game.text("Coins"), "100");
  EXPECT_EQ(game.bodyMaterial(), game.material("Skin0"));
  EXPECT_EQ(game.at<engine::MeshRenderer>("Cat/Tail").material, game.material("Skin0"));
}

TEST(CharacterSelection, LaterVisitsKeepOwnershipButOpenOnCatZero) {
  SelectionScene game;
  game.store().SetInt("Cat1Skin1", 1);
  game.store().SetInt("Cat1Skin2", 0);
  game.store().SetInt("Cat1Skin4", 1);
  game.store().SetInt("SelectedSkin", 3);
  game.open();
  // With ownership already stored the first-visit set-up must not run; if it did, it would lock
  // cat 3 again by resetting Cat1Skin4.
  EXPECT_FALSE(engine::Log::instance().contains("Prefsinit!"));
  EXPECT_EQ(game.store().GetInt("Cat1Skin4"), 1);
  // The 3 stored above is overwritten just by opening the scene, because showing cat 0 stores it
  // as the choice.
  EXPECT_EQ(game.store().GetInt("SelectedSkin", -1), 0) << "browsing alone stores the choice";
  EXPECT_EQ(game.selection().currentCat, 0);
}

TEST(CharacterSelection, BrowsingForwardShowsPricesStoresEachStepAndStopsAtTheLastCat) {
  struct Step {
    int cat;
    const char* price;
    const char* name;
    bool previous, next;
  };
  // Next is disabled only on cat 4, the last one. Previous is enabled on each of these because cat
  // 0 lies behind them.
  const Step steps[] = {{1, "1000", "Smokey", true, true},
                        {2, "2000", "Midnight", true, true},
                        {3, "2500", "Patches", true, true},
                        {4, "3000", "Leo", true, false}};
  SelectionScene game;
  game.open();
  for (const Step& step : steps) {
    game.selection().ChangeCat(+1);
    SCOPED_TRACE(step.cat);
    EXPECT_EQ(game.selection().currentCat, step.cat);
    // The step stores the choice although the cat is still locked, so SelectedSkin alone does not
    // prove ownership.
    EXPECT_EQ(game.store().GetInt("SelectedSkin", -1), step.cat);
    EXPECT_EQ(game.text("Buy/Price"), step.price);
    EXPECT_EQ(game.text("Name"), step.name);
    EXPECT_EQ(game.interactable("Previous"), step.previous);
    EXPECT_EQ(game.interactable("Next"), step.next);
    EXPECT_TRUE(game.shown("Buy"));
    EXPECT_FALSE(game.shown("Select"));
    EXPECT_FALSE(game.shown("Chosen"));
    EXPECT_EQ(game.bodyMaterial(), game.material("Skin" + std::to_string(step.cat)));
    EXPECT_TRUE(
        engine::Log::instance().contains("Cat:" + std::to_string(step.cat) + " not bought!"));
  }
  // Four steps back from cat 4 end exactly on cat 0, where Previous is disabled and the price
  // returns to 0 because that cat is owned.
  game.selection().ChangeCat(-1);
  game.selection().ChangeCat(-1);
  game.selection().ChangeCat(-1);
  game.selection().ChangeCat(-1);
  EXPECT_EQ(game.store().GetInt("SelectedSkin", -1), 0);
  EXPECT_FALSE(game.interactable("Previous"));
  EXPECT_EQ(game.text("Buy/Price"), "0");
}

TEST(CharacterSelection, AStepPastTheEndsOfIntStopsThereAndSelectsNothing) {
  SelectionScene game;
  game.open();
  // Without this step the sum would be 0 + 2147483647, which still fits in an int. Starting from
  // cat 1 makes it one too large.
  game.selection().ChangeCat(+1);
  // Adding these as plain ints would overflow, which is undefined behaviour in C++. The sum stops
  // at the int limit instead, and that number is then refused because there are only five cats.
  game.selection().ChangeCat(INT_MAX);
  EXPECT_TRUE(engine::Log::instance().contains(
      "CharacterSelection.ChangeCat: 1 + 2147483647 stops at 2147483647"));
  EXPECT_TRUE(engine::Log::instance().contains("there is no cat 2147483647 of 5"));
  EXPECT_EQ(game.store().GetInt("SelectedSkin", -1), 1) << "the cat on show stays selected";
}

TEST(CharacterSelection, PriceTagOutsideTheLockedCatsLeavesTheLabel) {
  SelectionScene game;
  game.open();
  // The label is first set to cat 3's price, so a call that wrongly writes to it would show.
  game.selection().ChangePriceTag(3);
  // Only cats 1 to 4 have a price tag: 0 is the free cat, 5 is one past the last, and -1 lies
  // below the range.
  for (int outside : {0, 5, -1}) {
    game.selection().ChangePriceTag(outside);
    EXPECT_EQ(game.text("Buy/Price"), "2500") << outside;
  }
}

TEST(CharacterSelection, BuyingNeedsTheWholePrice) {
  struct Case {
    int cat;
    int coins;
    bool bought;
  };
  // Each price is tried with the exact amount and with one coin less, which pins the comparison:
  // 1000 coins buy cat 1, 999 do not. The last row checks that only the price is taken: 5000 -
  // 3000 leaves 2000.
  const Case cases[] = {{1, 1000, true},  {1, 999, false},  {2, 2000, true},
                        {2, 1999, false}, {3, 2500, true},  {3, 2499, false},
                        {4, 3000, true},  {4, 2999, false}, {4, 5000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cat " << c.cat << " with " << c.coins);
    SelectionScene game;
    game.store().SetInt("Coins", c.coins);
    game.open();
    // The cat is reached by single steps, as a player would, so the Buy button is bound by the
    // browsing itself rather than by the test.
    for (int i = 0; i < c.cat; ++i) game.selection().ChangeCat(+1);
    game.at<engine::ui::Button>("Buy").onClick.invoke();  // the listener bound for this cat
    // The key number is one above the cat number, so buying cat 4 sets Cat1Skin5.
    const std::string owned = "Cat1Skin" + std::to_string(c.cat + 1);
    const int price = CharacterSelection::priceOf(c.cat);
    if (c.bought) {
      EXPECT_EQ(game.store().GetInt("Coins"), c.coins - price);
      EXPECT_EQ(game.store().GetInt(owned), 1);
      EXPECT_FALSE(game.store().hasPendingChanges()) << "a purchase is flushed at once";
      EXPECT_EQ(game.text("Coins"), std::to_string(c.coins - price));
      EXPECT_TRUE(game.shown("Confetti"));
      EXPECT_TRUE(game.shown("Select"));
      EXPECT_FALSE(game.shown("Buy"));
      EXPECT_EQ(game.text("Buy/Price"), "0");
      EXPECT_FALSE(game.shown("NotEnough"));
    } else {
      // A refused purchase must leave both the coins and the ownership key untouched, and Buy
      // stays visible so that the player can try again.
      EXPECT_EQ(game.store().GetInt("Coins"), c.coins);
      EXPECT_EQ(game.store().GetInt(owned), 0);
      EXPECT_TRUE(game.shown("NotEnough"));
      EXPECT_FALSE(game.shown("Confetti"));
      EXPECT_TRUE(game.shown("Buy"));
    }
  }
}

TEST(CharacterSelection, TheBuyButtonBuysOnlyTheCatOnShow) {
  SelectionScene game;
  game.store().SetInt("Coins", 10000);
  game.open();
  // Passing over cat 1 binds the button for it before cat 2 is shown. If that listener stayed, one
  // click would buy both and leave 10000 - 1000 - 2000 = 7000 coins instead of 8000.
  game.selection().ChangeCat(+1);
  game.selection().ChangeCat(+1);
  game.at<engine::ui::Button>("Buy").onClick.invoke();
  EXPECT_EQ(game.store().GetInt("Cat1Skin2"), 0);
  EXPECT_EQ(game.store().GetInt("Cat1Skin3"), 1);
  EXPECT_EQ(game.store().GetInt("Coins"), 8000);
}

TEST(CharacterSelection, BuyingAnythingButCatsOneToFourDoesNothing) {
  SelectionScene game;
  // These coins cover any single price, so nothing here can be refused for lack of money, only for
  // the cat number.
  game.store().SetInt("Coins", 10000);
  game.open();
  for (int catNum : {0, 5, -3}) game.selection().BuyCat(catNum);
  EXPECT_EQ(game.store().GetInt("Coins"), 10000);
  // Cat1Skin6 is the key that cat 5 would map to, so an unchecked purchase would create it.
  EXPECT_FALSE(game.store().HasKey("Cat1Skin6"));
  EXPECT_FALSE(game.shown("NotEnough"));
}

TEST(CharacterSelection, RewardedOfferOpensOnlyAfterAForwardStepAndOnlyWhenAVideoIsReady) {
  {
    SelectionScene game;
    game.openWithAds(true);
    game.selection().ChangeCat(+1);
    // The two plays stop on either side of the 0.7 s delay, at 0.65 s and at 0.75 s.
    game.play(0.65);
    EXPECT_FALSE(game.shown("Offer"));
    game.play(0.1);
    EXPECT_TRUE(game.shown("Offer")) << "0.7 s after a forward step onto a locked cat";
  }
  {
    SelectionScene game;
    game.openWithAds(true);
    game.selection().ChangeCat(+1);
    game.selection().ChangeCat(+1);
    game.play(0.5);
    // This lands on cat 1, which is locked too, so the missing offer comes from the direction of
    // the step and not from ownership.
    game.selection().ChangeCat(-1);
    game.play(2);
    EXPECT_FALSE(game.shown("Offer")) << "a backward step never offers, and it cancelled the wait";
  }
  {
    SelectionScene game;
    game.openWithAds(true);
    game.selection().ChangeCat(+1);
    game.play(0.4);
    game.selection().ChangeCat(+1);
    // By now 0.8 s have passed since the first step but only 0.4 s since the second. The next 0.35
    // s bring the second wait to 0.75 s, and the offer opens.
    game.play(0.4);
    EXPECT_FALSE(game.shown("Offer")) << "the second step restarted the 0.7 s";
    game.play(0.35);
    EXPECT_TRUE(game.shown("Offer"));
  }
  {
    SelectionScene game;
    // Both keys are stored before the start-up, so the selection opens as a later visit on which
    // cat 1 is already owned.
    game.store().SetInt("Cat1Skin1", 1);
    game.store().SetInt("Cat1Skin2", 1);
    game.openWithAds(true);
    game.selection().ChangeCat(+1);
    game.play(1);
    EXPECT_FALSE(game.shown("Offer")) << "an owned cat has nothing to offer";
  }
}

TEST(CharacterSelection, NoOfferWithoutAReadyVideo) {
  {
    SCOPED_TRACE("the network has no video to give");
    SelectionScene game;
    // The ad layer is running here but its AdMob video does not fill, so the offer must depend on
    // a ready video and not merely on the layer being present.
    game.openWithAds(false);
    game.selection().ChangeCat(+1);
    game.play(1);
    EXPECT_FALSE(game.shown("Offer"));
  }
  {
    SCOPED_TRACE("no Trovix at all");
    SelectionScene game;
    // Opening directly leaves no ad layer at all, and the delayed check has to cope with that.
    game.open();
    game.selection().ChangeCat(+1);
    game.play(1);
    EXPECT_FALSE(game.shown("Offer"));
  }
}

TEST(CharacterSelection, RewardUnlocksTheCatOnShow) {
  SelectionScene game;
  game.store().SetInt("Coins", 50);
  game.open();
  game.selection().ChangeCat(+1);
  game.selection().ChangeCat(+1);
  // The reward is granted by a direct call, without playing a video. Cat 2 costs 2000 and only 50
  // coins are stored, so the unlock cannot come from a purchase, and the coins must stay at 50.
  game.selection().OnRewardedGranted();
  EXPECT_EQ(game.store().GetInt("Cat1Skin3"), 1);
  EXPECT_EQ(game.store().GetInt("Coins"), 50);
  EXPECT_TRUE(game.shown("Select"));
  EXPECT_TRUE(game.shown("Chosen"));
  EXPECT_FALSE(game.shown("Buy"));
  EXPECT_EQ(game.text("Buy/Price"), "0");
}

TEST(CharacterSelection, LeavingRequestsAnInterstitialAndLoadsOneSecondLater) {
  SelectionScene game;
  // The ad layer is loaded first and has to outlive the change to the selection scene, because it
  // is still asked for its placeholder afterwards.
  ASSERT_TRUE(game->loadSceneNow("Ads"));
  game.open();
  game.selection().LoadScene("Elsewhere");
  EXPECT_EQ(ads::Trovix::Instance()->Placeholder_Inter, "MainMenu");
  EXPECT_TRUE(game.shown("Loading"));
  EXPECT_FALSE(game.shown("Cat"));
  // The change is due after one second: at 0.95 s the selection is still the active scene, and at
  // 1.05 s the new one is. The loading screen and the hidden cat cover the time between.
  game.play(0.95);
  EXPECT_EQ(game->activeScene()->name, "CharacterSelection");
  game.play(0.1);
  EXPECT_EQ(game->activeScene()->name, "Elsewhere");
}

TEST(CharacterSelection, BrowsingCancelsAPendingSceneChange) {
  SelectionScene game;
  game.open();
  game.selection().LoadScene("Elsewhere");
  game.play(0.5);
  // Selecting the cat already on show is enough to drop the pending change. Playing on to 1.5 s
  // goes well past the moment it would have happened.
  game.selection().SelectCat(0);
  game.play(1);
  EXPECT_EQ(game->activeScene()->name, "CharacterSelection");
}

TEST(CharacterSelection, ACatNumberOutsideTheListIsRefusedWithAClearLine) {
  SelectionScene game;
  game.open();
  // The number is refused before anything is stored or painted, so cat 0 remains both the stored
  // choice and the skin on the body.
  game.selection().SelectCat(7);
  EXPECT_TRUE(engine::Log::instance().contains("there is no cat 7 of 5"));
  EXPECT_EQ(game.store().GetInt("SelectedSkin", -1), 0);
  EXPECT_EQ(game.bodyMaterial(), game.material("Skin0"));
}

}  // namespace
}  // namespace progress::testing
