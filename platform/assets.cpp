#include "platform/assets.h"

namespace engine {

const Image& SpriteAsset::image() const {
  std::call_once(once_, [this] { image_ = draw_ ? draw_() : Image{}; });
  return image_;
}

float SpriteAsset::aspect() const {
  const Image& img = image();
  return img.height > 0 ? static_cast<float>(img.width) / static_cast<float>(img.height) : 1.0f;
}

}  // namespace engine
