// The game's own rate on screens of any refresh rate, with a timer standing in for the display.
#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The times of the game frames that a display of `hz` gets over `seconds`, its callbacks
// wobbling by up to `wobbleMs` either way (a fixed pseudo-random sequence).
std::vector<double> GameFrames(double hz, int rate, double seconds, double wobbleMs) {
  engine::FramePacer pacer;
  std::vector<double> ran;
  std::uint32_t seed = 12345;
  for (int i = 0; i * 1000.0 / hz < seconds * 1000.0; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double wobble = (static_cast<double>(seed >> 8) / (1 << 24) * 2 - 1) * wobbleMs;
    const double now = i * 1000.0 / hz + wobble;
    if (pacer.Due(now, rate)) ran.push_back(now);
  }
  return ran;
}

TEST(FramePacer, TheGameGetsItsRateOnAnyDisplay) {
  struct Case {
    double hz;
    double wantFps;
  };
  const Case cases[] = {{60, 60},  {59.94, 59.94}, {75, 60},  {90, 60}, {120, 60},
                        {144, 60}, {165, 60},      {240, 60}, {50, 50}, {30, 30}};
  for (double wobble : {0.0, 0.8}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.hz << " Hz, wobble " << wobble << " ms");
      const auto ran = GameFrames(c.hz, 60, 10, wobble);
      EXPECT_NEAR(ran.size() / 10.0, c.wantFps, 0.6);
      // No bursts: the game never gets two frames within half its period.
      double shortest = 1e9;
      for (std::size_t i = 1; i < ran.size(); ++i)
        shortest = std::min(shortest, ran[i] - ran[i - 1]);
      EXPECT_GT(shortest, 1000.0 / 60 / 2);
    }
  }
}

TEST(FramePacer, NoTargetRunsEveryCallback) {
  for (int rate : {0, -1}) EXPECT_EQ(GameFrames(144, rate, 1, 0.5).size(), 144u);
}

TEST(FramePacer, AStallIsNotMadeUpWithFramesBackToBack) {
  engine::FramePacer pacer;
  double now = 0;
  for (; now < 1000; now += 1000.0 / 120) pacer.Due(now, 60);
  now += 500;  // the page was busy half a second
  int ran = 0;
  for (double end = now + 100; now < end; now += 1000.0 / 120) ran += pacer.Due(now, 60);
  EXPECT_LE(ran, 7);  // 100 ms at 60 fps, not the 30 missed frames
  EXPECT_GE(ran, 5);
}

TEST(FramePacer, RestartRunsTheNextCallback) {
  engine::FramePacer pacer;
  EXPECT_TRUE(pacer.Due(0, 60));
  EXPECT_FALSE(pacer.Due(5, 60));
  pacer.Restart();
  EXPECT_TRUE(pacer.Due(6, 60));
  EXPECT_FALSE(pacer.Due(12, 60));
  EXPECT_DOUBLE_EQ(pacer.nextMs(), 6 + 1000.0 / 60);
}

}  // namespace
