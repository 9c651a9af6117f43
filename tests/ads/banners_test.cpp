// The banner managers over the ad-network stand-ins: what each network is asked for (sizes,
// extras, positions), the on-screen flags through loads, refreshes and failures, a click's
// open-ad pause, and the game's layout keeping clear of what is on screen.
#include "ads/banners.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "../support/game_engine.h"
#include "ads/trovix.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "platform/analytics.h"
#include "platform/banner_screen.h"
#include "platform/safe_area.h"

namespace ads {
namespace {

using platform::BannerPlace;

// The shipped banner overlay, without the sound asset these scenes do not have.
std::string bannerOverlay() {
  // The path starts at the source directory, so the test does not depend on where it is run from.
  // A file that cannot be opened gives an empty string here, not an error.
  std::ifstream in(std::string(PAWPRINT_SOURCE_DIR) + "/scenes/templates/BannerAd.json");
  std::string text(std::istreambuf_iterator<char>(in), {});
  // The leading comma and space are part of the match, so cutting it leaves valid JSON. The match
  // is exact: if the overlay spaces this field differently, nothing is found and the text is
  // returned as it was.
  const std::string sound = R"(, "clickSound": "MenuTap")";
  if (const size_t at = text.find(sound); at != std::string::npos) text.erase(at, sound.size());
  return text;
}

// Both banner managers sit under one Trovix, and each network has its own id for the standard and
// for the large banner, so a test can ask a network about one unit by name.
std::string splash() {
  return R"({"objects": [
    {"name": "Trovix",
     "components": [{"type": "Trovix", "SplashSceneName": "Splash", "MainMenuSceneName": "Menu",
                     "AdmobBannerID": "admob-banner", "AdmobBigBannerID": "admob-mrec",
                     "ApplovinBannerUnitID": "max-banner", "ApplovinBigBannerUnitID": "max-mrec"}],
     "children": [{"name": "MaxBanners", "components": [{"type": "MaxBanners"}]},
                  {"name": "AdmobBanners", "components": [{"type": "AdmobBanners"}]}]}]})";
}

// A menu with a title-row button under where the banner goes and a panel shown with the large
// banner, its button at the bottom right.
std::string menu() {
  // Only the panel's BannerInset sets largeBanner. The layout test shows both banners and needs
  // each control to overlap its banner before anything moves, so a change to these positions or
  // sizes can break its preconditions.
  return R"({"objects": [{"name": "Canvas", "layer": 5, "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Top", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
         "anchoredPosition": [0, -100], "sizeDelta": [300, 100]},
        {"type": "BannerInset"}, {"type": "Image"}, {"type": "Button"}]},
      {"name": "Panel", "components": [
        {"type": "RectTransform", "sizeDelta": [1000, 560]},
        {"type": "BannerInset", "largeBanner": true}, {"type": "Image"}],
       "children": [{"name": "Restart", "components": [
         {"type": "RectTransform", "anchoredPosition": [220, -210], "sizeDelta": [360, 120]},
         {"type": "Image"}, {"type": "Button"}]}]}]}]})";
}

// A run of its own on `network` with `settings`, booted and opened.
std::unique_ptr<testsupport::GameEngine> openRun(
    const std::string& network, const std::map<std::string, std::string>& settings = {}) {
  // The fixture's own engine exists as well, but tests that use this helper load no scene in it,
  // so Trovix::Instance() is the one booted here. The caller owns the run, and a loop that holds
  // it locally drops it at the end of each pass.
  auto run = std::make_unique<testsupport::GameEngine>(std::map<std::string, std::string>{
      {"Splash", splash()}, {"Menu", menu()}, {"templates/BannerAd.json", bannerOverlay()}});
  // Both this switch and the caller's settings go in before Splash loads, so they are in place
  // when Trovix boots. Any other network name leaves the switch alone, and the run stays on MAX.
  if (network == "admob") run->set("remote.value.SDKisBannerAdmob", "true");
  for (const auto& [key, value] : settings) run->set(key, value);
  // EXPECT and not ASSERT, because a fatal GoogleTest assertion needs a function that returns void
  // and this one returns the run.
  EXPECT_TRUE((*run)->loadSceneNow("Splash"));
  run->playReal(2.5);
  Trovix::Instance()->initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  return run;
}

