// The layout check measures text through FreeType so it runs without SDL; it must measure what
// the renderer (SDL_ttf) lays out, glyph by glyph, at every size the UI uses.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

#include "app/font_metrics.h"
#include "engine/ui/font_files.h"

namespace {

struct TtfSession {
  TtfSession() { ok = TTF_Init() == 0; }
  ~TtfSession() {
    if (ok) TTF_Quit();
  }
  bool ok = false;
};

TEST(TextMetrics, FreeTypeMeasuresWhatTheRendererLaysOut) {
  TtfSession ttf;
  ASSERT_TRUE(ttf.ok) << TTF_GetError();
  app::FontMetrics metrics;
  std::string error;
  ASSERT_TRUE(metrics.open(engine::ui::kFontFolder, error)) << error;
  engine::ui::FontFiles files;
  ASSERT_TRUE(engine::ui::findFontFiles(engine::ui::kFontFolder, files, error)) << error;
  // Every character the scenes use, and pairs the font kerns.
  std::u32string characters;
  for (char32_t c = 32; c < 127; ++c) characters.push_back(c);
  characters += U"×éü—…✓";
  int compared = 0;
  for (const bool bold : {false, true}) {
    const std::string& file = bold ? files.bold : files.regular;
    for (const int size : {10, 13, 17, 24, 27, 31, 36, 40, 47, 53, 64, 72, 96, 144, 200}) {
      TTF_Font* font = TTF_OpenFont(file.c_str(), size);
      ASSERT_NE(font, nullptr) << TTF_GetError();
      TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
      ASSERT_EQ(metrics.lineSkip(bold, size), TTF_FontLineSkip(font)) << size;
      for (const char32_t previous : std::u32string(U"\0AVTLWfy", 8)) {
        for (const char32_t c : characters) {
          int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
          TTF_GlyphMetrics32(font, c, &minX, &maxX, &minY, &maxY, &advance);
          if (previous != 0) advance += TTF_GetFontKerningSizeGlyphs32(font, previous, c);
          ASSERT_EQ(metrics.advance(bold, size, previous, c), advance)
              << "size " << size << (bold ? " bold" : "") << " U+" << std::hex
              << static_cast<unsigned>(c) << " after U+" << static_cast<unsigned>(previous);
          ++compared;
        }
      }
      TTF_CloseFont(font);
    }
  }
  EXPECT_GT(compared, 20000);
}

}  // namespace
