// The advertising manager over our house client: start-up, identifiers, every load and show
// path with the requests it makes, failures, the single instance across reloads, and the
// advertisement panel that outlives the restart's reload.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/scene/services.h"
#include "game/StaticsParent.h"
#include "platform/ads_client.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "services/AdsManager.h"

namespace {

using engine::AdError;
using engine::HouseAdsClient;
using horde::AdsManager;

// The tests see the manager's callbacks by counting these log lines, so the texts must match what
// is logged letter for letter.
const char* const kReady = "Advertesment platfrom is ready to be used. Initing ids";
const char* const kLoaded = "NonRewardedAds loaded";
const char* const kClosed = "Non Rewarded Ads closed";

// One client serves the whole process, so its counters, settings and failures would pass from one
// test to the next if FreshClient did not clear them.
HouseAdsClient& Client() { return *HouseAdsClient::Shared(); }

void FreshClient() {
  Client().Reset();
  Client().SetInitFailure(std::nullopt);
  Client().SetLoadFailure(std::nullopt);
}

// The game's arrangement: the manager under the application object, which survives reloads.
class Ads : public testing::Test {
 protected:
  Ads() {
    FreshClient();
    // The builder runs on each load, so a reload creates a second App with a second manager beside
    // the surviving one. The reload tests depend on that duplicate being made.
    e.RegisterScene("Game", [](engine::Engine& eng) {
      engine::GameObject& app = eng.scene().CreateObject("App");
      app.AddComponent<horde::StaticsParent>();
      content::BuildAdsManager(eng.scene(), app.transform());
    });
  }
  // A destructor's body runs before the members are destroyed, so the client is reset while the
  // engine it worked with still exists.
  ~Ads() override { FreshClient(); }

  // Loads at once, so tests can check the requests straight after it. Reload merely queues the
  // load, and its step carries it out.
  void Start() { e.LoadScene("Game"); }
  void Reload() {
    e.RequestSceneLoad("Game");
    h.Step();
  }
  int Count(const std::string& line) { return e.log().Count(line); }
  // Gives the live counters, not a snapshot; a test that compares before and after must copy the
  // number first.
  const HouseAdsClient::Requests& Asked() const { return Client().requests(); }
  AdsManager& M() { return *AdsManager::Instance; }
  // Closes the panel as a player would, with a tap on the middle of its button, so the input path
  // is tested too. A failed ASSERT here leaves this helper alone, and the calling test goes on.
  void CloseTheAd() {
    engine::Ref<engine::GameObject> ad = Client().shownPanel();
    ASSERT_TRUE(ad);
    const engine::Transform* close = ad->transform().Find("CloseButton");
    ASSERT_NE(close, nullptr);
    const engine::Rect r = close->gameObject().GetComponent<engine::RectTransform>()->screenRect();
    h.Tap({r.x + r.width / 2, r.y + r.height / 2});
    h.Step();
  }