// The standard banner as the game asks for it, or adaptive.
void showBanner(bool adaptive = false) {
  // The last two arguments are the caller's halves of two switches, collapsible and then adaptive.
  // Each has a remote half too, and takes effect only when both halves are on.
  Trovix::Instance()->ShowBanner("MainMenu", AdmobAdSize::Banner(), AdmobAdPosition::Top,
                                 MaxBannerPosition::TopCenter, true, adaptive);
}

class BannersTest : public testing::Test {
 protected:
  // The key is set in the body, so after `game` is built but before any scene loads. It also
  // covers the extra engines some tests open through openRun.
  BannersTest()
      : game({{"Splash", splash()},
              {"Menu", menu()},
              {"templates/BannerAd.json", bannerOverlay()}}) {
    ::setenv("PAWPRINT_APPLOVIN_SDK_KEY", "test-key", 1);
  }
  ~BannersTest() override { ::unsetenv("PAWPRINT_APPLOVIN_SDK_KEY"); }

  // Boots on `network` and opens the layer once the networks have started.
  void startUp(const std::string& network) {
    // The network is picked before the scene loads, as Trovix boots with it. A failed ASSERT in
    // this helper ends the helper only, and the calling test carries on, so the first failure
    // reported is the one to read.
    if (network == "admob") game.set("remote.value.SDKisBannerAdmob", "true");
    ASSERT_TRUE(game->loadSceneNow("Splash"));
    game.playReal(2.5);
    ASSERT_EQ(game->activeScene()->name, "Menu");
    trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopCenter, false);
  }
  Trovix& trovix() { return *Trovix::Instance(); }
  platform::BannerScreen& screen() { return game->system<platform::BannerScreen>(); }
  // Picks views by the screen's own format names, "Banner" and "MREC", and returns copies. The
  // vector is a temporary at most call sites, so keep a value from it and not a reference into it.
  std::vector<platform::BannerScreen::Shown> shown(const std::string& format) {
    std::vector<platform::BannerScreen::Shown> out;
    for (auto& s : screen().onScreen())
      if (s.view.format == format) out.push_back(s);
    return out;
  }
  // Counts events of this name whose AdFormat parameter equals `format`; an event without that
  // parameter is not counted. Analytics has its own word for the large banner, "MedRect", where
  // the screen says "MREC".
  int events(const std::string& name, const std::string& format) {
    int n = 0;
    for (const auto& e : game->system<platform::AnalyticsService>().events())
      if (e.name == name)
        for (const auto& p : e.parameters)
          if (p.name == "AdFormat" && p.text() == format) ++n;
    return n;
  }

  testsupport::GameEngine game;
};

