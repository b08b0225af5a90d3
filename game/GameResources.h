// The shared content of a game: the four catalogues, the templates and pictures several
// components create or show, the fixed tuning values, and the hit test that keeps taps on
// buttons from firing.
#pragma once

#include <cstdint>
#include <vector>

#include "game/Catalogues.h"
#include "platform/assets.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace horde {

// What the hit test asks the event system about.
struct PointerEventData {
  engine::Vec2 position{0, 0};  // screen pixels, origin bottom-left
};

class GameResources : public engine::Component {
 public:
  static engine::Ref<GameResources> Instance;

  Weapons weapons;
  Opponents opponents;
  Themes themes;
  Masks masks;
  engine::TemplateRef finishLine;      // tagged "FinishLine", carries a trigger volume
  engine::TemplateRef ammoPackPrefab;  // tagged "Ammo"
  engine::TemplateRef grenade;         // has a rigid body
  engine::Material spriteFogMat;       // given to every opponent's mask sprite

 private:
  // Fixed here, whatever the scene holds: the scene cannot reach them.
  const std::int32_t roundCountFoTutorial = 1;
  const std::int32_t increaseDamagePrice = 75;
  const std::int32_t roundPrice = 30;
  const float grenadeCooldown = 15.0f;

 public:
  engine::Sprite soundOnImage;
  engine::Sprite soundOffImage;
  engine::Sprite currencyImage;
  engine::TemplateRef bloodSplash;
  engine::TemplateRef explosion;

 private:
  PointerEventData eventDataCurrentPosition;
  std::vector<engine::RaycastResult> results;

 public:
  // Rounds (stored round below this) that run the tutorial.
  std::int32_t RoundCountFoTutorial() const { return roundCountFoTutorial; }
  // Gold for one damage upgrade.
  std::int32_t IncreaseDamagePrice() const { return increaseDamagePrice; }
  // Gold paid for a won round.
  std::int32_t RoundPrice() const { return roundPrice; }
  // Seconds the grenade button takes to refill.
  float GrenadeCooldown() const { return grenadeCooldown; }

  // Whether the first current touch lies on a user-interface element; false without a touch.
  bool IsPointerOverUIObject();

  void Awake() override;
};

}  // namespace horde
