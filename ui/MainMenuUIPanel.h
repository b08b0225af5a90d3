// The main menu over the waiting game: cover intro, round number, sound toggle, shop button.
#pragma once

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace horde {

class MainMenuUIPanel : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> loadingPanel;  // carries the image the theme tints
  engine::Ref<engine::RectTransform> weaponsPanel;  // carries the WeaponsPanel
  engine::Ref<engine::UIImage> soundButtonImage;
  engine::Ref<engine::Text> currentRound;
  engine::Ref<engine::GameObject> buttons;
  engine::Ref<engine::GameObject> selectWeaponButton;

  // The intro, started each time the menu is shown.
  engine::Routine ActivatePanel();
  void CheckSoundState();
  void SoundButtonPressed();
  void WeaponsPanelPressed();
  void WeaponsPanelClosed();

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace horde
