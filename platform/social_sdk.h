// Our social-network SDK: the application identifier and initialisation.
#pragma once

#include <functional>
#include <string>

namespace engine::social {

// Used by the following initialisation.
void SetAppId(const std::string& appId);
// Calls `onInitComplete` once the SDK is ready.
void Init(std::function<void()> onInitComplete);

}  // namespace engine::social
