// Our social-network SDK: the application identifier and initialisation. Start-up completes on
// a later frame, as the SDK's host component drives it; nothing completes while no host runs.
#pragma once

#include <functional>
#include <string>

#include "platform/object.h"

namespace engine::social {

// Frames of a running host between Init and its completion handler.
inline constexpr int kInitFrames = 3;

// Used by the following initialisation.
void SetAppId(const std::string& appId);
// Calls `onInitComplete` once the SDK is ready.
void Init(std::function<void()> onInitComplete);

// What the SDK holds: the identifier last set, the identifier each Init started with, and
// whether the last start-up has completed.
const std::string& AppId();
int InitCount();
const std::string& InitAppId();
bool IsInitialized();
// Forgets every start-up and the identifier (a new run of the application).
void Reset();

// Drives the SDK inside a scene, one step a frame. The first live host drives it, and its
// removal ends the run (Reset); a later host then takes over.
class SdkHost : public Component {
 public:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace engine::social
