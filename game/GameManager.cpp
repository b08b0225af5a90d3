#include "game/GameManager.h"

#include <string>

#include "environment/EnvironmentManager.h"
#include "game/GameResources.h"
#include "game/LevelManager.h"
#include "opponents/OpponentManager.h"
#include "platform/engine.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"
#include "services/SoundManager.h"
#include "ui/InGameUIManager.h"
#include "ui/InfoPanel.h"
#include "ui/MainMenuUIPanel.h"
#include "ui/TutorialManager.h"

namespace horde {

engine::Ref<GameManager> GameManager::Instance;

void GameManager::Awake() { engine::RegisterSingleInstance(*this, Instance); }

void GameManager::Init() {
  // The theme comes first: it hands the ground its strip template before the ground is laid.
  ActivateTheme();
  levelManager->Init();
  inGameUIManager->Init();
  // Hosted here, so the spawner runs as long as the game controller exists; its first step
  // places the opening set around the player as it stands now.
  StartCoroutine(opponentManager->SpawnOpponents());
  playerController->InitPlayer();
  environmentManager->InitGround();
}

void GameManager::ActivateTheme() {
  const std::vector<Theme>& themes = GameResources::Instance->themes.themes;
  randomThemeOrder = engine().random().Range(0, static_cast<int>(themes.size()));
  const Theme& theme = themes[static_cast<std::size_t>(randomThemeOrder)];
  bgImage->sprite = theme.themeBg;
  environmentManager->terrainPrefab = theme.terrainPrefab;
  engine::RenderSettings& render = engine().renderSettings();
  render.fog = true;
  render.fogColor = theme.fogColor;
  if (auto* cover = mainMenuUIPanel->loadingPanel->GetComponent<engine::UIImage>())
    cover->color = engine::Color(theme.fogColor.r, theme.fogColor.g, theme.fogColor.b, 1);
}

void GameManager::StartGame() {
  // Every shot comes here; only the first of a round does anything.
  if (gameState == GameState::Playing) return;
  gameState = GameState::Playing;
  inGameUIManager->ActivatePanel(InGameUIPanels::Playing);
  SoundManager::Instance->PlaySound(SoundTypes::Walking);
  tutorialManager->ActivateMoveTutorial(1);
}

void GameManager::PlayerDead() {
  // The state stays Playing: the player's own dead flag is what stops the run.
  inGameUIManager->PlayerDeath();
}

void GameManager::Gamewon() {
  gameState = GameState::GameEnd;
  SoundManager::Instance->walking->Stop();
  // The round-complete header reads the stored round now, so it names the round just won.
  inGameUIManager->Gamewon();
  PlayerprefsManager& progress = *PlayerprefsManager::Instance;
  // The last round still pays and advances; wins beyond it replay round 60. Gold and round are
  // one commit: paid without the round advanced, the round would be played and paid again.
  if (progress.CurrentRound() < PlayerprefsManager::kLastRound) {
    const engine::WriteBatch reward = progress.OneAct();
    progress.PlayerGold(AddSaturated(progress.PlayerGold(), GameResources::Instance->RoundPrice()));
    progress.CurrentRound(progress.CurrentRound() + 1);
  }
  CheckForUpcomingItems();
}

namespace {

// Announces the first item of `items` (catalogue order) whose unlock round is `round`.
template <class Item>
bool AnnounceUnlocked(InfoPanel& panel, std::int32_t round, const std::vector<Item>& items,
                      std::int32_t Item::*unlockRound, engine::Sprite Item::*picture,
                      const std::string& header) {
  for (const Item& item : items) {
    if (item.*unlockRound == round) {
      panel.Init(header, item.*picture, false);
      return true;
    }
  }
  return false;
}

// Hints at the first item of `items` that unlocks one or two rounds after `round`.
template <class Item>
bool HintUpcoming(InfoPanel& panel, std::int32_t round, const std::vector<Item>& items,
                  std::int32_t Item::*unlockRound, engine::Sprite Item::*picture) {
  for (const Item& item : items) {
    const std::int32_t unlock = item.*unlockRound;
    if (round < unlock && unlock - round <= 2) {
      // The plural stays for a single round: "1 Rounds".
      panel.Init(std::to_string(unlock - round) + " Rounds\n To Unlock", item.*picture, false);
      return true;
    }
  }
  return false;
}

}  // namespace

void GameManager::CheckForUpcomingItems() {
  const std::int32_t round = PlayerprefsManager::Instance->CurrentRound();
  const GameResources& resources = *GameResources::Instance;
  // Something unlocked this very round is always announced, weapons before masks.
  if (AnnounceUnlocked(*infoPanel, round, resources.weapons.weapons, &Weapon::roundToUnlockLevel,
                       &Weapon::weaponImageBIG, "New Weapon\n Unlocked"))
    return;
  if (AnnounceUnlocked(*infoPanel, round, resources.masks.masks, &Mask::unlockRound,
                       &Mask::maskSprite, "New Mask\n Unlocked"))
    return;
  // Hints are rarer: 24 wins in 100 go on to look for something one or two rounds away.
  if (engine().random().Range(0, 100) <= 75) return;
  if (engine().random().Range(0, 2) == 0) {
    if (!CheckForUpcomingWeapons()) CheckForUpcomingMasks();
  } else {
    if (!CheckForUpcomingMasks()) CheckForUpcomingWeapons();
  }
}

bool GameManager::CheckForUpcomingWeapons() {
  return HintUpcoming(*infoPanel, PlayerprefsManager::Instance->CurrentRound(),
                      GameResources::Instance->weapons.weapons, &Weapon::roundToUnlockLevel,
                      &Weapon::weaponImageBIG);
}

bool GameManager::CheckForUpcomingMasks() {
  return HintUpcoming(*infoPanel, PlayerprefsManager::Instance->CurrentRound(),
                      GameResources::Instance->masks.masks, &Mask::unlockRound, &Mask::maskSprite);
}

}  // namespace horde
