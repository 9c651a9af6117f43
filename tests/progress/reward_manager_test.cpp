// The cat reward offer: which cat each offer proposes and how, what a grant stores and that the
// player's cat wears it at once, coins held but never spent, and offer data that names no cat
// closing the offer instead of reading past the list.
#include "progress/reward_manager.h"

#include <gtest/gtest.h>

#include "cat_test_support.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/ui/graphic.h"

namespace progress::testing {
namespace {

// Five separate materials, so that comparing the body's material pointer tells which skin the cat
// wears.
const char* kLooks = R"({
  "Skin0": {"type": "Material"}, "Skin1": {"type": "Material"}, "Skin2": {"type": "Material"},
  "Skin3": {"type": "Material"}, "Skin4": {"type": "Material"}
})";

// `cats` is the Cats list of the offer.
std::string offerScene(const std::string& cats) {
  // "Closed" starts inactive and is switched on by OnRewardClosed, which turns the closing event
  // into something shown() can check. The catSkins list gives the meaning of a CatIndex: index 3
  // is "Skin3".
  return R"({"objects": [
    {"name": "Cat", "components": [{"type": "CatSkinManager",
      "catSkins": ["Skin0", "Skin1", "Skin2", "Skin3", "Skin4"], "catMesh": "Cat/Body"}],
     "children": [{"name": "Body", "components": [{"type": "SkinnedMeshRenderer"}]}]},
    {"name": "Offer", "components": [{"type": "RewardManager",
      "RewardPanel": "Panel", "LowCoinsPanel": "LowCoins", "CatPrice": "Panel/Price",
      "FreeButton": "Panel/Free", "WatchVideoButton": "Panel/Video", "BuyWithCoins": "Panel/Coins",
      "OnRewardClosed": [{"target": "Closed", "call": "GameObject.SetActive", "arg": true}],
      "Cats": )" +
         cats + R"(}]},
    {"name": "Panel", "active": false, "children": [
      {"name": "Price", "components": [{"type": "Text"}]},
      {"name": "Free"}, {"name": "Video"}, {"name": "Coins"}]},
    {"name": "LowCoins", "active": false},
    {"name": "Closed", "active": false}
  ]})";
}

// The indices start at 1 because Skin0 is the look the cat already has. The prices all differ, so
// the price text shows which cat is on offer.
const char* kFourCats = R"([{"Price": 1000, "CatIndex": 1}, {"Price": 2000, "CatIndex": 2},
                           {"Price": 2500, "CatIndex": 3}, {"Price": 3000, "CatIndex": 4}])";

// Construction and open() are separate steps, so a test can fill the store in between and have the
// scene start from those values.
struct OfferScene : CatEngine {
  explicit OfferScene(const std::string& cats = kFourCats)
      : CatEngine({{"Offer.json", offerScene(cats)}, {"assets/looks.json", kLooks}}) {}
  void open() {
    // Throws because a failed ASSERT would only leave open(), and the test would go on without its
    // scene.
    if (!(*this)->loadSceneNow("Offer")) throw std::runtime_error("scene faults");
    frame();
  }
  RewardManager& offer() { return at<RewardManager>("Offer"); }
  engine::Material* body() { return at<engine::MeshRenderer>("Cat/Body").material; }
  // Names the visible choices in the fixed order Free, Video, Coins, which the expected lists must
  // follow.
  std::vector<std::string> buttons() {
    std::vector<std::string> out;
    for (const char* name : {"Free", "Video", "Coins"})
      if (shown(std::string("Panel/") + name)) out.push_back(name);
    return out;
  }
};

using Names = std::vector<std::string>;

