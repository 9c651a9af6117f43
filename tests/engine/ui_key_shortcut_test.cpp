// Keys that work controls: Esc and gamepad B on back and close buttons, gamepad Start on pause.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/ui/key_shortcut.h"
#include "ui_test_support.h"

namespace engine::testing {
namespace {

using ui::Button;
using ui::KeyShortcut;
using ui::ShortcutAction;

// Adds key presses and shortcut buttons to the shared UI fixture. The canvas is made in a member
// initialiser, which works because the Ui base is fully constructed before it.
struct Keys : Ui {
  GameObject* canvasObject = canvas("Canvas", 0);

  // Adds one KeyShortcut per action, so a button can answer several actions. The counter is held
  // by reference and must outlive the button's last click.
  Button* control(GameObject& parent, const char* name, Vec2 center, int& clicks,
                  std::initializer_list<ShortcutAction> actions) {
    Button* made = button(parent, name, center, {200, 100}, clicks);
    for (ShortcutAction action : actions)
      made->gameObject().addComponent<KeyShortcut>()->action = action;
    return made;
  }
  // Down for one frame, up for the next, as a quick key press.
  void tap(const std::string& key) {
    // The release gets a frame of its own, so a following tap of the same key starts as a new
    // press and not as one still held.
    t->input().keyEvent(key, true);
    t.frame();
    t->input().keyEvent(key, false);
    t.frame();
  }
};

// A key and the clicks it should cause on the Back and Pause buttons, which are both on screen in
// each case.
struct KeyCase {
  const char* key;
  int backClicks;
  int pauseClicks;
};
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.key; }

class KeyShortcutKeys : public ::testing::TestWithParam<KeyCase> {};

// Both counters are checked for each key, so a key that worked its own control and the other one
// too would fail.
TEST_P(KeyShortcutKeys, EachKeyClicksTheControlOfItsAction) {
  const KeyCase& c = GetParam();
  Keys ui;
  int back = 0, pause = 0;
  ui.control(*ui.canvasObject, "Back", {200, 100}, back, {ShortcutAction::Back});
  ui.control(*ui.canvasObject, "Pause", {1700, 100}, pause, {ShortcutAction::Pause});
  ui.tap(c.key);
  EXPECT_EQ(back, c.backClicks);
  EXPECT_EQ(pause, c.pauseClicks);
}

// No name generator here: test names may not contain spaces, as "Gamepad B" does, so googletest
// numbers the cases and PrintTo shows the key.
INSTANTIATE_TEST_SUITE_P(Ui, KeyShortcutKeys,
                         ::testing::Values(KeyCase{"Escape", 1, 0}, KeyCase{"Gamepad B", 1, 0},
                                           KeyCase{"Gamepad Start", 0, 1}, KeyCase{"Space", 0, 0},
                                           KeyCase{"Q", 0, 0}));

// The click comes on the frame the key goes down, and the action counts again only after its keys
// have been let go. Two keys share the Back action, so the state is tested per action and not just
// per key.
TEST(KeyShortcut, ClicksThroughTheTapPathOncePerPress) {
  Keys ui;
  int clicks = 0;
  Button* back = ui.control(*ui.canvasObject, "Back", {200, 100}, clicks, {ShortcutAction::Back});
  ui.t->input().keyEvent("Escape", true);
  ui.t.frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(back->isPressed());  // pressed and released, as a tap leaves it
  ui.t.frames(30);                  // held: no repeat
  EXPECT_EQ(clicks, 1);
  ui.t->input().keyEvent("Gamepad B", true);  // a second key for the same action, still held
  ui.t.frame();
  EXPECT_EQ(clicks, 1);
  // Both keys must be up before the action is ready again; this frame clears them ahead of the
  // next tap.
  ui.t->input().keyEvent("Escape", false);
  ui.t->input().keyEvent("Gamepad B", false);
  ui.t.frame();
  // "Esc" is accepted as another spelling of "Escape".
  ui.tap("Esc");
  EXPECT_EQ(clicks, 2);
  // Down and up between two frames still counts.
  ui.t->input().keyEvent("Escape", true);
  ui.t->input().keyEvent("Escape", false);
  ui.t.frame();
  EXPECT_EQ(clicks, 3);
}

// What keeps a back button at {200, 100} from answering Esc, and what does not.
struct BlockCase {
  // A change made to the screen before Escape is pressed, and the clicks expected. setUp is a
  // plain function pointer, so its lambdas cannot capture and receive what they need as arguments.
  const char* name;
  void (*setUp)(Keys& ui, Button& back);
  int clicks;
};
void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }

class KeyShortcutBlocked : public ::testing::TestWithParam<BlockCase> {};

// The shortcut must not reach further than a finger could: a button that is hidden, locked or
// covered ignores its key as it would a tap.
TEST_P(KeyShortcutBlocked, OnlyAControlATapWouldReachAnswers) {
  const BlockCase& c = GetParam();
  Keys ui;
  int clicks = 0;
  Button* back = ui.control(*ui.canvasObject, "Back", {200, 100}, clicks, {ShortcutAction::Back});
  // Runs after Back exists, so a panel added to the same canvas is a later sibling and is drawn
  // over it.
  c.setUp(ui, *back);
  ui.tap("Escape");
  EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, KeyShortcutBlocked,
    ::testing::Values(
        BlockCase{"Shown", [](Keys&, Button&) {}, 1},
        BlockCase{"Inactive", [](Keys&, Button& b) { b.gameObject().setActive(false); }, 0},
        BlockCase{"NotInteractable", [](Keys&, Button& b) { b.interactable = false; }, 0},
        BlockCase{
            "ShortcutDisabled",
            [](Keys&, Button& b) { b.gameObject().getComponent<KeyShortcut>()->setEnabled(false); },
            0},
        BlockCase{"LockedGroup",
                  [](Keys&, Button& b) {
                    // The group sits on the button's own object, so a group there counts just as
                    // one on a parent would.
                    b.gameObject().addComponent<ui::CanvasGroup>()->interactable = false;
                  },
                  0},
        BlockCase{
            "FadedOut",
            [](Keys&, Button& b) { b.gameObject().addComponent<ui::CanvasGroup>()->alpha = 0; }, 0},
        BlockCase{"PanelOnTop",
                  [](Keys& ui, Button&) {
                    ui.image(*ui.canvasObject, "Panel", {960, 540}, {1920, 1080});
                  },
                  0},
        BlockCase{"PanelOnAHigherCanvas",
                  [](Keys& ui, Button&) {
                    GameObject* top = ui.canvas("Top", 10);
                    // Just 50 x 50 on a 200 x 100 button, but it covers the centre, and that is
                    // enough to block the key.
                    ui.image(*top, "Panel", {200, 100}, {50, 50});
                  },
                  0},
        BlockCase{
            "PanelThatLetsThePointerThrough",
            [](Keys& ui, Button&) {
              GameObject* panel = ui.image(*ui.canvasObject, "Decor", {960, 540}, {1920, 1080});
              // Drawn over the whole screen but not hit by the pointer, so the button below still
              // answers.
              panel->getComponent<ui::Image>()->raycastTarget = false;
            },
            1},
        BlockCase{"CoveredBesideItsCentre",
                  [](Keys& ui, Button&) {
                    // Badge spans x 270..310 and overlaps the button's right edge at 300. The
                    // centre at 200, 100 stays free, and the centre is what decides.
                    ui.image(*ui.canvasObject, "Badge", {290, 100}, {40, 40});
                  },
                  1},
        BlockCase{"OffScreen",
                  [](Keys&, Button& b) {
                    b.gameObject().getComponent<ui::RectTransform>()->anchoredPosition.x = -400;
                  },
                  0}));

// Several controls may answer Back at once and exactly one of them should. They do not overlap
// here, so the choice rests on draw order alone and not on one covering another.
TEST(KeyShortcut, TheControlDrawnOnTopWins) {
  Keys ui;
  int back = 0, close = 0, later = 0;
  // A popup on a canvas above, not covering the back button; the screen's canvas becomes
  // active later, which alone would stack it on top.
  GameObject* popupCanvas = ui.canvas("PopupCanvas", 5);
  Button* closeButton =
      ui.control(*popupCanvas, "Close", {960, 540}, close, {ShortcutAction::Back});
  // Closing the popup from its own click means the second Escape has to look again for the topmost
  // control instead of remembering the first.
  closeButton->onClick.addListener([closeButton] { closeButton->gameObject().setActive(false); });
  GameObject* screen = ui.canvas("Screen", 0);
  ui.control(*screen, "Back", {200, 100}, back, {ShortcutAction::Back});
  ui.tap("Escape");
  EXPECT_EQ(close, 1);
  EXPECT_EQ(back, 0);
  ui.tap("Escape");  // the popup is gone: now the screen's own back button
  EXPECT_EQ(close, 1);
  EXPECT_EQ(back, 1);
  // On one canvas, the later sibling draws on top.
  ui.control(*screen, "Later", {1700, 900}, later, {ShortcutAction::Back});
  ui.tap("Escape");
  EXPECT_EQ(later, 1);
  EXPECT_EQ(back, 1);
}

