/*
 * Plays one full-screen ad at a time by the engine's real-time clock. present stores the ad, sets
 * its end, builds the overlay and takes focus; close, reached from the overlay's button or from
 * beginFrame when time is up, undoes this and reports the result. The timing does not depend on
 * the overlay, which may be missing.
 */
#include "platform/full_screen_ad.h"

#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "platform/platform_settings.h"

namespace platform {

FullScreenAdScreen::FullScreenAdScreen(engine::Engine& engine)
    : engine_(engine), settings_(engine.system<PlatformSettings>()) {}

FullScreenAdScreen::~FullScreenAdScreen() = default;

std::string FullScreenAdScreen::caption() const {
  if (!showing_) return "";
  return shown_.network + " \xc2\xb7 " + shown_.format + " \xc2\xb7 " + shown_.placement;
}

bool FullScreenAdScreen::present(Presentation presentation) {
  if (showing_) return false;
  shown_ = std::move(presentation);
  showing_ = true;
  completes_ = !shown_.closesEarly;
  const double duration = settings_.getNumber("ad.duration");
  // With a duration of 30 begun at 100 s, a full ad ends at 130 and one closed early at 115.
  closesAt_ = engine_.clock().realSeconds() + (shown_.closesEarly ? duration / 2 : duration);
  // Comes after shown_ and showing_ are set, since build writes caption() into the overlay and
  // that is empty while nothing shows.
  build();
  engine::debugLog("Full-screen ad on screen: " + caption());
  engine_.setFocus(false);
  return true;
}

// The overlay comes from scene data; scenes without its template still play the ad, unseen.
void FullScreenAdScreen::build() {
  if (!engine_.findTemplate("FullScreenAd")) return;
  engine::GameObject* overlay = engine_.instantiate("FullScreenAd");
  if (!overlay) return;
  engine_.dontDestroyOnLoad(overlay);
  overlay_ = overlay;
  if (auto* label = overlay->findChild("Panel/Caption"))
    if (auto* text = label->getComponent<engine::ui::Text>()) text->text = caption();
  if (auto* closeControl = overlay->findChild("Panel/Close"))
    if (auto* button = closeControl->getComponent<engine::ui::Button>())
      closeListener_ = button->onClick.addListener([this] { close(); });
  if (auto* body = overlay->findChild("Panel/Body"))
    if (auto* button = body->getComponent<engine::ui::Button>())
      clickListener_ = button->onClick.addListener([this] {
        if (showing_ && shown_.clicked) shown_.clicked();
      });
}

void FullScreenAdScreen::close() {
  if (!showing_) return;
  // Both are needed: a tap on the close control before the end fails due(), and an ad marked
  // closesEarly fails completes_ even when its time has come.
  const bool completed = completes_ && due();
  showing_ = false;
  if (engine::GameObject* overlay = overlay_.get()) engine_.destroy(overlay);
  overlay_ = nullptr;
  // Moved to a local and cleared first, so the closed callback, run last, finds the screen free
  // and may present the next ad.
  Presentation shown = std::move(shown_);
  shown_ = {};
  engine::debugLog(std::string("Full-screen ad closed") + (completed ? "." : " before its end."));
  engine_.setFocus(true);
  if (shown.closed) shown.closed(completed);
}

// Due once its time has come, give or take the rounding of a clock summed frame by frame.
bool FullScreenAdScreen::due() const { return engine_.clock().realSeconds() + 1e-6 >= closesAt_; }

void FullScreenAdScreen::beginFrame() {
  if (showing_ && due()) close();
}

}  // namespace platform