  // Members are built in the order they are declared, and `h` takes `e`, so the engine must stay
  // first.
  engine::Engine e;
  engine::Headless h{e};
};

TEST_F(Ads, StartUpCopiesTheIdentifiersThenLoadsTheFirstInterstitial) {
  Start();
  EXPECT_EQ(Asked().initialize, 1);
  EXPECT_EQ(Count(kReady), 0) << "the client answers on a later frame";
  // The small margin gets past the frame on which the client answers. It must stay shorter than
  // kLoadSeconds, or the first interstitial would already be ready when the check below expects it
  // not to be.
  h.RunSeconds(HouseAdsClient::kInitSeconds + 0.02f);
  EXPECT_EQ(Count(kReady), 1);
  ASSERT_TRUE(M().settings);
  EXPECT_EQ(M().settings, Client().Settings());
  EXPECT_EQ(M().android, Client().Settings()->android);
  const engine::AdIds& android = *Client().Settings()->android;
  const engine::AdIds& ios = *Client().Settings()->ios;
  const content::HouseAdIds& ids = content::GameAdIds();
  EXPECT_EQ(android.appId, ids.androidAppID);
  EXPECT_EQ(android.bannerId, ids.androidBannerID);
  EXPECT_EQ(android.nonRewardedId, ids.androidInterstitialID);
  EXPECT_EQ(android.rewardedId, ids.androidRewardedAdID);
  EXPECT_EQ(ios.appId, ids.iosAppID);
  EXPECT_EQ(ios.bannerId, ids.iosBannerID);
  EXPECT_EQ(ios.nonRewardedId, ids.iosInterstitialID);
  EXPECT_EQ(ios.rewardedId, ids.iosRewardedAdID);
  EXPECT_EQ(Asked().interstitialLoads, 1);
  EXPECT_FALSE(M().IsInterstitialReady());
  // The load was requested when start-up finished, and part of the margin above has already
  // passed, so a further kLoadSeconds is enough.
  h.RunSeconds(HouseAdsClient::kLoadSeconds);
  EXPECT_EQ(Count(kLoaded), 1);
  EXPECT_TRUE(M().IsInterstitialReady());
  EXPECT_EQ(Asked().interstitialLoads, 1) << "asking whether it is ready requests nothing";
}

TEST_F(Ads, FailedStartUpLogsTheErrorAndWritesNoIdentifiers) {
  // The failure is set before Start because the manager initializes the client during the load.
  // The log line carries the full text, "Error 2: Offline", while a failed load logs just the
  // message, "No fill".
  Client().SetInitFailure(HouseAdsClient::ParseFailure("2:Offline"));
  Start();
  h.RunSeconds(2);
  EXPECT_EQ(Count("Failed to init Error 2: Offline"), 1);
  EXPECT_EQ(Count(kReady), 0);
  EXPECT_EQ(Client().Settings()->android->appId, "");
  EXPECT_EQ(Client().Settings()->ios->nonRewardedId, "");
  EXPECT_FALSE(M().settings);
  EXPECT_EQ(Asked().interstitialLoads, 0);
}

TEST_F(Ads, FailedLoadIsLoggedAndNotRetried) {
  Client().SetLoadFailure(HouseAdsClient::ParseFailure("3:No fill"));
  Start();
  // Long enough for a retry to show up in the count, which has to stay at 1.
  h.RunSeconds(5);
  EXPECT_EQ(Count("Failed to load NonRewardedAds: No fill"), 1);
  EXPECT_EQ(Asked().interstitialLoads, 1);
  EXPECT_FALSE(M().IsInterstitialReady());
  // The next restart brings the next load, and shows nothing meanwhile.
  M().ShowInterstitial();
  EXPECT_EQ(Asked().interstitialLoads, 2);
  EXPECT_FALSE(Client().shownPanel());
}

TEST_F(Ads, ShowWithNothingLoadedShowsNothingAndLoads) {
  Start();
  // The wait falls between two events: start-up is done, so one load is requested, but that load
  // has not finished. Showing now asks for another without waiting for the first, so 1 + 1 = 2.
  h.RunSeconds(0.2f);  // started up, the first load under way
  ASSERT_EQ(Asked().interstitialLoads, 1);
  M().ShowInterstitial();
  EXPECT_EQ(Asked().interstitialLoads, 2);
  EXPECT_EQ(Asked().interstitialShows, 0);
  EXPECT_FALSE(Client().shownPanel());
}

TEST_F(Ads, ClosingAShownInterstitialLogsAndLoadsExactlyOneMore) {
  Start();
  h.RunSeconds(1);
  ASSERT_TRUE(M().IsInterstitialReady());
  M().ShowInterstitial();
  ASSERT_TRUE(Client().shownPanel());
  // Showing uses up the loaded advertisement but requests no new one. The count goes from 1 to 2
  // when the player closes the panel.
  EXPECT_FALSE(M().IsInterstitialReady()) << "a shown advertisement is used up";
  EXPECT_EQ(Asked().interstitialLoads, 1);
  h.RunSeconds(3);
  EXPECT_EQ(Count(kClosed), 0) << "it stays until the player closes it";
  CloseTheAd();
  EXPECT_EQ(Count(kClosed), 1);
  EXPECT_EQ(Asked().interstitialLoads, 2);
  h.Step();
  EXPECT_FALSE(Client().shownPanel());
  // Time for the replacement to arrive. The count staying at 2 shows that a finished load does not
  // start another.
  h.RunSeconds(1);
  EXPECT_EQ(Count(kLoaded), 2);
  EXPECT_EQ(Asked().interstitialLoads, 2);
}

TEST_F(Ads, TheAdCoversTheGameAndOutlivesTheRestartsReload) {
  Start();
  h.RunSeconds(1);
  M().ShowInterstitial();
  // The load is merely queued here, so the panel is already up when the step replaces the scene.
  // Start and this request make the two loads counted below.
  e.RequestSceneLoad("Game");  // the restart button does both in one frame
  h.Step();
  ASSERT_EQ(e.sceneLoadCount(), 2);
  engine::Ref<engine::GameObject> ad = Client().shownPanel();
  ASSERT_TRUE(ad);
  std::vector<engine::RaycastResult> hits;
  e.eventSystem().RaycastAll({270, 480}, hits);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().gameObject->name, "HouseInterstitial");
  const engine::Canvas* top =
      hits.front().gameObject->GetComponent<engine::RectTransform>()->canvas();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->sortingOrder, HouseAdsClient::kCanvasSortingOrder);
  // The close must still reach the manager after the reload, which needs both the panel and the
  // manager to have survived it.
  CloseTheAd();
  EXPECT_EQ(Count(kClosed), 1);
}

