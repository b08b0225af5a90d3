// One engine frame holding one physics step, with a track of opponents walking at the player,
// the player's trigger volume on a kinematic body, and 100 box queries like shots.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/engine.h"

namespace {

using engine::Vec3;

constexpr float kStep = 0.02f;

// Walks towards -z and goes back to the far end of the track once behind the player's start.
class Walker : public engine::Component {
 public:
  explicit Walker(float trackLength) : trackLength_(trackLength) {}
  void FixedUpdate() override {
    Vec3& p = transform().localPosition;
    p.z -= 1.5f * kStep;
    if (p.z < -10) p.z += trackLength_;
  }

 private:
  float trackLength_;
};

// Runs forward and counts the opponents it touches.
class Runner : public engine::Component {
 public:
  explicit Runner(float trackLength) : trackLength_(trackLength) {}
  void FixedUpdate() override {
    Vec3& p = transform().localPosition;
    p.z += 6 * kStep;
    if (p.z > trackLength_) p.z = 0;
  }
  void OnTriggerEnter(engine::Collider&) override { ++contacts; }
  long contacts = 0;

 private:
  float trackLength_;
};

// range(0): colliders; range(1): track length along z.
void BM_PhysicsFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const auto trackLength = static_cast<float>(state.range(1));
  engine::Engine e;
  e.time().fixedDeltaTime = kStep;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> unit(0, 1);
  const int opponentLayer = 9;  // any layer but the player's
  for (int i = 0; i < count; ++i) {
    auto& o = e.scene().CreateObject("opponent");
    o.layer = opponentLayer;
    o.transform().localPosition = Vec3(unit(rng) * 8 - 4, 0, unit(rng) * trackLength);
    o.transform().localRotation = engine::QuatFromEuler(Vec3(0, unit(rng) * 360, 0));
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.size = Vec3(0.25f, 1.5f, 0.25f);
    c.center = Vec3(0, 0.75f, 0);
    c.isTrigger = true;
    o.AddComponent<Walker>(trackLength);
  }
  auto& player = e.scene().CreateObject("player");
  player.layer = 8;
  player.AddComponent<engine::BoxCollider>().isTrigger = true;
  player.AddComponent<engine::Rigidbody>().isKinematic = true;
  auto& runner = player.AddComponent<Runner>(trackLength);

  std::vector<Vec3> shots;
  for (int i = 0; i < 100; ++i)
    shots.push_back(Vec3(unit(rng) * 2 - 1, 1, unit(rng) * trackLength));
  const engine::Quat none(1, 0, 0, 0);
  e.Frame(kStep);  // Start

  std::size_t hits = 0;
  for (auto _ : state) {
    e.Frame(kStep);
    for (const Vec3& at : shots)
      hits += e.physics().OverlapBox(at, Vec3(0.5f, 3, 5), none, 512).size();
  }
  benchmark::DoNotOptimize(hits);
  state.counters["hits/query"] =
      static_cast<double>(hits) / (100.0 * static_cast<double>(state.iterations()));
  state.counters["contacts"] = static_cast<double>(runner.contacts);
}

// The same density on a longer track, then ten times as many opponents on the short one.
BENCHMARK(BM_PhysicsFrame)
    ->Args({1000, 500})
    ->Args({10000, 5000})
    ->Args({10000, 500})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
