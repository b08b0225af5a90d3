// The application-level object: made with the first scene load, it survives every reload and
// applies the frame rate and screen-sleep settings once per run of the application.
#pragma once

#include "platform/object.h"

namespace horde {

class StaticsParent : public engine::Component {
 public:
  static engine::Ref<StaticsParent> Instance;

  void Awake() override;
};

}  // namespace horde
