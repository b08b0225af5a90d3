// Assets made by the game's own code: pictures, materials, meshes and sound clips.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

// An RGBA picture, 8 bits a channel, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Corners that keep their size however large the picture is drawn (nine-slice): `pixels` of
// the picture from each edge are drawn `units` layout units wide; only the middle stretches.
struct SliceBorder {
  float pixels = 0;
  float units = 0;
  bool sliced() const { return pixels > 0 && units > 0; }
};

// Pictures kept from an earlier run of the same build (the browser keeps the ones its first
// frame drew between visits): a sprite takes its picture from the store instead of drawing it,
// and offers the store what it drew. There is none unless one is set.
class PictureStore {
 public:
  virtual ~PictureStore() = default;
  // The kept picture called `name`, if there is a whole one.
  virtual std::optional<Image> Find(const std::string& name) = 0;
  virtual void Keep(const std::string& name, const Image& image) = 0;
};
void SetPictureStore(std::shared_ptr<PictureStore> store);

// A picture as a store keeps it: "HRP1", width and height (32-bit little-endian), RGBA bytes.
std::vector<std::uint8_t> PictureBytes(const Image& image);
// The picture those bytes hold, or nothing when they are not one whole picture.
std::optional<Image> PictureFromBytes(const std::uint8_t* data, std::size_t size);

// A picture drawn on first use, so a headless run never pays for its pixels.
class SpriteAsset {
 public:
  SpriteAsset(std::string name, std::function<Image()> draw, SliceBorder border = {})
      : name_(std::move(name)), draw_(std::move(draw)), border_(border) {}
  const std::string& name() const { return name_; }
  const Image& image() const;
  // Width over height of the picture; 1 until it is drawn.
  float aspect() const;
  const SliceBorder& border() const { return border_; }

 private:
  std::string name_;
  std::function<Image()> draw_;
  SliceBorder border_;
  mutable std::once_flag once_;
  mutable Image image_;
};
using Sprite = std::shared_ptr<const SpriteAsset>;

struct MaterialAsset {
  std::string name;
  bool fog = true;     // takes the scene fog
  bool unlit = false;  // ignores the light
  bool additive = false;
  Sprite texture;  // optional picture over the mesh's uv (repeating), times the vertex colours
};
using Material = std::shared_ptr<const MaterialAsset>;

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Color color;
  Vec2 uv;
};
struct Mesh {
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles
};
using MeshRef = std::shared_ptr<const Mesh>;

// PCM sound, mono or stereo, 16-bit. A clip the game synthesises is made on first use, so a
// sound never played costs nothing; its maker may tell the length up front.
class AudioClip {
 public:
  using Make = std::function<std::vector<std::int16_t>()>;
  AudioClip() = default;
  AudioClip(std::string clipName, int rate, int channelCount, Make make,
            std::optional<std::size_t> frames = std::nullopt)
      : name(std::move(clipName)),
        sampleRate(rate),
        channels(channelCount),
        make_(std::move(make)),
        frames_(frames) {}

  std::string name;
  int sampleRate = 44100;
  int channels = 1;

  // Interleaved by channel; made on the first call (safe from any thread).
  const std::vector<std::int16_t>& samples() const;
  void setSamples(std::vector<std::int16_t> made);
  // Whether the samples exist yet.
  bool made() const { return made_; }
  // Seconds; from the frame count given up front when there is one, else from the samples.
  float length() const;

 private:
  Make make_;
  std::optional<std::size_t> frames_;
  mutable std::once_flag once_;
  mutable std::vector<std::int16_t> samples_;
  mutable std::atomic<bool> made_ = false;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
