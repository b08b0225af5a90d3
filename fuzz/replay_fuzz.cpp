// The replay reader (also the window's --script reader) on fuzzed text; a script it accepts is
// then played into a touch tracker frame by frame, as the game takes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "platform/touch_tracker.h"
#include "platform/window_support.h"
#include "tools/sim/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto replay = content::ReplayScript::Parse(text);
  std::vector<engine::ScriptedTouch> script;
  std::string error;
  const bool parsed = engine::ParseTouchScript(text, script, error);
  // Both readers are one: they agree on every text.
  if (parsed != std::holds_alternative<content::ReplayScript>(replay)) std::abort();
  if (!parsed) return 0;
  engine::TouchTracker touches;
  std::size_t next = 0;
  // Only the frames that hold touches, so a far frame number costs nothing.
  while (next < script.size()) {
    const std::size_t before = next;
    engine::PlayScriptedTouches(script, next, script[next].frame, 480, 960, touches);
    if (next == before) std::abort();  // a frame's touches must all be taken
    touches.NextFrame();
  }
  return 0;
}
