// Keeps a flat picture turned toward the main camera.
#pragma once

#include "platform/object.h"

namespace horde {

class LookAtCamera : public engine::Component {
 public:
  void Start() override;
  void Update() override;
};

}  // namespace horde
