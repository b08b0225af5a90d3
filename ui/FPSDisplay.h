// A small frames-per-second read-out.
#pragma once

#include "platform/object.h"
#include "platform/ui.h"

namespace horde {

class FPSDisplay : public engine::Component {
 public:
  engine::Ref<engine::Text> fpsDisplayText;
  float deltaTime = 0;  // smoothed real frame time, seconds
  float msec = 0;
  float fps = 0;

  float CalculateFPS();

  void Update() override;
};

}  // namespace horde
