// Cost of turning the interface into quads each frame: images and texts with the real font, in
// made-up panels and in the game's own display while the horde is on the road.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "content/scene/game_scene.h"
#include "game/GameManager.h"
#include "platform/engine.h"
#include "platform/font_atlas.h"
#include "platform/ui_batch.h"
#include "tools/sim/sim_runner.h"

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

// The bot in a late round (twenty won, the greedy shop's weapon), ten seconds into it.
std::unique_ptr<content::Simulation> HordeOnTheRoad(benchmark::State& state) {
  content::SimOptions options;
  options.bot = true;
  options.rounds = 1;
  options.startRound = 20;
  options.shop = content::ShopStrategy::Greedy;
  options.seed = 1;
  auto sim = std::make_unique<content::Simulation>(options);
  if (auto fault = sim->Start()) {
    state.SkipWithError(fault->c_str());
    return nullptr;
  }
  float playingSince = -1;
  while (!sim->Done()) {
    sim->Step();
    const float now = sim->engine().time().unscaledTime;
    const bool playing = horde::GameManager::Instance &&
                         horde::GameManager::Instance->gameState == horde::GameState::Playing;
    if (playing && playingSince < 0) playingSince = now;
    if (playing && now - playingSince >= 10) return sim;
  }
  state.SkipWithError("the round ended before ten seconds of play");
  return nullptr;
}

// What the renderer does for the interface in every frame of play.
void BM_GameDisplayInPlay(benchmark::State& state) {
  auto sim = HordeOnTheRoad(state);
  if (!sim) return;
  const engine::UIFonts fonts{&Atlas().regular, &Atlas().bold};
  std::vector<engine::Graphic*> graphics;
  engine::UIBatch behind, over;
  for (auto _ : state) {
    sim->engine().eventSystem().CollectGraphics(graphics);
    behind.Clear();
    over.Clear();
    engine::BuildUIBatches(graphics, fonts, behind, over);
    benchmark::DoNotOptimize(over.vertices.data());
  }
  state.counters["graphics"] = static_cast<double>(graphics.size());
  state.counters["quads"] = static_cast<double>(behind.quadCount() + over.quadCount());
}
BENCHMARK(BM_GameDisplayInPlay);

// The hit test the game makes before each shot, where the firing finger rests.
void BM_ShotHitTestInPlay(benchmark::State& state) {
  auto sim = HordeOnTheRoad(state);
  if (!sim) return;
  const engine::Input& input = sim->engine().input();
  const engine::Vec2 finger(static_cast<float>(input.screenWidth()) * 0.8f,
                            static_cast<float>(input.screenHeight()) * 0.3f);
  std::vector<engine::RaycastResult> hits;
  for (auto _ : state) {
    sim->engine().eventSystem().RaycastAll(finger, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_ShotHitTestInPlay);

}  // namespace
