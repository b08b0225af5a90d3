// How the shop's use and purchase buttons read: the caption ("Select", "Selected" or the round
// that opens the shown weapon) on whichever of the two shows, above the price on the purchase
// button; and while the shown weapon is locked, both dimmed with a lock. Presentation only:
// both stay bound to the shop's select handler, which refuses a locked weapon itself.
#pragma once

#include "platform/object.h"
#include "platform/ui.h"

namespace horde {

class WeaponsPanel;

class ShopChoiceLook : public engine::Component {
 public:
  engine::Ref<WeaponsPanel> shop;
  engine::Ref<engine::RectTransform> caption;  // the shop's selectButtonText
  engine::Ref<engine::UIImage> usePlate;
  engine::Ref<engine::UIImage> purchasePlate;
  engine::Ref<engine::GameObject> useLock;
  engine::Ref<engine::GameObject> purchaseLock;
  engine::Color useColor{1, 1, 1, 1};
  engine::Color purchaseColor{1, 1, 1, 1};
  engine::Color lockedColor{0.32f, 0.32f, 0.36f, 1};

  void Update() override;
};

}  // namespace horde
