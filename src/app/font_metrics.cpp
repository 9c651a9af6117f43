/*
 * Measures text with FreeType. open() finds the font files and starts the library, face() opens
 * and caches a face for each weight and pixel size, and advance() and lineSkip() read from that
 * face; layOut() hands both to the engine's line layout. While no library or face is available,
 * both measures are 0.
 */
#include "app/font_metrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <unordered_map>

#include "engine/ui/font_files.h"

namespace app {

namespace {
// Whole pixels up from 26.6 fixed point.
int ceilPixels(FT_Pos value) { return static_cast<int>(((value + 63) & -64) / 64); }
}  // namespace

struct FontMetrics::Face {
  FT_Face face = nullptr;
  int lineSkip = 0;
  // Whole-pixel advances by character, without kerning, which depends on the character before.
  std::unordered_map<char32_t, int> advances;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

FontMetrics::FontMetrics() = default;

FontMetrics::~FontMetrics() {
  // Faces go first: FT_Done_FreeType frees the faces still open in its library, and ~Face would
  // then release them again.
  faces_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool FontMetrics::open(const std::string& fontFolder, std::string& error) {
  engine::ui::FontFiles files;
  if (!engine::ui::findFontFiles(fontFolder, files, error)) return false;
  regularPath_ = files.regular;
  boldPath_ = files.bold;
  FT_Library library = nullptr;
  // A second open() keeps the library already running, and the local pointer stays null.
  if (!library_ && FT_Init_FreeType(&library) != 0) {
    error = "FreeType cannot start";
    return false;
  }
  if (library) library_ = library;
  // A trial size proves the regular file readable now; the bold one is first read when asked for.
  if (!face(false, 12)) {
    error = "FreeType cannot read " + regularPath_;
    return false;
  }
  return true;
}

FontMetrics::Face* FontMetrics::face(bool bold, int pixelSize) {
  if (!library_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto& slot = faces_[{bold, pixelSize}];
  // A slot without a face records an earlier failure, so the file is not tried again for that
  // size.
  if (slot) return slot->face ? slot.get() : nullptr;
  slot = std::make_unique<Face>();
  const std::string& path = bold ? boldPath_ : regularPath_;
  if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &slot->face) != 0) {
    slot->face = nullptr;
    return nullptr;
  }
  // As the renderer opens a font of `pixelSize` points: 72 dpi, so points are pixels.
  if (FT_Set_Char_Size(slot->face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0) != 0) {
    FT_Done_Face(slot->face);
    slot->face = nullptr;
    return nullptr;
  }
  // The scaled height is in 1/64 pixel and rounds up: 900 (14.06 pixels) becomes 15.
  slot->lineSkip = ceilPixels(FT_MulFix(slot->face->height, slot->face->size->metrics.y_scale));
  return slot.get();
}

int FontMetrics::advance(bool bold, int pixelSize, char32_t previous, char32_t c) {
  Face* f = face(bold, pixelSize);
  if (!f) return 0;
  const FT_UInt glyph = FT_Get_Char_Index(f->face, c);
  auto known = f->advances.find(c);
  int pixels = 0;
  if (known != f->advances.end()) {
    pixels = known->second;
  } else {
    if (FT_Load_Glyph(f->face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0)
      pixels = ceilPixels(f->face->glyph->metrics.horiAdvance);
    // A glyph that fails to load is remembered as 0 wide.
    f->advances.emplace(c, pixels);
  }
  if (previous != 0 && FT_HAS_KERNING(f->face)) {
    FT_Vector delta{};
    // This mode gives kerning in 1/64 pixel, fitted to whole pixels: -128 takes 2 pixels off.
    if (FT_Get_Kerning(f->face, FT_Get_Char_Index(f->face, previous), glyph, FT_KERNING_DEFAULT,
                       &delta) == 0)
      pixels += static_cast<int>(delta.x >> 6);
  }
  return pixels;
}

int FontMetrics::lineSkip(bool bold, int pixelSize) {
  Face* f = face(bold, pixelSize);
  return f ? f->lineSkip : 0;
}

engine::ui::TextBlock FontMetrics::layOut(std::string_view text, bool bold, int pixelSize,
                                          int boxWidth) {
  return engine::ui::layOutText(
      text, boxWidth, lineSkip(bold, pixelSize),
      [&](char32_t previous, char32_t c) { return advance(bold, pixelSize, previous, c); });
}

}  // namespace app