// All rows run in one boot, so each request also has to replace the view and the extras left by
// the row before. The extra needs both switches on and a place at the top or bottom edge, so
// Center gets none even with both on.
TEST_F(BannersTest, AdmobCollapsibleExtraFollowsThePositionAndBothSwitches) {
  struct Case {
    AdmobAdPosition position;
    bool remote, caller;
    const char* extra;  // empty: none
  } cases[] = {
      {AdmobAdPosition::Top, true, true, "top"},
      {AdmobAdPosition::TopLeft, true, true, "top"},
      {AdmobAdPosition::TopRight, true, true, "top"},
      {AdmobAdPosition::Bottom, true, true, "bottom"},
      {AdmobAdPosition::BottomLeft, true, true, "bottom"},
      {AdmobAdPosition::BottomRight, true, true, "bottom"},
      {AdmobAdPosition::Center, true, true, ""},
      {AdmobAdPosition::Top, false, true, ""},
      {AdmobAdPosition::Top, true, false, ""},
  };
  startUp("admob");
  for (const Case& c : cases) {
    // Packs the row into one number, with the switches in the two low bits: for a position of
    // value p, both on gives 4p + 3, remote alone 4p + 2 and caller alone 4p + 1.
    SCOPED_TRACE(static_cast<int>(c.position) * 4 + c.remote * 2 + c.caller);
    trovix().isBannerCollapseable = c.remote;
    trovix().ShowBanner("MainMenu", AdmobAdSize::Banner(), c.position, MaxBannerPosition::TopCenter,
                        c.caller, false);
    // Read straight after the call, with no frame between, so the request has to be built inside
    // ShowBanner. The view itself is checked only after the 0.6 s given to the load.
    const auto& extras = AdmobBanners::Instance()->SimpleBannerRequest->extras;
    const auto found = extras.find("collapsible");
    EXPECT_EQ(found == extras.end() ? "" : found->second, c.extra);
    game.playReal(0.6);
    ASSERT_EQ(shown("Banner").size(), 1u) << "one view at a time: each request replaces it";
    EXPECT_EQ(shown("Banner")[0].expanded, *c.extra != '\0');
    EXPECT_EQ(shown("Banner")[0].view.place, placeOf(c.position));
  }
}

// The game always passes adaptive false; only initTrovix's deferred banner asks for adaptive.
TEST_F(BannersTest, AdaptiveOnlyWhenTheRemoteSwitchAndTheCallerBothAllowIt) {
  // Full width needs both switches on either network. The black background goes with a fixed-size
  // banner on MAX; AdMob has none in any row, so `black` is not simply the opposite of
  // `fullWidth`.
  struct Case {
    const char* network;
    bool remote, caller;
    bool fullWidth, black;
  } cases[] = {
      {"max", true, true, true, false},     {"max", true, false, false, true},
      {"max", false, true, false, true},    {"admob", true, true, true, false},
      {"admob", true, false, false, false}, {"admob", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.network) + (c.remote ? " remote" : "") +
                 (c.caller ? " caller" : ""));
    // Each row gets a new run, because the network and the remote switch are both set before the
    // boot.
    auto run =
        openRun(c.network, {{"remote.value.SDKisBannerAdaptive", c.remote ? "true" : "false"}});
    Trovix::Instance()->ShowBanner("MainMenu", AdmobAdSize::Banner(), AdmobAdPosition::Top,
                                   MaxBannerPosition::TopCenter, false, c.caller);
    run->playReal(0.6);
    const auto views = (*run)->system<platform::BannerScreen>().onScreen();
    ASSERT_EQ(views.size(), 1u);
    const auto& view = views[0];
    // The width a full-width banner has to fill. The check below allows one unit less, so a
    // rounded width still counts as full.
    const float safeWidth = platform::SafeArea{}.on(1920, 1080).w;
    EXPECT_EQ(view.rect.w >= safeWidth - 1, c.fullWidth) << view.rect.w;
    if (!c.fullWidth) {
      EXPECT_EQ(view.view.size, (platform::BannerSize{320, 50}));
    }
    EXPECT_EQ(view.view.background.has_value(), c.black);
    // The caption names the network that served the view, which shows that the row really ran on
    // the network it lists.
    engine::GameObject* caption = (*run)->findByPath("BannerAd/Banner/Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getComponent<engine::ui::Text>()->text,
              std::string(c.network) == "max" ? "AppLovin MAX · Banner" : "AdMob · Banner");
  }
}

