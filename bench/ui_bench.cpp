// Cost of a hit test over a menu-sized canvas: the game asks one before every shot.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/Format.h"
#include "platform/engine.h"

namespace {

void BM_UiRaycastAll(benchmark::State& state) {
  engine::Engine e;
  e.input().SetScreenSize(1080, 1920);
  auto& canvasObj = e.scene().CreateObject("Canvas");
  canvasObj.AddComponent<engine::Canvas>();
  // Panels of tiles, each tile an image with a label and an icon.
  const int panels = static_cast<int>(state.range(0));
  for (int p = 0; p < panels; ++p) {
    auto& panel = e.scene().CreateObject("panel" + std::to_string(p), &canvasObj.transform());
    panel.AddComponent<engine::RectTransform>().Stretch();
    panel.AddComponent<engine::UIImage>();
    for (int t = 0; t < 8; ++t) {
      auto& tile = e.scene().CreateObject("tile", &panel.transform());
      auto& rt = tile.AddComponent<engine::RectTransform>();
      rt.anchoredPosition = {static_cast<float>(t * 40 - 160), static_cast<float>(p * 30 - 300)};
      tile.AddComponent<engine::UIImage>();
      tile.AddComponent<engine::Button>();
      auto& label = e.scene().CreateObject("label", &tile.transform());
      label.AddComponent<engine::RectTransform>().Stretch();
      label.AddComponent<engine::Text>();
    }
  }
  std::vector<engine::RaycastResult> hits;
  for (auto _ : state) {
    e.eventSystem().RaycastAll({540, 960}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["elements"] = static_cast<double>(panels * 17 + 1);
}
BENCHMARK(BM_UiRaycastAll)->Arg(4)->Arg(16);

// The frame-rate read-out's text, a different smoothed value each frame, against printf's
// "%.7g" it used to call (which a browser runs in software long doubles).
template <bool kPrintf>
void BM_FrameRateText(benchmark::State& state) {
  float fps = 59.0f;
  for (auto _ : state) {
    fps += (60.0f - fps) * 0.1f + 0.013f;
    if constexpr (kPrintf) {
      char b[32];
      std::snprintf(b, sizeof b, "%.7g", static_cast<double>(fps));
      benchmark::DoNotOptimize(b);
    } else {
      std::string text = horde::FormatGeneral(fps);
      benchmark::DoNotOptimize(text);
    }
    if (fps > 61) fps = 59;
  }
}
BENCHMARK(BM_FrameRateText<false>)->Name("BM_FrameRateText");
BENCHMARK(BM_FrameRateText<true>)->Name("BM_FrameRateTextPrintf");

}  // namespace
