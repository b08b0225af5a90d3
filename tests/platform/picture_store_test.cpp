// Pictures kept between runs: the bytes a store keeps, and sprites taking a kept picture
// instead of drawing it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets.h"

namespace {

// Bytes run 3, 10, 17 and so on. They stay distinct for the first 256 bytes, so a lost, moved or
// swapped byte shows up in a comparison.
engine::Image Sample(int w, int h) {
  engine::Image image;
  image.width = w;
  image.height = h;
  for (int i = 0; i < w * h * 4; ++i) image.rgba.push_back(static_cast<std::uint8_t>(i * 7 + 3));
  return image;
}

TEST(PictureBytes, RoundTripKeepsSizeAndEveryByte) {
  const engine::Image image = Sample(3, 2);
  const std::vector<std::uint8_t> bytes = engine::PictureBytes(image);
  // A 12-byte header, then 3 * 2 pixels of 4 bytes each, which is 24.
  ASSERT_EQ(bytes.size(), 12u + 24u);
  const auto back = engine::PictureFromBytes(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgba, image.rgba);
}

TEST(PictureBytes, AnythingButOneWholePictureIsRefused) {
  const std::vector<std::uint8_t> good = engine::PictureBytes(Sample(3, 2));
  // Works on a copy, so each case below differs from the good bytes in one place only.
  auto with = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> b = good;
    b[at] = value;
    return b;
  };
  std::vector<std::uint8_t> shorter(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  // The largest sides allowed, 8192 x 8192, claimed over a few bytes.
  std::vector<std::uint8_t> huge = good;
  // Sides are stored low byte first: 00 20 reads as 0x2000, which is 8192. At 4 bytes a pixel that
  // claims 268435456 bytes where only 24 follow the header, so the size must be checked before it
  // is trusted.
  huge[4] = 0;
  huge[5] = 0x20;
  huge[8] = 0;
  huge[9] = 0x20;
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"a header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 11)},
      {"another format", with(3, '2')},
      {"zero width", with(4, 0)},
      {"a side past the largest", with(6, 0x01)},
      {"sides far past the bytes", huge},
      {"a byte missing", shorter},
      {"a byte too many", longer},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(engine::PictureFromBytes(c.bytes.data(), c.bytes.size())) << c.what;
  // The length alone would pass for a header, so the null pointer has to be refused before a byte
  // is read.
  EXPECT_FALSE(engine::PictureFromBytes(nullptr, 40));
}

// Remembers what it was offered and hands out what it holds.
struct FakeStore : engine::PictureStore {
  std::map<std::string, engine::Image> held;
  std::vector<std::string> asked;
  std::map<std::string, engine::Image> offered;
  std::optional<engine::Image> Find(const std::string& name) override {
    // Misses are recorded too, so a test can tell "asked and not found" from "never asked".
    asked.push_back(name);
    auto it = held.find(name);
    if (it == held.end()) return std::nullopt;
    return it->second;
  }
  void Keep(const std::string& name, const engine::Image& image) override {
    EXPECT_FALSE(offered.count(name)) << name << " offered twice";
    offered[name] = image;
  }
};

class SpritesWithAStore : public ::testing::Test {
 protected:
  // The store is set for the whole engine, so TearDown has to take it away again or later tests
  // would find this one.
  void SetUp() override { engine::SetPictureStore(store); }
  void TearDown() override { engine::SetPictureStore(nullptr); }
  std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
};

TEST_F(SpritesWithAStore, AKeptPictureIsTakenAndNotDrawn) {
  // The kept picture is 4 x 1 and the drawing 2 x 2, so the width tells which one the sprite took.
  store->held["sky"] = Sample(4, 1);
  int drawn = 0;
  engine::SpriteAsset sky("sky", [&] {
    ++drawn;
    return Sample(2, 2);
  });
  EXPECT_EQ(sky.image().width, 4);
  EXPECT_EQ(sky.image().rgba, Sample(4, 1).rgba);
  EXPECT_EQ(drawn, 0);
  EXPECT_TRUE(store->offered.empty());
}

TEST_F(SpritesWithAStore, APictureNotKeptIsDrawnOnceAndOffered) {
  int drawn = 0;
  engine::SpriteAsset mask("mask", [&] {
    ++drawn;
    return Sample(2, 3);
  });
  EXPECT_EQ(mask.image().height, 3);
  // The second call must answer from the sprite itself: one drawing, one question to the store and
  // one offer in total.
  EXPECT_EQ(mask.image().height, 3);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(store->asked, std::vector<std::string>{"mask"});
  // Checked first because operator[] below would add an empty picture for a missing name.
  ASSERT_TRUE(store->offered.count("mask"));
  EXPECT_EQ(store->offered["mask"].rgba, Sample(2, 3).rgba);
}

TEST_F(SpritesWithAStore, ASpriteWithoutADrawingAsksNothing) {
  // With no drawing the picture stays empty, and an empty picture must not be offered for keeping.
  engine::SpriteAsset empty("empty", nullptr);
  EXPECT_EQ(empty.image().width, 0);
  EXPECT_TRUE(store->asked.empty());
  EXPECT_TRUE(store->offered.empty());
}

}  // namespace
