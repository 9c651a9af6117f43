// Two games in one process: each engine keeps its own scene singletons, mode statics and settings.
#include <gtest/gtest.h>

#include "../support/game_engine.h"
#include "puzzle/input/ui_touch_handler.h"
#include "puzzle/settings/prefs_settings.h"
#include "story/ui_manager.h"

namespace app {
namespace {

using puzzle::PrefsSettings;
using puzzle::UITouchHandler;

// What the game's statics answer while its engine runs a frame.
class StaticsProbe : public engine::Component {
 public:
  // Stays null until a frame has run, so a probe that was never reached cannot pass for a match.
  Mowl::UI_Manager* manager = nullptr;
  bool touchEnabled = false;
  void onFrame() override {
    manager = Mowl::UI_Manager::Instance();
    touchEnabled = UITouchHandler::state().Enabled;
  }
};

TEST(GameState, TwoEnginesNeverSeeEachOthersSingletonsOrStatics) {
  testsupport::GameEngine a;
  Mowl::UI_Manager* first = Mowl::UI_Manager::Instance();
  ASSERT_NE(first, nullptr);
  // Set before the second engine exists: finding it false there shows that flags are not
  // inherited.
  UITouchHandler::state().Enabled = true;
  auto* probe = a->createObject("Probe")->addComponent<StaticsProbe>();
  {
    // The inner scope ends this engine before `a`, which lets the last checks see the statics fall
    // back to the older one.
    testsupport::GameEngine b;
    Mowl::UI_Manager* second = Mowl::UI_Manager::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "the newer engine makes its own";
    EXPECT_EQ(&second->engine(), &*b);
    EXPECT_FALSE(UITouchHandler::state().Enabled) << "the newer engine starts from its own flags";

    // Outside a frame the statics answer for the newer engine; while `a` runs its frame they must
    // switch to `a`. The probe records that from within.
    a.frame();
    EXPECT_EQ(probe->manager, first) << "the older engine's frame reaches its own singleton";
    EXPECT_TRUE(probe->touchEnabled);
  }
  EXPECT_EQ(Mowl::UI_Manager::Instance(), first) << "once the newer one is gone";
  EXPECT_TRUE(UITouchHandler::state().Enabled);
}

TEST(GameState, SettingsWriteToTheirOwnEnginesStore) {
  testsupport::GameEngine a;
  PrefsSettings::Init(*a);
  {
    testsupport::GameEngine b;
    PrefsSettings::Init(*b);
    // No engine is passed, so the call must find the store of the newest engine by itself.
    PrefsSettings::SetInt(PrefsSettings::Key::CoinsCountID, 9);
    EXPECT_EQ(b.store().GetInt("settings_CoinsCountID"), 9);
    EXPECT_FALSE(a.store().HasKey("settings_CoinsCountID"));
  }
  // Reads 0, not 9: the value set under `b` reached neither the store nor the cache of `a`.
  EXPECT_EQ(PrefsSettings::GetInt(PrefsSettings::Key::CoinsCountID), 0) << "a's own cache";
  PrefsSettings::SetInt(PrefsSettings::Key::CoinsCountID, 3);
  EXPECT_EQ(a.store().GetInt("settings_CoinsCountID"), 3)
      << "a still writes through after b has gone";
}

}  // namespace
}  // namespace app
