// Cost of turning the interface into quads each frame: images and texts with the real font.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/font_atlas.h"
#include "platform/ui_batch.h"

namespace {

const engine::FontAtlas& Atlas() {
  static const engine::FontAtlas atlas = [] {
    engine::FontAtlas a;
    std::string error;
    engine::BuildFontAtlas("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 64,
                           engine::LatinCharacters(), a, error);
    return a;
  }();
  return atlas;
}

// Half images, half texts of a dozen characters, like the game's panels and read-outs.
void BM_BuildUIBatches(benchmark::State& state) {
  engine::Engine e;
  e.input().SetScreenSize(540, 960);
  auto& canvas = e.scene().CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  const int elements = static_cast<int>(state.range(0));
  for (int i = 0; i < elements; ++i) {
    auto& obj = e.scene().CreateObject("element", &canvas.transform());
    auto& rt = obj.AddComponent<engine::RectTransform>();
    rt.anchoredPosition = {static_cast<float>(i % 6 * 80 - 200),
                           static_cast<float>(i / 6 * 40 - 400)};
    rt.sizeDelta = {160, 40};
    if (i % 2 == 0) {
      obj.AddComponent<engine::UIImage>().setFillAmount(0.5f + 0.01f * static_cast<float>(i));
    } else {
      obj.AddComponent<engine::Text>().text = "Gold " + std::to_string(i * 1234);
    }
  }
  const engine::UIFonts fonts{&Atlas().regular, &Atlas().bold};
  std::vector<engine::Graphic*> graphics;
  engine::UIBatch behind, over;
  for (auto _ : state) {
    e.eventSystem().CollectGraphics(graphics);
    behind.Clear();
    over.Clear();
    engine::BuildUIBatches(graphics, fonts, behind, over);
    benchmark::DoNotOptimize(over.vertices.data());
  }
  state.counters["quads"] = static_cast<double>(over.quadCount());
}
BENCHMARK(BM_BuildUIBatches)->Arg(60)->Arg(240);

void BM_LayoutLines(benchmark::State& state) {
  const std::u32string text = engine::DecodeUtf8(
      "New weapon unlocked in 2 rounds!\nReach round 12 to choose the rifle, and keep your gold "
      "for the damage upgrade: every level adds to each shot.");
  for (auto _ : state) {
    auto lines = engine::LayoutLines(Atlas().bold, text, 36, 400);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_LayoutLines);

}  // namespace
