// horde-run-sim: the game without a screen.
#include <cstdio>

#include "platform/engine.h"
#include "platform/headless/headless.h"

int main() {
  engine::Engine e;
  engine::Headless h(e);
  h.Step(60);
  std::printf("horde-run-sim: %llu frames\n", static_cast<unsigned long long>(e.time().frameCount));
  return 0;
}
