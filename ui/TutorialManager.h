// The first round's lessons: firing, then steering with the game paused until the player steers.
#pragma once

#include <cstdint>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace horde {

// The phase goes from None to Fire in ActivateFireTutorial, then to Move once MoveTutorialProcess
// has waited out its delay and stopped game time. TutorialEnd sets the time scale back to 1.
class TutorialManager : public engine::Component {
 public:
  enum class TutorialPhases : std::int32_t { Fire = 0, Move = 1, None = 2 };

  engine::Ref<engine::GameObject> fireTutorialPanel;
  engine::Ref<engine::GameObject> fireTutorialHand;
  engine::Ref<engine::GameObject> moveTutorialPanel;
  engine::Ref<engine::RectTransform> moveTutorialHand;

 private:
  TutorialPhases currenttutPhase = TutorialPhases::None;

 public:
  // Set when TutorialEnd(false) closes the Move phase; a call during Fire hides the panels without
  // setting it.
  bool isTutorialEnd = false;

  TutorialPhases CurrenttutPhase() const { return currenttutPhase; }

  void ActivateFireTutorial();
  void ActivateMoveTutorial(float delay);
  engine::Routine MoveTutorialProcess(float delay);
  void TutorialEnd(bool isInit);

  void Start() override;
};

}  // namespace horde
