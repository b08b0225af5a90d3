#include "ui/FPSDisplay.h"

#include "game/Format.h"
#include "platform/engine.h"

namespace horde {

float FPSDisplay::CalculateFPS() {
  msec = deltaTime * 1000.0f;
  fps = 1.0f / deltaTime;
  return fps;
}

void FPSDisplay::Update() {
  // Real frame time, smoothed, so a paused game still shows how fast it draws.
  deltaTime += (engine().time().unscaledDeltaTime - deltaTime) * 0.1f;
  fpsDisplayText->text = FormatGeneral(CalculateFPS());
}

}  // namespace horde
