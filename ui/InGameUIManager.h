// The screen layer of a game: switches the four panels, keeps the playing display current and
// serves the end panels' restart and home buttons.
#pragma once

#include <cstdint>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace horde {

enum class InGameUIPanels : std::int32_t {
  None = 0,
  GameOver = 1,
  Gamewon = 2,
  MainMenu = 3,
  Playing = 4,
};

class InGameUIManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> gameOverPanel;
  engine::Ref<engine::GameObject> gameWonPanel;
  engine::Ref<engine::GameObject> mainMenuPanel;
  engine::Ref<engine::GameObject> playingPanel;
  engine::Ref<engine::Text> headerText;
  engine::Ref<engine::UIImage> levelProgressBar;
  engine::Ref<engine::Text> currentRoundText;
  engine::Ref<engine::Text> nextRoundText;
  engine::Ref<engine::UIImage> grenadeProgressImage;  // carries the grenade button too
  engine::Ref<engine::UIImage> deadEffect;
  engine::Ref<engine::UIImage> gameWonBg;
  engine::Ref<engine::Text> ammoStatus;
  engine::Ref<engine::Text> currentKills;
  InGameUIPanels activePanel = InGameUIPanels::None;

  // Resets the display and shows the main menu.
  void Init();
  void ActivatePanel(InGameUIPanels currPanel);
  void CloseAllPanels();
  void UpdateProgress();
  void UpdateAmmo();
  void UpdateKills(std::int32_t killCount);
  void GrenadeUsed();
  engine::Routine GrenadeCooldown();
  void PlayerDeath();
  void Gamewon();
  void RestartButtonPressed();
  void HomeButtonPressed();
};

}  // namespace horde
