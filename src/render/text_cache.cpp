/*
 * Turns strings into white OpenGL textures and keeps them for reuse until they go unasked for long
 * enough. A request first looks in the map of finished entries; on a miss it lays the text out at
 * falling font sizes until it fits the box, draws that size line by line onto one surface and
 * uploads it. Fonts are opened on first need and stay open until destruction. start() has to
 * succeed before get() returns anything, endFrame() moves the clock that ages entries, and the
 * drawing, ageing and destruction need the GL context current.
 */
#include "render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/ui/font_files.h"
#include "engine/ui/text_layout.h"

namespace render {

namespace {
// The floor for shrinking only: a request for 8 pixels skips the shrink loop and is drawn at 8.
constexpr int minimumPixels = 10;
// Counted in endFrame() calls since the last get() of an entry, not in seconds.
constexpr int64_t keepFrames = 120;
}  // namespace

// The fonts have to be closed before TTF_Quit, which shuts down the library they belong to.
TextCache::~TextCache() {
  for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.texture.texture);
  for (auto& [key, f] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(f));
  if (started_) TTF_Quit();
}

// Finds the two font paths and starts SDL_ttf; font() opens the files later, one per weight and
// size. started_ is set last, so the destructor calls TTF_Quit only after a successful TTF_Init.
bool TextCache::start(const std::string& fontFolder, std::string& error) {
  engine::ui::FontFiles files;
  if (!engine::ui::findFontFiles(fontFolder, files, error)) return false;
  regularPath_ = files.regular;
  boldPath_ = files.bold;
  if (TTF_Init() != 0) {
    error = std::string("SDL_ttf: ") + TTF_GetError();
    return false;
  }
  started_ = true;
  return true;
}

void* TextCache::font(bool bold, int pixelSize) {
  auto key = std::make_pair(bold, pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* opened = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
  if (opened) TTF_SetFontHinting(opened, TTF_HINTING_LIGHT);
  // A failed open is stored as null too, so the same weight and size is not tried on disk again.
  fonts_[key] = opened;
  return opened;
}

namespace {

using engine::ui::TextBlock;
using engine::ui::TextLine;

// Wraps the text using the font's own advances. The callback returns how far c moves the pen,
// including the kerning against the character before it; a previous of 0 means there is none, and
// a glyph without metrics takes no width.
TextBlock layOut(TTF_Font* font, const std::string& text, int boxWidth) {
  const bool kerning = TTF_GetFontKerning(font) != 0;
  return engine::ui::layOutText(
      text, boxWidth, TTF_FontLineSkip(font), [&](char32_t previous, char32_t c) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, c, &minX, &maxX, &minY, &maxY, &advance) != 0) advance = 0;
        if (kerning && previous != 0) advance += TTF_GetFontKerningSizeGlyphs32(font, previous, c);
        return advance;
      });
}

}  // namespace

bool TextCache::render(const std::string& text, int pixelSize, bool bold, int boxWidth,
                       TextAlign align, TextTexture& out) {
  auto* f = static_cast<TTF_Font*>(font(bold, pixelSize));
  if (!f) return false;
  const TextBlock layout = layOut(f, text, boxWidth);
  const int lineSkip = std::max(1, TTF_FontLineSkip(f));
  // Each line drawn on its own (one pass over the text), then copied into place. The drawn width
  // can pass the advances by a glyph's overhang, so the page takes the widest drawn line.
  const SDL_Color white{255, 255, 255, 255};
  std::vector<SDL_Surface*> drawn;
  int width = 1;
  for (const TextLine& line : layout.lines) {
    const std::string part = text.substr(line.begin, line.end - line.begin);
    SDL_Surface* surface = part.empty() ? nullptr : TTF_RenderUTF8_Blended(f, part.c_str(), white);
    // The cap bounds the texture width; a line drawn wider than it loses its right end in the
    // copy.
    if (surface) width = std::max(width, std::min(surface->w, engine::ui::kMaxTextPixels));
    drawn.push_back(surface);
  }
  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, width, std::max(1, layout.height), 32,
                                                     SDL_PIXELFORMAT_ABGR8888);
  // Clear pixels are white, not black, so linear filtering at glyph edges blends only alpha and
  // leaves no dark fringe.
  if (page) SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 255, 255, 255, 0));
  int y = 0;
  // Runs even when the page could not be made, because each drawn surface still has to be freed.
  // Empty lines have a null surface but move y down all the same.
  for (SDL_Surface* surface : drawn) {
    if (surface && page) {
      SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);  // copy the coverage as it is
      const int x = align == TextAlign::Left    ? 0
                    : align == TextAlign::Right ? width - surface->w
                                                : (width - surface->w) / 2;
      SDL_Rect place{std::max(0, x), y, surface->w, surface->h};
      SDL_BlitSurface(surface, nullptr, page, &place);
    }
    if (surface) SDL_FreeSurface(surface);
    y += lineSkip;
  }
  if (!page) return false;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // GL counts the row length in pixels and SDL's pitch is in bytes, 4 to a pixel. The setting is
  // context-wide, so it goes back to 0 after the upload.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, page->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page->w, page->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               page->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  out.texture = texture;
  out.width = page->w;
  out.height = page->h;
  out.pixelSize = pixelSize;
  SDL_FreeSurface(page);
  return true;
}

// The pointer refers into the map, whose nodes do not move, so it holds until endFrame() drops the
// entry or the cache is destroyed.
const TextTexture* TextCache::get(const std::string& text, int pixelSize, bool bold, int boxWidth,
                                  int boxHeight, TextAlign align) {
  if (!started_ || text.empty() || pixelSize <= 0) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  // The key holds the size asked for, not the size that fitted, so a hit skips the whole shrink
  // search.
  const Key key{text, pixelSize, bold, boxWidth, boxHeight, static_cast<int>(align)};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.texture;
  }
  // Shrink in steps until the laid-out text fits the box, then draw it once.
  int size = pixelSize;
  while (size > minimumPixels) {
    auto* f = static_cast<TTF_Font*>(font(bold, size));
    if (!f) break;
    if (engine::ui::fitsBox(layOut(f, text, boxWidth), boxWidth, boxHeight)) break;
    // Asking for 40 tries 40, 35, 30, 26, 22, 19, 16, 14 and 12, then settles on 10 without
    // checking that it fits.
    size = std::max(minimumPixels, size * 88 / 100);
  }
  TextTexture made;
  if (!render(text, size, bold, boxWidth, align, made)) return nullptr;
  // The entry is added only after drawing succeeded, so a failed text is tried again on the next
  // call.
  Entry& entry = entries_[key];
  entry.texture = made;
  entry.lastUsed = frame_;
  return &entry.texture;
}

void TextCache::endFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // An entry last used in frame 5 is dropped when the counter reaches 126.
    if (frame_ - it->second.lastUsed > keepFrames) {
      glDeleteTextures(1, &it->second.texture.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace render