TEST_F(Ads, RewardedPaths) {
  Start();
  h.RunSeconds(0.2f);
  // Nothing loaded: one load from the readiness check and one more from the show.
  M().ShowRewardedAd(horde::RewardedAdRewardTypes::SkinChange);
  EXPECT_EQ(Asked().rewardedLoads, 2);
  EXPECT_EQ(Asked().rewardedShows, 0);
  // Unlike IsInterstitialReady, this check requests a load when nothing is ready: two from the
  // show above and one here make 3. None replaces another, so three "loaded" lines follow.
  EXPECT_FALSE(M().IsRewardedAdReady());
  EXPECT_EQ(Asked().rewardedLoads, 3);
  h.RunSeconds(0.6f);
  EXPECT_EQ(Count("RewardedAds loaded"), 3);
  EXPECT_TRUE(M().IsRewardedAdReady());
  EXPECT_EQ(Asked().rewardedLoads, 3) << "ready: no load";

  struct Case {
    float watch;
    const char* line;
  };
  // The result depends on how long the panel was up before it was closed: 1 second is too short
  // for the reward, and kRewardSeconds plus a margin is enough.
  for (Case c :
       {Case{1, "Ads finished with result: Skipped"},
        Case{HouseAdsClient::kRewardSeconds + 0.1f, "Ads finished with result: Finished"}}) {
    ASSERT_TRUE(M().IsRewardedAdReady());
    // Copied, since the counters are live. The first pass goes from 3 to 4 and the second from 4
    // to 5, one load for each close.
    const int loads = Asked().rewardedLoads;
    M().ShowRewardedAd(horde::RewardedAdRewardTypes::DecreaseLooper);
    ASSERT_TRUE(Client().shownPanel());
    h.RunSeconds(c.watch);
    CloseTheAd();
    EXPECT_EQ(Count(c.line), 1);
    EXPECT_EQ(Asked().rewardedLoads, loads + 1);
    // Lets the load requested by the close finish, as the next pass begins by requiring a ready
    // advertisement.
    h.RunSeconds(0.6f);
  }
}