// The same keys open and close the pause panel with no extra state: Pause and Resume both answer
// both actions, and the panel, a later sibling that fills the screen, covers Pause while it is
// shown.
TEST(KeyShortcut, EscPausesAndResumesThroughTheirButtons) {
  Keys ui;
  int pauses = 0, resumes = 0;
  Button* pause = ui.control(*ui.canvasObject, "Pause", {1800, 80}, pauses,
                             {ShortcutAction::Back, ShortcutAction::Pause});
  GameObject* panel = ui.image(*ui.canvasObject, "PausePanel", {960, 540}, {1920, 1080});
  Button* resume = ui.control(*panel, "Resume", {960, 540}, resumes,
                              {ShortcutAction::Back, ShortcutAction::Pause});
  // Hidden at the start, which leaves Pause as the control the first key press can reach.
  panel->setActive(false);
  pause->onClick.addListener([panel] { panel->setActive(true); });
  resume->onClick.addListener([panel] { panel->setActive(false); });

  // Each key makes one full round, opening and then closing, and leaves the panel hidden for the
  // next key. Two rounds give two clicks on each button.
  for (const char* key : {"Escape", "Gamepad Start"}) {
    ui.tap(key);
    EXPECT_TRUE(panel->activeSelf()) << key;
    ui.tap(key);
    EXPECT_FALSE(panel->activeSelf()) << key;
  }
  EXPECT_EQ(pauses, 2);
  EXPECT_EQ(resumes, 2);
  // Both keys in one frame: back pauses, then pause finds the resume button on top.
  ui.t->input().keyEvent("Escape", true);
  ui.t->input().keyEvent("Gamepad Start", true);
  ui.t.frame();
  EXPECT_EQ(pauses, 3);
  EXPECT_EQ(resumes, 3);
}

// Checks both ends of reading an action by name: a known one must load and work, and a misspelt
// one must be found by validation before the scene is ever run.
TEST(KeyShortcut, SceneDataNamesItsActionAndABadOneIsReported) {
  TempScenes scenes;
  // A list of components without its surrounding brackets, pasted into both scenes so that they
  // differ in the shortcut's action and the object's name.
  const char* button = R"({"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
      "anchoredPosition": [200, -100], "sizeDelta": [200, 100]}, {"type": "Image"},
      {"type": "Button"})";
  scenes.write("Menu", std::string(R"({"objects": [{"name": "Canvas", "components":
      [{"type": "Canvas"}], "children": [{"name": "Pause", "components": [)") +
                           button + R"(, {"type": "KeyShortcut", "action": "pause"}]}]}]})");
  scenes.write("Bad", std::string(R"({"objects": [{"name": "Canvas", "components":
      [{"type": "Canvas"}], "children": [{"name": "Back", "components": [)") +
                          button + R"(, {"type": "KeyShortcut", "action": "bak"}]}]}]})");
  TestEngine t(scenes.folder);
  EXPECT_TRUE(t->validateScene("Menu").empty());
  const auto faults = t->validateScene("Bad");
  // Exactly one fault, which also shows that the rest of the shared data is accepted. Asserted
  // because faults[0] is read next.
  ASSERT_EQ(faults.size(), 1u);
  // The message must lead straight to the mistake: object path, component and field, the accepted
  // names and the text that was found.
  EXPECT_NE(faults[0].find("Canvas/Back: KeyShortcut.action: expected one of ShortcutAction "
                           "(back, pause), got \"bak\""),
            std::string::npos)
      << faults[0];

  ASSERT_TRUE(t->loadSceneNow("Menu"));
  int clicks = 0;
  t->findByPath("Canvas/Pause")->getComponent<Button>()->onClick.addListener([&] { ++clicks; });
  // Start belongs to Pause and not to Back, so a click here shows that "pause" was read from the
  // data and did not just fall back to the other action.
  t->input().keyEvent("Gamepad Start", true);
  t.frame();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::testing
