/*
 * Sets a strip's two walls beside the walkable lane once at start, then watches the player and
 * hands the strip to EnvironmentManager when it has been passed. The manager must have measured
 * the strip size beforehand, since both steps use it.
 */
#include "environment/SingleTerrain.h"

#include "environment/EnvironmentManager.h"
#include "game/GameManager.h"
#include "player/PlayerController.h"

namespace horde {

void SingleTerrain::Start() { AdjustWalls(); }

void SingleTerrain::AdjustWalls() {
  const EnvironmentManager& ground = *GameManager::Instance->environmentManager;
  const float halfWidth = ground.GetTerrainWidth() / 2;
  const float length = ground.GetTerrainLenght();
  const float lane = GameManager::Instance->playerController->sideWayWalkLimitation;
  // The strip's origin is its left edge, so the road's centre line runs at local x = W/2.
  if (leftWall) {
    engine::Transform& wall = leftWall->transform();
    // With width 250, lane limit 4 and wall scale 1, the left wall sits at local x = 120 and the
    // right at 130.
    wall.localPosition =
        engine::Vec3(halfWidth - wall.localScale.x - lane, wall.localScale.y / 2, length / 2);
  }
  if (rightWall) {
    engine::Transform& wall = rightWall->transform();
    wall.localPosition =
        engine::Vec3(halfWidth + wall.localScale.x + lane, wall.localScale.y / 2, length / 2);
  }
}

void SingleTerrain::Update() {
  if (isTerrainDeprecated) return;
  const float playerZ = GameManager::Instance->playerController->transform().position().z;
  EnvironmentManager& ground = *GameManager::Instance->environmentManager;
  if (playerZ - transform().position().z > ground.GetTerrainLenght()) {
    ground.TerrainDeprecated(gameObject().ref());
    // Stops later updates from reporting again, which would lay an extra strip.
    isTerrainDeprecated = true;
  }
}

}  // namespace horde
