// Removes its object after a fixed time, or once the player has run past it.
#pragma once

#include "platform/object.h"
#include "platform/routine.h"

namespace horde {

class AutoDestroyer : public engine::Component {
 public:
  bool isDestroyWithTime = true;
  float autoDestroyTime = 3;  // seconds from the first run

  engine::Routine CheckPosition();

  void Start() override;
};

}  // namespace horde
