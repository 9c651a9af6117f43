#include "render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace render {

namespace {
constexpr int minimumPixels = 10;
constexpr int64_t keepFrames = 120;
}  // namespace

TextCache::~TextCache() {
  for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.texture.texture);
  for (auto& [key, f] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(f));
  if (started_) TTF_Quit();
}

bool TextCache::start(const std::string& fontFolder, std::string& error) {
  regularPath_ = fontFolder + "/DejaVuSans.ttf";
  boldPath_ = fontFolder + "/DejaVuSans-Bold.ttf";
  std::error_code ec;
  if (!std::filesystem::exists(regularPath_, ec)) {
    error = "no font at " + regularPath_ + " (install fonts-dejavu-core)";
    return false;
  }
  if (!std::filesystem::exists(boldPath_, ec)) boldPath_ = regularPath_;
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
  fonts_[key] = opened;
  return opened;
}

bool TextCache::render(const std::string& text, int pixelSize, bool bold, int boxWidth,
                       TextAlign align, TextTexture& out) {
  auto* f = static_cast<TTF_Font*>(font(bold, pixelSize));
  if (!f) return false;
  TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                             : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                         : TTF_WRAPPED_ALIGN_CENTER);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white,
                                                      static_cast<Uint32>(std::max(boxWidth, 0)));
  if (!drawn) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(drawn);
  if (!rgba) return false;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  out.texture = texture;
  out.width = rgba->w;
  out.height = rgba->h;
  out.pixelSize = pixelSize;
  SDL_FreeSurface(rgba);
  return true;
}

const TextTexture* TextCache::get(const std::string& text, int pixelSize, bool bold, int boxWidth,
                                  int boxHeight, TextAlign align) {
  if (!started_ || text.empty() || pixelSize <= 0) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  const Key key{text, pixelSize, bold, boxWidth, boxHeight, static_cast<int>(align)};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.texture;
  }
  // Shrink in steps until the wrapped text fits the box.
  TextTexture made;
  int size = pixelSize;
  while (true) {
    TextTexture attempt;
    if (!render(text, size, bold, boxWidth, align, attempt)) break;
    if (made.texture) glDeleteTextures(1, &made.texture);
    made = attempt;
    const bool fits = (boxWidth <= 0 || attempt.width <= boxWidth) &&
                      (boxHeight <= 0 || attempt.height <= boxHeight * 1.15);
    if (fits || size <= minimumPixels) break;
    size = std::max(minimumPixels, size * 88 / 100);
  }
  if (!made.texture) return nullptr;
  Entry& entry = entries_[key];
  entry.texture = made;
  entry.lastUsed = frame_;
  return &entry.texture;
}

void TextCache::endFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > keepFrames) {
      glDeleteTextures(1, &it->second.texture.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace render
