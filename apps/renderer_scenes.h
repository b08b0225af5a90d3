// Scenes of the window program that show and measure the renderer on their own, without the
// game (--demo, --bench-frames): a small demo of everything it draws, and a crowded scene for
// timing a frame. Not part of the engine or the game.
#pragma once

#include "platform/engine.h"

namespace apps {

// A camera over a road with boxes, a picture, sparks and the weapon; a background canvas; a
// title, a Latin-1 line, a filling grenade button and a start button on the right half that,
// once tapped, reads "RUNNING", turns green and sets the camera moving.
void BuildRendererDemo(engine::Engine& engine);

// 80 figures of 10 parts each with a mask picture, four particle effects and 60 interface
// elements (30 pictures, 30 texts) over a background canvas.
void BuildRendererBench(engine::Engine& engine);

}  // namespace apps
