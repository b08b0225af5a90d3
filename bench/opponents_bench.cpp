// One physics step of a crowded road: 1,000 live zombies, half of them homing in on the player.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/models/opponent_models.h"
#include "game/GameLayers.h"
#include "game/GameManager.h"
#include "game/GameResources.h"
#include "opponents/SingleOpponent.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr int kOpponents = 1000;

// The game controller, its content and a player that stands still; the zombies spread over the
// lane 100 to 300 units ahead so that none reaches the player while the step is measured.
class Crowd {
 public:
  Crowd() {
    horde::RegisterGameLayers();  // the zombies go on their own layer, as in the game
    engine::Scene& scene = e.scene();
    scene.BeginBuild();
    GameObject& managers = scene.CreateObject("Managers");
    managers.AddComponent<horde::PlayerprefsManager>();
    auto& resources = managers.AddComponent<horde::GameResources>();
    game_ = &managers.AddComponent<horde::GameManager>();
    GameObject& playerObject = scene.CreateObject("Player");
    auto& player = playerObject.AddComponent<horde::PlayerController>();
    playerObject.SetActive(false);  // never sets a whole game up
    GameObject& eye = scene.CreateObject("Camera");
    eye.transform().localPosition = Vec3(0, 1.6f, 0);
    eye.AddComponent<engine::Camera>();
    parent_ = &scene.CreateObject("OpponentsParent");
    scene.EndBuild();
    game_->playerController = engine::Component::RefOf(&player);
    resources.weapons.weapons.resize(6);
    resources.masks.masks.resize(3);

    const std::vector<std::string>& kinds = content::OpponentKinds();
    for (int i = 0; i < kOpponents; ++i) {
      horde::Opponent record;
      record.opponentPrefab =
          content::OpponentTemplate(kinds[static_cast<std::size_t>(i) % kinds.size()]);
      record.speed = 0.05f;
      GameObject& o = scene.Instantiate(*record.opponentPrefab, Start(i), engine::Quat(1, 0, 0, 0),
                                        &parent_->transform());
      o.transform().setLocalEulerAngles(Vec3(0, 180, 0));
      auto* single = o.GetComponent<horde::SingleOpponent>();
      single->Init(i % 2 ? horde::OpponentAttackType::Player : horde::OpponentAttackType::Forward,
                   record);
      opponents_.push_back(single);
    }
    game_->gameState = horde::GameState::Playing;
    e.Frame(0.001f);  // every component first runs; too short for a physics step
  }

  static Vec3 Start(int i) {
    return Vec3(-4 + 8 * static_cast<float>(i % 17) / 16, 0, 100 + 0.2f * static_cast<float>(i));
  }
  void Reset() {
    for (int i = 0; i < kOpponents; ++i) {
      opponents_[static_cast<std::size_t>(i)]->transform().setPosition(Start(i));
      opponents_[static_cast<std::size_t>(i)]->opponentAttackType =
          i % 2 ? horde::OpponentAttackType::Player : horde::OpponentAttackType::Forward;
    }
  }
  int Homing() const {
    int n = 0;
    for (const auto* o : opponents_)
      n += o->opponentAttackType == horde::OpponentAttackType::Player;
    return n;
  }

  engine::Engine e;

 private:
  horde::GameManager* game_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<horde::SingleOpponent*> opponents_;
};

// Runs physics steps on the crowd, putting the zombies back every 1,000 steps (which bring the
// nearest 50 units closer) before any of them arrives.
template <class Step>
void StepCrowd(benchmark::State& state, Step step) {
  Crowd crowd;
  int sinceReset = 0;
  for (auto _ : state) {
    step(crowd.e);
    if (++sinceReset == 1000) {
      state.PauseTiming();
      crowd.Reset();
      sinceReset = 0;
      state.ResumeTiming();
    }
  }
  state.counters["homing"] = crowd.Homing();
}

// Every component's physics step, as the frame runs it: the zombies check and move.
void BM_OpponentsPhysicsStep(benchmark::State& state) {
  StepCrowd(state, [](engine::Engine& e) { e.scene().RunFixedUpdate(); });
}
BENCHMARK(BM_OpponentsPhysicsStep)->Unit(benchmark::kMicrosecond);

// The same step followed by the engine's trigger pass over the 1,000 zombie volumes.
void BM_OpponentsPhysicsStepWithTriggers(benchmark::State& state) {
  StepCrowd(state, [](engine::Engine& e) {
    e.scene().RunFixedUpdate();
    e.physics().Step(0.02f);
  });
}
BENCHMARK(BM_OpponentsPhysicsStepWithTriggers)->Unit(benchmark::kMicrosecond);

}  // namespace
