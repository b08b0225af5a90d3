#include "ui/InGameUIManager.h"

#include <string>

#include "game/GameManager.h"
#include "game/GameResources.h"
#include "game/LevelManager.h"
#include "platform/engine.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"
#include "services/AdsManager.h"
#include "services/SoundManager.h"
#include "ui/GameWonPanel.h"

namespace horde {

namespace {

// The grenade button sits on the same object as its refill picture.
engine::Button* GrenadeButton(const engine::Ref<engine::UIImage>& image) {
  return image->GetComponent<engine::Button>();
}

void SetGrenadeReady(const engine::Ref<engine::UIImage>& image, bool ready) {
  if (engine::Button* button = GrenadeButton(image)) button->interactable = ready;
}

}  // namespace

void InGameUIManager::Init() {
  levelProgressBar->setFillAmount(0);
  deadEffect->setFillAmount(0);
  gameWonBg->setFillAmount(0);
  currentKills->text = "0";
  const std::int32_t round = PlayerprefsManager::Instance->CurrentRound();
  currentRoundText->text = std::to_string(round + 1);
  nextRoundText->text = std::to_string(round + 2);
  ActivatePanel(InGameUIPanels::MainMenu);
}

void InGameUIManager::CloseAllPanels() {
  gameOverPanel->SetActive(false);
  gameWonPanel->SetActive(false);
  playingPanel->SetActive(false);
  mainMenuPanel->SetActive(false);
}

void InGameUIManager::ActivatePanel(InGameUIPanels currPanel) {
  CloseAllPanels();
  activePanel = currPanel;
  switch (currPanel) {
    case InGameUIPanels::GameOver:
      gameOverPanel->SetActive(true);
      break;
    case InGameUIPanels::Gamewon:
      headerText->text = "Round " +
                         std::to_string(PlayerprefsManager::Instance->CurrentRound() + 1) +
                         "\nComplete";
      gameWonPanel->SetActive(true);
      gameWonPanel->GetComponent<GameWonPanel>()->ActivateZombieAnimation();
      break;
    case InGameUIPanels::MainMenu:
      mainMenuPanel->SetActive(true);
      break;
    case InGameUIPanels::Playing:
      playingPanel->SetActive(true);
      StartCoroutine(GrenadeCooldown());
      break;
    case InGameUIPanels::None:
      break;
  }
}

void InGameUIManager::UpdateProgress() {
  const float z = GameManager::Instance->playerController->transform().position().z;
  // Past the finish line the bar stays full: the fill clamps.
  levelProgressBar->setFillAmount(z / GameManager::Instance->levelManager->levelDistance);
}

void InGameUIManager::UpdateAmmo() {
  const PlayerController& player = *GameManager::Instance->playerController;
  ammoStatus->text = std::to_string(player.leftAmmoInCurrentMag) + "/" +
                     std::to_string(player.weaponMagsLeft * player.bulletCountInSingleMag);
}

void InGameUIManager::UpdateKills(std::int32_t killCount) {
  currentKills->text = std::to_string(killCount);
}

void InGameUIManager::GrenadeUsed() {
  grenadeProgressImage->setFillAmount(0);
  SetGrenadeReady(grenadeProgressImage, false);
  PlayerController& player = *GameManager::Instance->playerController;
  player.StartCoroutine(player.ThrowGrenade());
  StartCoroutine(GrenadeCooldown());
}

engine::Routine InGameUIManager::GrenadeCooldown() {
  grenadeProgressImage->setFillAmount(0);
  SetGrenadeReady(grenadeProgressImage, false);
  while (GameManager::Instance->gameState != GameState::Playing)
    co_await engine::WaitForEndOfFrame{};
  // Game time: the refill stands still while the steering lesson has the game paused. A refill
  // stopped short leaves the button as it is.
  const bool refilled =
      co_await engine()
          .tweens()
          .Fill(*grenadeProgressImage, 1, GameResources::Instance->GrenadeCooldown())
          .SetEase(engine::Ease::Linear)
          .Wait();
  if (!refilled) co_return;
  SetGrenadeReady(grenadeProgressImage, true);
}

// The overlay fills over the panel that comes up at once: the won header must read the stored
// round before the reward moves it on.
void InGameUIManager::PlayerDeath() {
  engine().tweens().Fill(*deadEffect, 1, 0.5f);
  ActivatePanel(InGameUIPanels::GameOver);
}

void InGameUIManager::Gamewon() {
  engine().tweens().Fill(*gameWonBg, 1, 0.5f);
  ActivatePanel(InGameUIPanels::Gamewon);
}

void InGameUIManager::RestartButtonPressed() {
  SoundManager::Instance->PlaySound(SoundTypes::ButtonClick);
  AdsManager::Instance->ShowInterstitial();
  // The new game does not wait for the advertisement; it opens over the reloading scene.
  engine().RequestSceneLoad(engine().activeSceneName());
}

void InGameUIManager::HomeButtonPressed() {
  SoundManager::Instance->PlaySound(SoundTypes::ButtonClick);
}

}  // namespace horde
