/*
 * Keeps a row of ground strips lying ahead of the player along z, and raises the finish line near
 * the end of the level. InitGround measures the strip template and lays the first strips. After
 * that each strip reports through TerrainDeprecated once it is passed, which removes it and lays
 * the next one, so the row keeps its length. The finish line runs separately, in a coroutine begun
 * by Start that polls the player's distance.
 */
#include "environment/EnvironmentManager.h"

#include <algorithm>

#include "game/GameManager.h"
#include "game/GameResources.h"
#include "game/LevelManager.h"
#include "platform/engine.h"
#include "player/PlayerController.h"

namespace horde {

namespace {

// The finish line comes up out of the ground once the player is this close to it.
constexpr float kFinishLineRisesWithin = 15;
constexpr float kFinishLineDepth = -15;
constexpr float kFinishLineRiseSeconds = 1;

}  // namespace

void EnvironmentManager::Start() { StartCoroutine(WaitForFinishLine()); }

// The order matters: the strip size must be known before anything is placed, and the old children
// of environmentParent must go before new strips are laid under that same parent.
void EnvironmentManager::InitGround() {
  ReadTerrainData();
  terrains = std::vector<engine::Ref<engine::GameObject>>();
  DestroyDummyTerrain();
  for (std::int32_t i = 0; i < initialTerrainCount; ++i) SpawnNewTerrain();
}

void EnvironmentManager::ReadTerrainData() {
  if (terrainDataHolder) terrainDataHolder->Destroy();
  terrainDataHolder.reset();
  terrainDatas.reset();
  if (!terrainPrefab) return;
  // A template is only a recipe: one hidden copy, never woken, holds the strip's terrain for
  // reading. It stands outside environmentParent so the clean-up below leaves it alone.
  engine::Scene& scene = engine().scene();
  scene.BeginBuild();
  engine::GameObject& holder = scene.Instantiate(*terrainPrefab, nullptr);
  holder.SetActive(false);
  scene.EndBuild();
  holder.name = "TerrainData";
  terrainDataHolder = holder.ref();
  terrainDatas = RefOf(holder.GetComponentInChildren<engine::Terrain>(true));
  if (terrainDatas) {
    terrainWidth = terrainDatas->size.x;
    terrainLenght = terrainDatas->size.z;
  }
}

void EnvironmentManager::SpawnNewTerrain() {
  engine::Transform* parent = environmentParent ? &environmentParent->transform() : nullptr;
  // Shifting by half the width centres the strip on x = 0. With a 250 by 250 strip, order 2 lands
  // at x = -125, z = 500.
  const engine::Vec3 at(-terrainWidth / 2, 0,
                        static_cast<float>(currentTerrainOrder) * terrainLenght);
  engine::GameObject& strip =
      engine().scene().Instantiate(*terrainPrefab, at, engine::Quat(1, 0, 0, 0), parent);
  lastSpawnedTerrain = strip.ref();
  terrains.push_back(lastSpawnedTerrain);
  ++currentTerrainOrder;
}

// One strip out, one strip in. A strip that is not in the list still causes a new one to be laid.
void EnvironmentManager::TerrainDeprecated(engine::Ref<engine::GameObject> terrain) {
  auto it = std::find(terrains.begin(), terrains.end(), terrain);
  if (it != terrains.end()) terrains.erase(it);
  if (terrain) terrain->Destroy();
  SpawnNewTerrain();
}

void EnvironmentManager::DestroyDummyTerrain() {
  if (!environmentParent) return;
  engine::Transform& parent = environmentParent->transform();
  // Counting down keeps the indices still to visit valid even if a child leaves the list at once.
  for (int i = parent.childCount() - 1; i >= 0; --i) parent.GetChild(i).gameObject().Destroy();
}

engine::Routine EnvironmentManager::WaitForFinishLine() {
  co_await engine::WaitForSeconds(1);
  for (;;) {
    const float levelDistance = GameManager::Instance->levelManager->levelDistance;
    const float playerZ = GameManager::Instance->playerController->transform().position().z;
    // For a levelDistance of 200, polling goes on until the player reaches z = 185.
    if (levelDistance - playerZ > kFinishLineRisesWithin) {
      co_await engine::WaitForSeconds(0.5f);
      continue;
    }
    const engine::TemplateRef& finishLine = GameResources::Instance->finishLine;
    if (!finishLine) co_return;
    engine::GameObject& line = engine().scene().Instantiate(
        *finishLine, engine::Vec3(0, kFinishLineDepth, levelDistance), engine::Quat(1, 0, 0, 0));
    createdFinishLine = line.ref();
    engine()
        .tweens()
        .MoveY(line.transform(), 0, kFinishLineRiseSeconds)
        .SetEase(engine::Ease::OutBounce);
    co_return;
  }
}

}  // namespace horde
