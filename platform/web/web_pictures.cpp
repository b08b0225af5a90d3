#include "platform/web/web_pictures.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

// The JavaScript inside EM_JS is not C++.
// clang-format off
// The bytes the page kept for `name` on an earlier visit (0 when none), then handed over once.
// Each ask is counted: with none to hand over, the game draws the picture on this thread.
EM_JS(int, horde_picture_size, (const char* name), {
  var pictures = globalThis.hordePictures;
  if (!pictures) return 0;
  var key = UTF8ToString(name);
  var found = pictures.found.get(key);
  pictures.asked.add(key);
  if (!found) pictures.drawn += 1;
  return found ? found.length : 0;
});

EM_JS(void, horde_picture_take, (const char* name, std::uint8_t* out, int size), {
  var pictures = globalThis.hordePictures;
  var key = UTF8ToString(name);
  HEAPU8.set(pictures.found.get(key).subarray(0, size), out);
  pictures.found.delete(key);
  if (pictures.background.delete(key)) pictures.delivered += 1;
  else pictures.used += 1;
});

EM_JS(int, horde_picture_keeping, (), {
  return globalThis.hordePictures && globalThis.hordePictures.keeping ? 1 : 0;
});

// The header and the pixels go into one array, copied once.
EM_JS(void, horde_picture_keep,
      (const char* name, const std::uint8_t* header, int headerSize, const std::uint8_t* rgba,
       int rgbaSize), {
  var bytes = new Uint8Array(headerSize + rgbaSize);
  bytes.set(HEAPU8.subarray(header, header + headerSize));
  bytes.set(HEAPU8.subarray(rgba, rgba + rgbaSize), headerSize);
  globalThis.hordePictures.kept.set(UTF8ToString(name), bytes);
});
// clang-format on

namespace engine {

std::optional<Image> WebPictureStore::Find(const std::string& name) {
  const int size = horde_picture_size(name.c_str());
  if (size <= 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  horde_picture_take(name.c_str(), bytes.data(), size);
  std::optional<Image> image = PictureFromBytes(bytes.data(), bytes.size());
  if (!image) log_("pictures: the kept " + name + " is not a whole picture; drawn again");
  return image;
}

void WebPictureStore::Keep(const std::string& name, const Image& image) {
  if (!horde_picture_keeping()) return;
  const std::vector<std::uint8_t> header = PictureBytes(Image{image.width, image.height, {}});
  horde_picture_keep(name.c_str(), header.data(), static_cast<int>(header.size()),
                     image.rgba.data(), static_cast<int>(image.rgba.size()));
}

}  // namespace engine