TEST_F(BannersTest, MaxRefusesTheLargeBannerBeforeTheLayerOpensAndDefersTheStandardOne) {
  ASSERT_TRUE(game->loadSceneNow("Splash"));
  // Long enough for the managers to exist, while the layer has not been opened: initTrovix is
  // first called further down.
  game.playReal(0.2);
  MaxBanners::Instance()->showBigBanner(MaxAdViewPosition::BottomRight);
  MaxBanners::Instance()->ShowBanner(MaxBannerPosition::TopCenter, false);
  EXPECT_TRUE(trovix().bannerCalledBeforeInit);
  // More time alone must not release the deferred banner. Both load counts are still zero after
  // it, so the request waits for initTrovix and not for the network to start.
  game.playReal(2.5);
  auto& max = game->system<platform::MaxSdk>();
  EXPECT_EQ(max.loadCalls(platform::AdFormat::Mrec), 0);
  EXPECT_EQ(max.loadCalls(platform::AdFormat::Banner), 0);
  EXPECT_TRUE(screen().onScreen().empty());
  trovix().initTrovix(AdmobAdPosition::Top, MaxBannerPosition::TopLeft, false);
  EXPECT_FALSE(trovix().bannerCalledBeforeInit);
  // Checked before any time passes, so the deferred banner is asked for inside initTrovix itself.
  // It was requested at TopCenter, but the place given to initTrovix, TopLeft, wins.
  EXPECT_EQ(max.bannerExtras("max-banner").at("adaptive_banner"), "true");
  game.playReal(0.6);
  ASSERT_EQ(shown("Banner").size(), 1u);
  EXPECT_EQ(shown("Banner")[0].view.place, BannerPlace::TopLeft) << "the place initTrovix gave";
  EXPECT_TRUE(shown("MREC").empty());
  // Each later opening stores its positions again, and shows nothing.
  AdmobBanners::Instance()->CurrentSimpleBannerSize = AdmobAdSize::MediumRectangle();
  // The AdMob size was changed just above so that its return to the standard one can be seen. The
  // load count of 1 at the end is the deferred banner's, so this second opening asked for nothing.
  trovix().initTrovix(AdmobAdPosition::Bottom, MaxBannerPosition::TopRight, false);
  EXPECT_EQ(MaxBanners::Instance()->CurrentSimpleBannerPosition, MaxBannerPosition::TopRight);
  EXPECT_EQ(AdmobBanners::Instance()->CurrentSimpleBannerPosition, AdmobAdPosition::Bottom);
  EXPECT_EQ(AdmobBanners::Instance()->CurrentSimpleBannerSize, AdmobAdSize::Banner());
  EXPECT_EQ(max.loadCalls(platform::AdFormat::Banner), 1);
}

// A refresh reports like a first load; a failed one keeps the old ad on screen, and MAX (not
// AdMob) stops believing a banner is shown.
TEST_F(BannersTest, RefreshesReportAgainAndAFailedOneClearsTheFlagOnMaxOnly) {
  struct Case {
    const char* network;
    bool shownAfterFailure;
  } cases[] = {{"max", false}, {"admob", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network);
    // The refresh is set to 10 s so that each wait of 10.6 s below takes in one refresh.
    auto run = openRun(c.network, {{std::string(c.network) + ".banner.refresh", "10"}});
    Trovix& t = *Trovix::Instance();
    showBanner();
    run->playReal(0.6);
    EXPECT_TRUE(t.bannerBeingShown);
    // About 11.2 s have passed after this: the first load and one refresh, with the next due after
    // 20 s. That gives the two impressions expected.
    run->playReal(10.6);
    int impressions = 0;
    for (const auto& e : (*run)->system<platform::AnalyticsService>().events())
      if (e.name == "AdImpression") ++impressions;
    EXPECT_EQ(impressions, 2);
    // Changed only now, so the ad on screen loaded normally and the next refresh is the first
    // request to find no fill. On MAX the flag then says no banner while one view is still up.
    run->set(std::string(c.network) + ".banner.fill", "0");
    run->playReal(10.6);
    EXPECT_EQ(t.bannerBeingShown, c.shownAfterFailure);
    EXPECT_EQ((*run)->system<platform::BannerScreen>().onScreen().size(), 1u);
  }
}

