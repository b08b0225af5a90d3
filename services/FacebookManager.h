// Starts the social-network SDK once when the application starts.
#pragma once

#include <string>

#include "platform/object.h"

namespace horde {

class FacebookManager : public engine::Component {
 public:
  static engine::Ref<FacebookManager> Instance;

  std::string appID = "418027365190244";  // the game's application at the social network

  void InitFB();

  void Awake() override;
};

}  // namespace horde
