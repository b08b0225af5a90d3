// The application-level object: settings applied once per run, surviving every reload.
#include <gtest/gtest.h>

#include "game/StaticsParent.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"

namespace {

using horde::StaticsParent;

// Runs on each load of the scene, so a reload creates another StaticsParent beside the surviving
// one; the reload test depends on that.
void BuildScene(engine::Engine& e) {
  e.scene().CreateObject("Statics").AddComponent<StaticsParent>();
}

TEST(StaticsParent, FirstLoadSetsSixtyFramesAndAScreenThatNeverSleeps) {
  engine::Engine e;
  engine::Headless h(e);
  e.RegisterScene("Game", BuildScene);
  e.LoadScene("Game");
  EXPECT_EQ(e.application().targetFrameRate, 60);
  EXPECT_EQ(e.application().sleepTimeout, engine::Application::kNeverSleep);
  EXPECT_TRUE(StaticsParent::Instance->gameObject().dontDestroyOnLoad());
}

TEST(StaticsParent, SurvivesReloadsAndAppliesItsSettingsOncePerRun) {
  engine::Engine e;
  engine::Headless h(e);
  e.RegisterScene("Game", BuildScene);
  e.LoadScene("Game");
  // Kept so that the instance after the reloads can be compared with the one from the first load.
  StaticsParent* first = StaticsParent::Instance.get();
  ASSERT_NE(first, nullptr);
  // Changed later in the run (a settings screen, say): a reload must not put 60 back.
  e.application().targetFrameRate = 30;
  e.application().sleepTimeout = 0;
  for (int reload = 0; reload < 2; ++reload) {
    e.RequestSceneLoad("Game");
    // The load is only requested above; two frames per reload let it happen and let the extra
    // copy's removal take effect before the count.
    h.Step(2);
  }
  EXPECT_EQ(StaticsParent::Instance.get(), first);
  EXPECT_EQ(e.application().targetFrameRate, 30);
  EXPECT_EQ(e.application().sleepTimeout, 0);
  int copies = 0;
  // BuildScene gives its object no parent, so a leftover copy would be among the roots.
  for (engine::GameObject* root : e.scene().Roots())
    if (root->GetComponent<StaticsParent>()) ++copies;
  EXPECT_EQ(copies, 1) << "the copies the reloads brought removed themselves";
}

}  // namespace
