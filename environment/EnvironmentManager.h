// The road: lays ground strips ahead as the player leaves them behind, and raises the finish
// line shortly before the end of the round.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/object.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace horde {

class EnvironmentManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> environmentParent;
  engine::TemplateRef terrainPrefab;  // replaced by the theme's before the ground is laid
  std::vector<engine::Ref<engine::GameObject>> terrains;
  engine::Ref<engine::Terrain> terrainDatas;

 private:
  std::int32_t currentTerrainOrder = 0;
  const std::int32_t initialTerrainCount = 2;
  engine::Ref<engine::GameObject> lastSpawnedTerrain;
  float terrainWidth = 250;
  float terrainLenght = 250;
  engine::Ref<engine::GameObject> createdFinishLine;
  // The hidden copy of the strip template whose terrain terrainDatas points at.
  engine::Ref<engine::GameObject> terrainDataHolder;

 public:
  void InitGround();
  void SpawnNewTerrain();
  void TerrainDeprecated(engine::Ref<engine::GameObject> terrain);
  void DestroyDummyTerrain();
  float GetTerrainLenght() const { return terrainLenght; }
  float GetTerrainWidth() const { return terrainWidth; }
  // Index of the next strip to lay, the strip laid last, the finish line once raised.
  std::int32_t CurrentTerrainOrder() const { return currentTerrainOrder; }
  engine::Ref<engine::GameObject> LastSpawnedTerrain() const { return lastSpawnedTerrain; }
  engine::Ref<engine::GameObject> CreatedFinishLine() const { return createdFinishLine; }
  engine::Routine WaitForFinishLine();

  void Start() override;

 private:
  void ReadTerrainData();
};

}  // namespace horde