// The page a click opens may stay up longer than the pause itself; back in the game, app-open
// ads stay away for 15 s of game time from the return.
TEST_F(BannersTest, AClickHoldsTheOpenAdPauseUntil15SecondsAfterThePlayerIsBack) {
  for (const char* network : {"max", "admob"}) {
    SCOPED_TRACE(network);
    // The page stays up for 20 s, longer than the 15 s pause, so a pause counted from the click
    // alone would be over before the player returns.
    auto run = openRun(network, {{"ad.clickAway", "20"}});
    Trovix& t = *Trovix::Instance();
    showBanner();
    run->playReal(0.6);
    run->at<engine::ui::Button>("BannerAd/Banner").onClick.invoke();
    EXPECT_FALSE((*run)->hasFocus());
    run->frames(3);
    EXPECT_TRUE(t.isBannerClicked);
    EXPECT_TRUE(t.isOpenAdsPaused());
    // Stops just short of the 20 s the page lasts; the 0.6 s that follows carries the run past it
    // and brings the focus back.
    run->play(19.5);
    EXPECT_FALSE((*run)->hasFocus());
    run->play(0.6);
    ASSERT_TRUE((*run)->hasFocus());
    EXPECT_TRUE(t.isOpenAdsPaused()) << "the click's own 15 s ran out while the page was up";
    // The player came back about 0.1 s ago, so 14.8 s more is still inside the 15 s and the extra
    // 0.4 s goes past it.
    run->play(14.8);
    EXPECT_TRUE(t.isOpenAdsPaused());
    run->play(0.4);
    EXPECT_FALSE(t.isOpenAdsPaused());
  }
}

TEST_F(BannersTest, TheLayoutKeepsItsControlsClearOfWhatIsOnScreen) {
  startUp("max");
  trovix().DoubleBannerAds = true;
  // Both places are taken before any banner is up. They serve twice: to show that the banners
  // would have covered the controls, and to check that the controls return exactly there.
  const engine::ui::Rect top = engine::ui::screenRect(game.object("Canvas/Top"));
  const engine::ui::Rect restart = engine::ui::screenRect(game.object("Canvas/Panel/Restart"));
  showBanner();
  trovix().showBigBanner("Gameplay", AdmobAdPosition::BottomRight, MaxAdViewPosition::BottomRight);
  game.playReal(0.6);
  ASSERT_EQ(shown("Banner").size(), 1u);
  ASSERT_EQ(shown("MREC").size(), 1u);
  const engine::ui::Rect banner = shown("Banner")[0].rect, large = shown("MREC")[0].rect;
  // Two rectangles are apart when one ends before the other begins on either axis. Touching counts
  // as apart: a 300 wide rectangle at x 0 and another starting at x 300 pass.
  auto apart = [](const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
  };
  // Without an overlap at the old places, the checks below would pass even if the layout never
  // moved.
  ASSERT_FALSE(apart(top, banner));
  ASSERT_FALSE(apart(restart, large));
  const engine::ui::Rect topNow = engine::ui::screenRect(game.object("Canvas/Top"));
  const engine::ui::Rect restartNow = engine::ui::screenRect(game.object("Canvas/Panel/Restart"));
  EXPECT_TRUE(apart(topNow, banner));
  // The banner is at the top and y grows downwards, so a larger y means the button moved down, out
  // from under it.
  EXPECT_GT(topNow.y, top.y);
  EXPECT_TRUE(apart(restartNow, large));
  EXPECT_TRUE(apart(engine::ui::screenRect(game.object("Canvas/Panel")), large));
  // A tap where the button is drawn now reaches it.
  EXPECT_TRUE(
      engine::ui::containsScreenPoint(game.object("Canvas/Panel/Restart"), restartNow.center()));
  trovix().hideBanner();
  trovix().hideBigBanner();
  game.frames(2);
  // Compared for equality with no slack, so showing and hiding a banner must leave no offset
  // behind that could add up over many shows.
  EXPECT_EQ(engine::ui::screenRect(game.object("Canvas/Top")), top);
  EXPECT_EQ(engine::ui::screenRect(game.object("Canvas/Panel/Restart")), restart);
  EXPECT_EQ(events("AdImpression", "MedRect"), 1);
}

}  // namespace
}  // namespace ads
