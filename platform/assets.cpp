/*
 * Makes pictures and sound samples on first use, caches them in their assets, and turns pictures
 * into flat bytes and back. A sprite's first image() call asks the process-wide store for a
 * picture under the sprite's name; only when there is none does it draw one and offer it to the
 * store. The store is looked up at that moment, so it must be set before a sprite is first used to
 * matter to that sprite. Sound clips follow the same once-only pattern without a store.
 */
#include "platform/assets.h"

#include <algorithm>

namespace engine {

namespace {

// A function-local static is built on first call, so other static objects may use it whatever
// their order of construction.
std::shared_ptr<PictureStore>& Store() {
  static std::shared_ptr<PictureStore> store;
  return store;
}

constexpr std::uint8_t kPictureMagic[4] = {'H', 'R', 'P', '1'};
constexpr std::size_t kPictureHeader = 12;
// Larger than any picture the game draws; a header claiming more is not one of ours.
constexpr std::uint32_t kMaxPictureSide = 8192;

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetWord(const std::uint8_t* p) {
  // Each byte is widened before its shift: left as an int, a byte of 128 or more shifted by 24
  // would not fit.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

void SetPictureStore(std::shared_ptr<PictureStore> store) { Store() = std::move(store); }

std::vector<std::uint8_t> PictureBytes(const Image& image) {
  std::vector<std::uint8_t> out(std::begin(kPictureMagic), std::end(kPictureMagic));
  out.reserve(kPictureHeader + image.rgba.size());
  PutWord(out, static_cast<std::uint32_t>(image.width));
  PutWord(out, static_cast<std::uint32_t>(image.height));
  out.insert(out.end(), image.rgba.begin(), image.rgba.end());
  return out;
}

std::optional<Image> PictureFromBytes(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < kPictureHeader ||
      !std::equal(std::begin(kPictureMagic), std::end(kPictureMagic), data))
    return std::nullopt;
  const std::uint32_t w = GetWord(data + 4), h = GetWord(data + 8);
  // The sides are bounded before they are multiplied: at most 8192 * 8192 * 4 = 268435456, which
  // fits even a 32-bit size_t. The exact match refuses both cut-off data and trailing bytes: a 2
  // by 3 picture must be 12 + 24 = 36 bytes.
  if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide ||
      size - kPictureHeader != static_cast<std::size_t>(w) * h * 4)
    return std::nullopt;
  Image image;
  image.width = static_cast<int>(w);
  image.height = static_cast<int>(h);
  image.rgba.assign(data + kPictureHeader, data + size);
  return image;
}

const Image& SpriteAsset::image() const {
  std::call_once(once_, [this] {
    // This copy keeps the store alive through both Find and Keep, even if drawing replaces it.
    const std::shared_ptr<PictureStore> store = Store();
    if (store && draw_) {
      if (std::optional<Image> kept = store->Find(name_)) {
        image_ = std::move(*kept);
        return;
      }
    }
    image_ = draw_ ? draw_() : Image{};
    if (store && draw_) store->Keep(name_, image_);
  });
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
  // The count given up front described the maker's samples, so length() must now measure the new
  // ones.
  frames_.reset();
}

float AudioClip::length() const {
  // Asked every frame while a clip plays: once made, the samples are read without the once-gate.
  const std::size_t count = frames_ ? *frames_ * static_cast<std::size_t>(std::max(channels, 1))
                            : made_ ? samples_.size()
                                    : samples().size();
  // The count covers all channels: 88200 stereo values are 44100 frames, one second at 44100 Hz.
  return count == 0 ? 0.0f
                    : static_cast<float>(count) / static_cast<float>(channels) /
                          static_cast<float>(sampleRate);
}

}  // namespace engine