TEST_F(Ads, BannerPaths) {
  Start();
  h.RunSeconds(0.2f);
  M().LoadBanner();
  EXPECT_FALSE(M().IsBannerReady());
  h.RunSeconds(0.6f);
  EXPECT_EQ(Count("Banner ad loaded"), 1);
  ASSERT_TRUE(M().IsBannerReady());
  M().ShowBanner();
  EXPECT_EQ(Count("Banner Appeared"), 0);
  h.Step();
  EXPECT_EQ(Count("Banner Appeared"), 1);
  ASSERT_TRUE(Client().bannerStrip());
  EXPECT_TRUE(Client().bannerStrip()->activeInHierarchy());
  // Hiding keeps the strip and makes it inactive. Destroying removes it, which takes a step, and
  // also uses up the loaded banner, so a new LoadBanner is needed before the next show.
  M().HideBanner();
  EXPECT_FALSE(Client().bannerStrip()->activeInHierarchy());
  M().DestroyBanner();
  h.Step();
  EXPECT_FALSE(Client().bannerStrip());
  EXPECT_FALSE(M().IsBannerReady());

  Client().SetLoadFailure(HouseAdsClient::ParseFailure("3:No fill"));
  M().LoadBanner();
  h.RunSeconds(0.6f);
  EXPECT_EQ(Count("Failed to load banner ads: No fill"), 1);
}

TEST_F(Ads, ReloadsKeepTheFirstManagerAndStartTheClientOnce) {
  Start();
  h.RunSeconds(1);
  AdsManager* first = AdsManager::Instance.get();
  for (int i = 0; i < 3; ++i) Reload();
  h.RunSeconds(1);
  EXPECT_EQ(AdsManager::Instance.get(), first);
  EXPECT_EQ(Asked().initialize, 1);
  EXPECT_EQ(Count(kReady), 1);
  // Instance would not reveal a leftover duplicate, so the managers under each root are counted.
  int managers = 0;
  for (engine::GameObject* root : e.scene().Roots()) {
    std::vector<AdsManager*> found;
    root->GetComponentsInChildren(found, true);
    managers += static_cast<int>(found.size());
  }
  EXPECT_EQ(managers, 1);
}

TEST_F(Ads, ANewManagerAfterTheFirstWasRemovedStartsAgain) {
  Start();
  h.RunSeconds(1);
  // Destroy merely asks for the removal; the step performs it, and after that Instance must read
  // as empty.
  AdsManager::Instance->gameObject().Destroy();
  h.Step();
  EXPECT_FALSE(AdsManager::Instance);
  EXPECT_FALSE(Client().hasHost()) << "the run it served is over";
  // The application object still stands, so the next load's copy goes with its duplicate:
  // remove that too, as a new start of the game would.
  for (engine::GameObject* root : e.scene().Roots()) root->Destroy();
  h.Step();
  Reload();
  h.RunSeconds(1);
  ASSERT_TRUE(AdsManager::Instance);
  EXPECT_EQ(Asked().initialize, 1) << "counted afresh since the reset";
  // The client's counters restarted when its host went, but the log belongs to the engine and
  // covers both runs, so it holds two ready lines beside one counted initialize.
  EXPECT_EQ(Count(kReady), 2);
  EXPECT_TRUE(M().IsInterstitialReady());
}

TEST(HouseAdsFailureSetting, ReadsCodeAndMessage) {
  struct Case {
    const char* text;
    bool valid;
    int code;
    const char* message;
    const char* full;
  };
  // The text is split at the first colon, so "7:Timed out: retry later" keeps its second colon in
  // the message. The message may be empty, as in "12:", but the code may not be, and it must be
  // made of digits: ":No fill" and "x3:No fill" give no value.
  for (Case c : {Case{"3:No fill", true, 3, "No fill", "Error 3: No fill"},
                 Case{"12:", true, 12, "", "Error 12: "},
                 Case{"7:Timed out: retry later", true, 7, "Timed out: retry later",
                      "Error 7: Timed out: retry later"},
                 Case{"", false, 0, "", ""}, Case{"No fill", false, 0, "", ""},
                 Case{":No fill", false, 0, "", ""}, Case{"x3:No fill", false, 0, "", ""}}) {
    const std::optional<AdError> e = HouseAdsClient::ParseFailure(c.text);
    ASSERT_EQ(e.has_value(), c.valid) << c.text;
    // A row that expects no value gets past the ASSERT with an empty optional, which must not be
    // dereferenced.
    if (!e) continue;
    EXPECT_EQ(e->code, c.code);
    EXPECT_EQ(e->message, c.message);
    EXPECT_EQ(e->fullText, c.full);
  }
}

}  // namespace
