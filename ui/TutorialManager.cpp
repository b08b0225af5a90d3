#include "ui/TutorialManager.h"

#include "game/GameManager.h"
#include "game/GameResources.h"
#include "platform/engine.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"

namespace horde {

namespace {

// Asked afresh at every call: the lessons belong to the first rounds only.
bool IsTutorialRound() {
  return PlayerprefsManager::Instance->CurrentRound() <
         GameResources::Instance->RoundCountFoTutorial();
}

}  // namespace

void TutorialManager::Start() { TutorialEnd(true); }

void TutorialManager::ActivateFireTutorial() {
  if (!IsTutorialRound()) return;
  currenttutPhase = TutorialPhases::Fire;
  isTutorialEnd = false;
  moveTutorialPanel->SetActive(false);
  fireTutorialPanel->SetActive(true);
  // The hand taps.
  engine()
      .tweens()
      .Scale(fireTutorialHand->transform(), engine::Vec3(0.7f, 0.7f, 0.7f), 0.25f)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void TutorialManager::ActivateMoveTutorial(float delay) {
  if (!IsTutorialRound()) return;
  StartCoroutine(MoveTutorialProcess(delay));
}

engine::Routine TutorialManager::MoveTutorialProcess(float delay) {
  fireTutorialPanel->SetActive(false);
  // Game time: the player has already run for this long when the lesson appears.
  co_await engine::WaitForSeconds(delay);
  // A round that ended in that second (a death, the finish line) is not paused under its panel.
  const GameManager& game = *GameManager::Instance;
  if (game.gameState != GameState::Playing || game.playerController->isDead) co_return;
  currenttutPhase = TutorialPhases::Move;
  engine().time().timeScale = 0;
  moveTutorialPanel->SetActive(true);

  engine::Tweens& tweens = engine().tweens();
  fireTutorialHand->transform().localScale = engine::Vec3(1, 1, 1);
  tweens.Kill(fireTutorialHand->transform());

  const auto w = static_cast<float>(engine().input().screenWidth());
  const engine::Vec2 rest = moveTutorialHand->anchoredPosition;
  const float left = rest.x - w / 10;
  moveTutorialHand->anchoredPosition = engine::Vec2(left, rest.y);
  // Unscaled: the hand swings while the game stands still.
  tweens.AnchorPosX(*moveTutorialHand, left + w / 5, 1)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetUnscaled();
}

void TutorialManager::TutorialEnd(bool isInit) {
  if (!IsTutorialRound()) return;
  if (isTutorialEnd) {
    if (isInit) isTutorialEnd = false;
    return;
  }
  engine().time().timeScale = 1;
  engine().tweens().Kill(moveTutorialHand->transform());
  moveTutorialHand->anchoredPosition = engine::Vec2(0, 0);
  fireTutorialPanel->SetActive(false);
  moveTutorialPanel->SetActive(false);
  if (!isInit && currenttutPhase == TutorialPhases::Move) {
    currenttutPhase = TutorialPhases::None;
    isTutorialEnd = true;
  }
}

}  // namespace horde