TEST(RewardOffer, RunsThroughTheFourCatsOnceFreeFirst) {
  OfferScene game;
  game.open();
  auto& offer = game.offer();
  offer.ShowReward();
  EXPECT_EQ(game.buttons(), Names{"Free"});
  // Showing the free offer is enough to mark it as given; GiveReward has not run yet.
  EXPECT_EQ(game.store().GetInt("FirstRewardGiven", 0), 1);
  offer.GiveReward();
  // The key counts skins from one while SelectedSkin stores the index, so CatIndex 1 is written as
  // "Cat1Skin2" and as 1.
  EXPECT_EQ(game.store().GetInt("Cat1Skin2", 0), 1);
  EXPECT_EQ(game.store().GetInt("SelectedSkin", 0), 1);
  EXPECT_EQ(game.body(), game.material("Skin1"));  // worn at once
  EXPECT_FALSE(game.shown("Panel"));
  EXPECT_TRUE(game.shown("Closed"));
  for (int next = 2; next <= 4; ++next) {
    SCOPED_TRACE(next);
    offer.ShowReward();
    EXPECT_EQ(offer.Counter, next);
    EXPECT_EQ(game.buttons(), (Names{"Video", "Coins"}));
    offer.onRewardnull();  // no video to watch: granted all the same
    EXPECT_EQ(game.store().GetInt("CatRewardGiven" + std::to_string(next), 0), 1);
    EXPECT_EQ(game.body(), game.material("Skin" + std::to_string(next)));
  }
  // The earlier grants left "Closed" on. It is switched off so that the last check proves that the
  // fifth ShowReward, with no cat left, fires the closing event itself.
  game.object("Closed").setActive(false);
  offer.ShowReward();
  EXPECT_FALSE(game.shown("Panel"));
  EXPECT_TRUE(game.shown("Closed"));
}

TEST(RewardOffer, CoinsMustBeHeldAndAreNotSpent) {
  struct Case {
    int coins;
    bool granted;
  };
  // The first two amounts sit on either side of the price of 2000: one coin short is refused, the
  // exact price is enough.
  for (const Case& c : {Case{1999, false}, Case{2000, true}, Case{90000, true}}) {
    SCOPED_TRACE(c.coins);
    OfferScene game;
    // These two keys mark the free first cat as done, so ShowReward proposes the second one at
    // 2000.
    game.store().SetInt("FirstRewardGiven", 1);
    game.store().SetInt("CatRewardGiven1", 1);
    game.store().SetInt("Coins", c.coins);
    game.open();
    game.offer().ShowReward();
    EXPECT_EQ(game.at<engine::ui::Text>("Panel/Price").text, "2000");
    game.offer().BuyCatWithCoins();
    EXPECT_EQ(game.store().GetInt("CatRewardGiven2", 0), c.granted ? 1 : 0);
    EXPECT_EQ(game.shown("LowCoins"), !c.granted);
    // A refusal leaves the offer open behind the low-coins panel, so the player can still choose
    // another way; a grant closes it.
    EXPECT_EQ(game.shown("Panel"), !c.granted);
    EXPECT_EQ(game.store().GetInt("Coins", 0), c.coins);
  }
}

// Three kinds of bad data: index 0, index 9 with only five skins, and an empty list. firstGiven
// makes the second case go through the paid offer instead of the free one.
TEST(RewardOffer, OfferDataThatNamesNoCatClosesTheOffer) {
  struct Case {
    const char* cats;
    bool firstGiven;
  };
  for (const Case& c : {Case{R"([{"Price": 5, "CatIndex": 0}])", false},
                        Case{R"([{"Price": 5, "CatIndex": 9}])", true}, Case{"[]", false}}) {
    SCOPED_TRACE(c.cats);
    OfferScene game(c.cats);
    if (c.firstGiven) game.store().SetInt("FirstRewardGiven", 1);
    // More than the price of 5, so a refused purchase cannot be put down to a lack of coins.
    game.store().SetInt("Coins", 100);
    game.open();
    game.offer().ShowReward();
    EXPECT_FALSE(game.shown("Panel"));
    EXPECT_TRUE(game.shown("Closed"));
    // The handlers are called although the offer is closed: without a valid cat they must neither
    // store a skin nor change the material.
    game.offer().BuyCatWithCoins();
    game.offer().GiveReward();
    EXPECT_FALSE(game.store().HasKey("SelectedSkin"));
    EXPECT_EQ(game.body(), game.material("Skin0"));  // the cat it had
  }
}

}  // namespace
}  // namespace progress::testing
