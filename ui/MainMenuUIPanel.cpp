#include "ui/MainMenuUIPanel.h"

#include <algorithm>
#include <string>

#include "game/GameManager.h"
#include "game/GameResources.h"
#include "platform/engine.h"
#include "progress/PlayerprefsManager.h"
#include "services/SoundManager.h"
#include "ui/TutorialManager.h"
#include "ui/WeaponsPanel.h"

namespace horde {

namespace {

// Below (negative) or above the screen by a tenth more than its height. H is the screen height
// in pixels, applied as layout units; on a screen shorter than the canvas (under about 873 px)
// that would leave a closed panel over part of the canvas, catching its touches, so such a
// screen uses the canvas height instead.
float OffScreen(const engine::RectTransform& panel) {
  const auto h = static_cast<float>(panel.engine().input().screenHeight());
  const engine::Canvas* canvas = panel.canvas();
  const float canvasHeight = canvas ? canvas->sizeInUnits().y : 0;
  return std::max(h + h / 10, canvasHeight);
}

}  // namespace

void MainMenuUIPanel::Start() { CheckSoundState(); }

void MainMenuUIPanel::OnEnable() { StartCoroutine(ActivatePanel()); }

void MainMenuUIPanel::OnDisable() {
  buttons->SetActive(false);
  loadingPanel->anchoredPosition = engine::Vec2(0, 0);
}

void MainMenuUIPanel::Update() {
  if (engine().input().GetKeyDown(engine::KeyCode::Escape)) engine().application().Quit();
}

engine::Routine MainMenuUIPanel::ActivatePanel() {
  if (!GameResources::Instance) co_return;
  engine::Tweens& tweens = engine().tweens();
  {
    const PlayerprefsManager& progress = *PlayerprefsManager::Instance;
    // The weapon button wiggles while an upgrade is affordable.
    tweens.Kill(selectWeaponButton->transform());
    if (progress.PlayerGold() >= GameResources::Instance->IncreaseDamagePrice())
      tweens.PunchRotation(selectWeaponButton->transform(), engine::Vec3(0, 0, 10), 1, 10, 1)
          .SetLoops(-1, engine::LoopType::Restart);
    currentRound->text = "Round " + std::to_string(progress.CurrentRound() + 1);
  }
  buttons->SetActive(false);
  weaponsPanel->gameObject().SetActive(false);

  const float below = -OffScreen(*loadingPanel);
  loadingPanel->anchoredPosition = engine::Vec2(0, below);
  weaponsPanel->anchoredPosition = engine::Vec2(0, below);
  // A slide stopped short belongs to whoever stopped it: the intro goes no further.
  const bool covered = co_await tweens.AnchorPos(*loadingPanel, engine::Vec2(0, 0), 1)
                           .SetEase(engine::Ease::OutBounce)
                           .Wait();
  if (!covered) co_return;
  co_await engine::WaitForSeconds(0.5f);

  if (PlayerprefsManager::Instance->CurrentRound() <
      GameResources::Instance->RoundCountFoTutorial()) {
    GameManager::Instance->tutorialManager->ActivateFireTutorial();
  } else {
    buttons->SetActive(true);
  }
  // A fixed distance, whatever the screen: far enough up to leave it clear.
  tweens.AnchorPos(*loadingPanel, engine::Vec2(0, 2000), 1).SetEase(engine::Ease::OutBounce);
}

void MainMenuUIPanel::CheckSoundState() {
  if (PlayerprefsManager::Instance->IsMuted()) {
    soundButtonImage->sprite = GameResources::Instance->soundOffImage;
    return;
  }
  // Refreshing with sound on clicks, at the first run too.
  SoundManager::Instance->PlaySound(SoundTypes::ButtonClick);
  soundButtonImage->sprite = GameResources::Instance->soundOnImage;
}

void MainMenuUIPanel::SoundButtonPressed() {
  PlayerprefsManager& progress = *PlayerprefsManager::Instance;
  progress.IsMuted(!progress.IsMuted());
  SoundManager::Instance->MusicMuted(progress.IsMuted());
  CheckSoundState();
}

void MainMenuUIPanel::WeaponsPanelPressed() {
  SoundManager::Instance->PlaySound(SoundTypes::ButtonClick);
  weaponsPanel->gameObject().SetActive(true);
  weaponsPanel->GetComponent<WeaponsPanel>()->InitWeapons();
  engine()
      .tweens()
      .AnchorPos(*weaponsPanel, engine::Vec2(0, 0), 1)
      .SetEase(engine::Ease::OutBounce);
}

void MainMenuUIPanel::WeaponsPanelClosed() {
  SoundManager::Instance->PlaySound(SoundTypes::ButtonClick);
  // Leaves upwards and stays shown off screen; the next opening comes down from there.
  engine()
      .tweens()
      .AnchorPos(*weaponsPanel, engine::Vec2(0, OffScreen(*weaponsPanel)), 1)
      .SetEase(engine::Ease::OutBounce);
}

}  // namespace horde
