// A small world for the opponent and road tests: the game controller, the shared content, the
// stored progress, the round length, the spawner and the ground manager, and the player.
//
// The player is a real PlayerController on a hidden object: hidden, it never wakes, so it does
// not set a whole game up by itself; the tests place it and set its flags by hand. Frames last
// one physics step (0.02 s), so a frame is exactly one step of every opponent.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/models/opponent_models.h"
#include "content/models/road_templates.h"
#include "environment/EnvironmentManager.h"
#include "game/GameLayers.h"
#include "game/GameManager.h"
#include "game/GameResources.h"
#include "game/LevelManager.h"
#include "opponents/OpponentManager.h"
#include "opponents/SingleOpponent.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"

namespace roadtest {

using engine::GameObject;
using engine::Vec3;

// Two points within `tolerance` on every axis, with both printed when they are not.
inline ::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
  const Vec3 d = glm::abs(actual - expected);
  if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
         << ", " << expected.y << ", " << expected.z << ")";
}

class WorldFixture : public ::testing::Test {
 protected:
  engine::Engine e;
  engine::Headless h{e, 0.02f};
  horde::GameManager* game = nullptr;
  horde::GameResources* resources = nullptr;
  horde::PlayerprefsManager* progress = nullptr;
  horde::LevelManager* level = nullptr;
  horde::PlayerController* player = nullptr;
  horde::OpponentManager* spawner = nullptr;
  horde::EnvironmentManager* ground = nullptr;
  GameObject* opponentsParent = nullptr;
  GameObject* environmentParent = nullptr;

  void SetUp() override {
    horde::RegisterGameLayers();
    content::RegisterOpponentTemplates();
    content::RegisterRoadTemplates();
    engine::Scene& scene = e.scene();
    scene.BeginBuild();
    GameObject& managers = scene.CreateObject("Managers");
    progress = &managers.AddComponent<horde::PlayerprefsManager>();
    resources = &managers.AddComponent<horde::GameResources>();
    level = &managers.AddComponent<horde::LevelManager>();
    game = &managers.AddComponent<horde::GameManager>();

    GameObject& playerObject = scene.CreateObject("Player");
    player = &playerObject.AddComponent<horde::PlayerController>();
    playerObject.SetActive(false);

    GameObject& spawnerObject = scene.CreateObject("Opponents");
    spawner = &spawnerObject.AddComponent<horde::OpponentManager>();
    opponentsParent = &scene.CreateObject("OpponentsParent");
    spawner->opponentsParent = opponentsParent->ref();

    GameObject& groundObject = scene.CreateObject("Environment");
    ground = &groundObject.AddComponent<horde::EnvironmentManager>();
    environmentParent = &scene.CreateObject("EnvironmentParent");
    ground->environmentParent = environmentParent->ref();
    scene.EndBuild();

    game->playerController = engine::Component::RefOf(player);
    game->opponentManager = engine::Component::RefOf(spawner);
    game->environmentManager = engine::Component::RefOf(ground);
    game->levelManager = engine::Component::RefOf(level);

    SetWeapons(6);
    SetMasks(3);
    for (const std::string& kind : content::OpponentKinds())
      resources->opponents.opponents.push_back(Record(kind));
    resources->bloodSplash = content::BloodSplashTemplate();
    resources->finishLine = content::FinishLineTemplate();
    resources->spriteFogMat = content::SpriteFogMaterial();
    // Far away unless a test brings the finish line closer.
    level->levelDistance = 1000;
  }

  // A catalogue record of one of our kinds, with the speed the tests want.
  static horde::Opponent Record(const std::string& kind, float speed = 0.05f, float life = 999) {
    horde::Opponent o;
    o.opponentPrefab = content::OpponentTemplate(kind);
    o.name = kind;
    o.life = life;
    o.speed = speed;
    return o;
  }

  void SetWeapons(int count) {
    resources->weapons.weapons.assign(static_cast<std::size_t>(count), {});
  }

  // Masks with pictures of their own, so a test can tell which one was drawn.
  void SetMasks(int count) {
    resources->masks.masks.clear();
    for (int i = 0; i < count; ++i) {
      horde::Mask m;
      m.maskSprite = std::make_shared<engine::SpriteAsset>("test_mask_" + std::to_string(i),
                                                           [] { return engine::Image{}; });
      m.unlockRound = 5 * i;
      resources->masks.masks.push_back(m);
    }
  }
  int MaskIndexOf(const engine::Sprite& s) const {
    const auto& masks = resources->masks.masks;
    for (std::size_t i = 0; i < masks.size(); ++i)
      if (masks[i].maskSprite == s) return static_cast<int>(i);
    return -1;
  }

  void SetRound(int round) { progress->CurrentRound(round); }
  void PlacePlayer(Vec3 at) { player->transform().localPosition = at; }
  void Play() { game->gameState = horde::GameState::Playing; }

  // One opponent made the way the spawner makes them: at `at`, turned to face -z, set up.
  horde::SingleOpponent& MakeOpponent(Vec3 at, horde::OpponentAttackType type, float speed = 0.05f,
                                      const std::string& kind = "walker") {
    const horde::Opponent record = Record(kind, speed);
    GameObject& o = e.scene().Instantiate(*record.opponentPrefab, at, engine::Quat(1, 0, 0, 0),
                                          &opponentsParent->transform());
    o.transform().setLocalEulerAngles(Vec3(0, 180, 0));
    auto* single = o.GetComponent<horde::SingleOpponent>();
    single->Init(type, record);
    return *single;
  }

  std::vector<horde::SingleOpponent*> LiveOpponents() const {
    std::vector<horde::SingleOpponent*> out;
    for (engine::Transform* child : opponentsParent->transform().children()) {
      GameObject& o = child->gameObject();
      if (o.destroyRequested()) continue;
      if (auto* s = o.GetComponent<horde::SingleOpponent>()) out.push_back(s);
    }
    return out;
  }

  // Objects made from a template (their root carries the template's name) that still exist.
  int CountNamed(const std::string& name) {
    int n = 0;
    for (GameObject* root : e.scene().Roots())
      if (root->name == name && !root->destroyRequested()) ++n;
    return n;
  }
};

}  // namespace roadtest
