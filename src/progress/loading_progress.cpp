/*
 * Counts frame time since activation and shows it as a share of `seconds`, starting from zero each
 * time the overlay is activated.
 */
#include "progress/loading_progress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/ui/graphic.h"

namespace progress {

void LoadingProgress::onActive() {
  elapsed_ = 0;
  show(0);
}

void LoadingProgress::onFrame() {
  elapsed_ += realTime ? engine().time().unscaledDeltaTime : engine().time().deltaTime;
  // After 1 of 4 seconds the label reads 25%; a wait of zero or less shows as full.
  show(seconds > 0 ? elapsed_ / seconds : 1.0f);
}

void LoadingProgress::show(float share) {
  share = std::clamp(share, 0.0f, 1.0f);
  if (bar) bar->setFillAmount(share);
  // Rounding down keeps 100% back until the bar is full.
  if (percent) percent->setText(std::to_string(static_cast<int>(std::floor(share * 100.0f))) + "%");
}

}  // namespace progress
