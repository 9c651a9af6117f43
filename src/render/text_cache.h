#pragma once
// Labels drawn with SDL2_ttf in DejaVu Sans, kept as textures while they are in use.
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace render {

struct TextTexture {
  GLuint texture = 0;
  int width = 0;  // pixels
  int height = 0;
  int pixelSize = 0;  // the size it was made at (smaller than asked when it had to fit)
};

enum class TextAlign { Left, Center, Right };

class TextCache {
 public:
  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Opens the fonts; false with `error` when SDL_ttf or the font files are missing.
  bool start(const std::string& fontFolder, std::string& error);
  // White text wrapped to `boxWidth`, shrunk until it fits `boxWidth` x `boxHeight` (but not
  // below a readable minimum). Null for empty text or when the fonts are missing.
  const TextTexture* get(const std::string& text, int pixelSize, bool bold, int boxWidth,
                         int boxHeight, TextAlign align);
  // Frees textures not used for a while.
  void endFrame();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    TextTexture texture;
    int64_t lastUsed = 0;
  };
  using Key = std::tuple<std::string, int, bool, int, int, int>;
  void* font(bool bold, int pixelSize);  // TTF_Font*
  bool render(const std::string& text, int pixelSize, bool bold, int boxWidth, TextAlign align,
              TextTexture& out);

  std::string regularPath_, boldPath_;
  bool started_ = false;
  std::map<std::pair<bool, int>, void*> fonts_;
  std::map<Key, Entry> entries_;
  int64_t frame_ = 0;
};

}  // namespace render
