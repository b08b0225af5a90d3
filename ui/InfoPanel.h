// The pop-up that announces an unlocked or upcoming weapon or mask. The component sits above
// `panel` (not on it): hiding the panel must not end the routine that is closing it.
#pragma once

#include <string>

#include "platform/assets.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace horde {

class InfoPanel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Text> headerText;
  engine::Ref<engine::UIImage> relatedItemImage;

  // Fills and opens the panel; isWeaponUnlocked has no effect.
  void Init(const std::string& header, engine::Sprite image, bool isWeaponUnlocked);
  // Re-opens with the current content.
  void ActivatePanel();
  // The close button.
  void ClosePanelButotnPressed();
  // Opens (true) or closes (false) the panel by scale.
  engine::Routine PanelAnimation(bool isFadeIn);

  void Start() override;
};

}  // namespace horde
