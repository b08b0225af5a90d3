/*
 * Turns its object toward the main camera every frame, mirrored on x; without a camera the
 * rotation stays.
 */
#include "environment/LookAtCamera.h"

#include "platform/engine.h"
#include "platform/render.h"

namespace horde {

void LookAtCamera::Start() { transform().localScale = engine::Vec3(-1, 1, 1); }

void LookAtCamera::Update() {
  if (engine::Camera* camera = engine().mainCamera())
    transform().LookAt(camera->transform().position());
}

}  // namespace horde
