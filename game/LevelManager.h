// The length of the round about to be played.
#pragma once

#include "platform/object.h"

namespace horde {

class LevelManager : public engine::Component {
 public:
  static engine::Ref<LevelManager> Instance;

  // z of the finish line of this round, world units; set by Init.
  float levelDistance = 0;

  // levelDistance = min(2 x stored round, 60) + 40.
  void Init();

  void Awake() override;
};

}  // namespace horde
