// One ground strip: places its walls at the lane's edges and reports itself once passed.
#pragma once

#include "platform/object.h"

namespace horde {

class SingleTerrain : public engine::Component {
 public:
  engine::Ref<engine::GameObject> leftWall;
  engine::Ref<engine::GameObject> rightWall;
  bool isTerrainDeprecated = false;

  void AdjustWalls();

  void Start() override;
  void Update() override;
};

}  // namespace horde
