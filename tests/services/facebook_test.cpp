// The social-network start-up: the identifier, the completion a few frames later, and one start
// for the whole run of the application however often the scene reloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "content/scene/services.h"
#include "game/StaticsParent.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/social_sdk.h"
#include "services/FacebookManager.h"

namespace {

using horde::FacebookManager;

const char* const kDone = "Facebook Init Completed";

class SocialStart : public testing::Test {
 protected:
  SocialStart() {
    // The SDK's state belongs to the process, not to an engine, so it is reset before and after
    // each test; otherwise InitCount would include earlier tests.
    engine::social::Reset();
    e.RegisterScene("Game", [this](engine::Engine& eng) {
      engine::GameObject& app = eng.scene().CreateObject("App");
      app.AddComponent<horde::StaticsParent>();
      engine::Ref<FacebookManager> fb = content::BuildFacebookManager(eng.scene(), app.transform());
      // Runs at load time, so a test must fill sceneAppId before LoadScene. The identifier is set
      // after the manager is built, so the manager must not hand it to the SDK while being built.
      if (!sceneAppId.empty()) fb->appID = sceneAppId;
    });
  }
  ~SocialStart() override { engine::social::Reset(); }

  std::string sceneAppId;
  engine::Engine e;
  engine::Headless h{e};
};

TEST(FacebookManagerDefaults, AppIdIsFifteenDecimalDigits) {
  FacebookManager fb;
  EXPECT_EQ(fb.appID.size(), 15u);
  // The unsigned char matters: passing isdigit a negative char is undefined.
  EXPECT_TRUE(std::all_of(fb.appID.begin(), fb.appID.end(),
                          [](unsigned char c) { return std::isdigit(c) != 0; }));
}

TEST_F(SocialStart, SetsTheIdentifierAndLogsWhenTheSdkHasComeUp) {
  e.LoadScene("Game");
  EXPECT_EQ(engine::social::InitCount(), 1);
  EXPECT_EQ(engine::social::InitAppId(), FacebookManager::Instance->appID);
  // Stops one frame short of the answer, so that the single step below pins down the exact frame.
  h.Step(engine::social::kInitFrames - 1);
  EXPECT_EQ(e.log().Count(kDone), 0) << "the SDK answers a few frames later";
  EXPECT_FALSE(engine::social::IsInitialized());
  h.Step();
  EXPECT_EQ(e.log().Count(kDone), 1);
  EXPECT_TRUE(engine::social::IsInitialized());
}

TEST_F(SocialStart, TheScenesIdentifierIsTheOneUsed) {
  sceneAppId = "123456789012345";
  e.LoadScene("Game");
  EXPECT_EQ(engine::social::AppId(), sceneAppId);
  EXPECT_EQ(engine::social::InitAppId(), sceneAppId);
}

TEST_F(SocialStart, ReloadsStartNothingAgain) {
  e.LoadScene("Game");
  FacebookManager* first = FacebookManager::Instance.get();
  // The first start must survive this reload and still log its completion, once. The ten frames
  // after each reload give an unwanted second start time to show itself in the log.
  h.Step(1);  // a reload while the start-up is still pending
  e.RequestSceneLoad("Game");
  h.Step(10);
  e.RequestSceneLoad("Game");
  h.Step(10);
  EXPECT_EQ(FacebookManager::Instance.get(), first);
  EXPECT_EQ(engine::social::InitCount(), 1);
  EXPECT_EQ(e.log().Count(kDone), 1);
}

}  // namespace
