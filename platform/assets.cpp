#include "platform/assets.h"

#include <algorithm>

namespace engine {

const Image& SpriteAsset::image() const {
  std::call_once(once_, [this] { image_ = draw_ ? draw_() : Image{}; });
  return image_;
}

float SpriteAsset::aspect() const {
  const Image& img = image();
  return img.height > 0 ? static_cast<float>(img.width) / static_cast<float>(img.height) : 1.0f;
}

const std::vector<std::int16_t>& AudioClip::samples() const {
  std::call_once(once_, [this] {
    if (make_) samples_ = make_();
    made_ = true;
  });
  return samples_;
}

void AudioClip::setSamples(std::vector<std::int16_t> made) {
  samples();  // a maker that has not run yet must not overwrite these later
  samples_ = std::move(made);
  frames_.reset();
}

float AudioClip::length() const {
  // Asked every frame while a clip plays: once made, the samples are read without the once-gate.
  const std::size_t count = frames_ ? *frames_ * static_cast<std::size_t>(std::max(channels, 1))
                            : made_ ? samples_.size()
                                    : samples().size();
  return count == 0 ? 0.0f
                    : static_cast<float>(count) / static_cast<float>(channels) /
                          static_cast<float>(sampleRate);
}

}  // namespace engine
