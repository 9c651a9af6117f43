#pragma once
// Text measured as the renderer lays it out, without a window: the same DejaVu Sans files read
// through FreeType at whole pixel sizes with light hinting, advances rounded up to whole pixels,
// the font's own kerning pairs and line spacing. The headless build measures exactly as the
// desktop one does (tests/render holds the two side by side).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/ui/text_layout.h"

namespace app {

class FontMetrics {
 public:
  FontMetrics();
  ~FontMetrics();
  FontMetrics(const FontMetrics&) = delete;
  FontMetrics& operator=(const FontMetrics&) = delete;

  // Opens DejaVuSans.ttf and DejaVuSans-Bold.ttf of `fontFolder` (the regular face stands in
  // for a missing bold one, as in the renderer); false with `error` when that cannot be done.
  bool open(const std::string& fontFolder, std::string& error);

  // Pixels the pen moves for `c` after `previous` (0 at a line start), kerning included.
  int advance(bool bold, int pixelSize, char32_t previous, char32_t c);
  int lineSkip(bool bold, int pixelSize);
  // `text` laid out in a box `boxWidth` pixels wide, as the renderer does.
  engine::ui::TextBlock layOut(std::string_view text, bool bold, int pixelSize, int boxWidth);

 private:
  struct Face;
  Face* face(bool bold, int pixelSize);

  void* library_ = nullptr;  // FT_Library
  std::string regularPath_, boldPath_;
  std::map<std::pair<bool, int>, std::unique_ptr<Face>> faces_;
};

}  // namespace app
