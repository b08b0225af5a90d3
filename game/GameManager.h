// The game controller: sets a game up, picks the theme, starts the round at the first shot and
// ends it on a death or a win, paying the reward and announcing unlocks.
#pragma once

#include <cstdint>

#include "platform/object.h"
#include "platform/ui.h"

namespace horde {

class PlayerController;
class InGameUIManager;
class TutorialManager;
class MainMenuUIPanel;
class InfoPanel;
class EnvironmentManager;
class OpponentManager;
class LevelManager;

enum class GameState : std::int32_t { Start = 0, Playing = 1, GameEnd = 2 };

// The last stored round a win still pays and advances to; wins beyond it replay the last round.
inline constexpr std::int32_t kLastRound = 60;

class GameManager : public engine::Component {
 public:
  static engine::Ref<GameManager> Instance;

  engine::Ref<PlayerController> playerController;
  engine::Ref<InGameUIManager> inGameUIManager;
  engine::Ref<TutorialManager> tutorialManager;
  engine::Ref<MainMenuUIPanel> mainMenuUIPanel;
  engine::Ref<InfoPanel> infoPanel;
  engine::Ref<EnvironmentManager> environmentManager;
  engine::Ref<OpponentManager> opponentManager;
  engine::Ref<LevelManager> levelManager;
  GameState gameState = GameState::Start;
  engine::Ref<engine::UIImage> bgImage;

 private:
  std::int32_t randomThemeOrder = 0;

 public:
  // Index of the theme chosen for this game.
  std::int32_t RandomThemeOrder() const { return randomThemeOrder; }

  // Sets a game up: theme, round length, display, spawner, weapon, ground (in that order).
  void Init();
  // Draws a theme and applies background, ground strip template, fog and loading-panel tint.
  void ActivateTheme();
  // Called at every shot; starts the round unless it is running.
  void StartGame();
  // The player was killed: game-over display. The state stays Playing.
  void PlayerDead();
  // The finish line was reached: round won, reward paid, at most one announcement.
  void Gamewon();
  // At most one announcement of an unlocked or upcoming weapon or mask.
  void CheckForUpcomingItems();
  // Hints at a weapon one or two rounds from unlocking; true when it did.
  bool CheckForUpcomingWeapons();
  // The same for masks.
  bool CheckForUpcomingMasks();

  void Awake() override;
};

}  // namespace horde
