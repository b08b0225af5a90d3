// Our advertising client for a mobile ad network: initialisation, identifier settings per
// platform, interstitial, rewarded and banner advertisements. Handlers run on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"

namespace engine {

enum class AdNetwork { HordeHouse };

struct AdError {
  int code = 0;
  std::string message;
  std::string fullText;  // code and message together
};

// Outcome of an initialisation or a load; `error` is meaningful when `success` is false.
struct AdResult {
  bool success = false;
  AdError error;
};

// One platform's identifiers.
struct AdIds {
  std::string appId;
  std::string bannerId;
  std::string nonRewardedId;  // interstitial unit
  std::string rewardedId;
};

struct AdSettings {
  std::shared_ptr<AdIds> android = std::make_shared<AdIds>();
  std::shared_ptr<AdIds> ios = std::make_shared<AdIds>();
};

enum class AdShowResult { Failed, Skipped, Finished };
// "Failed", "Skipped" or "Finished".
const char* AdShowResultName(AdShowResult result);

using AdResultHandler = std::function<void(const AdResult&)>;

class AdsClient {
 public:
  virtual ~AdsClient() = default;

  // Calls `onResult` once.
  virtual void Initialize(AdResultHandler onResult) = 0;
  // Values written here are used by later requests.
  virtual std::shared_ptr<AdSettings> Settings() = 0;

  virtual void LoadInterstitial(AdResultHandler onResult) = 0;
  virtual bool IsInterstitialReady() const = 0;
  // `onClosed` runs when the player has closed the advertisement.
  virtual void ShowInterstitial(std::function<void()> onClosed) = 0;

  virtual void LoadRewarded(AdResultHandler onResult) = 0;
  virtual bool IsRewardedReady() const = 0;
  virtual void ShowRewarded(std::function<void(AdShowResult)> onOutcome) = 0;

  virtual void LoadBanner(AdResultHandler onResult) = 0;
  virtual bool IsBannerReady() const = 0;
  // `onAppeared` runs when the banner is on screen.
  virtual void ShowBanner(std::function<void()> onAppeared) = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
};

// The client for a network; the same object on every call.
std::shared_ptr<AdsClient> ObtainAdsClient(AdNetwork network);

class HouseAdsHost;

// The HordeHouse network: advertisements for our own game, served without a network. Requests
// complete on later frames, in real time, as the host component drives the client; nothing
// completes while no host runs. An interstitial or rewarded advertisement is a full-screen panel
// on a top canvas that the player closes with its close button; a banner is a strip at the
// bottom of the screen.
//
// Failures can be forced to see the failure paths: HORDE_ADS_FAIL="3:No fill" makes every load
// fail with code 3 and message "No fill", HORDE_ADS_INIT_FAIL="2:Offline" does the same for
// initialisation; both are read when the client is first obtained.
class HouseAdsClient : public AdsClient, public std::enable_shared_from_this<HouseAdsClient> {
 public:
  static constexpr float kInitSeconds = 0.1f;  // real time until initialisation answers
  static constexpr float kLoadSeconds = 0.5f;  // real time until a load answers
  // A rewarded advertisement closed before this much real time counts as skipped.
  static constexpr float kRewardSeconds = 5.0f;
  static constexpr int kCanvasSortingOrder = 1000;  // over every canvas of the game

  // The process's HordeHouse client (what ObtainAdsClient hands out for it).
  static std::shared_ptr<HouseAdsClient> Shared();

  void Initialize(AdResultHandler onResult) override;
  std::shared_ptr<AdSettings> Settings() override { return settings_; }
  void LoadInterstitial(AdResultHandler onResult) override;
  bool IsInterstitialReady() const override { return interstitialReady_; }
  void ShowInterstitial(std::function<void()> onClosed) override;
  void LoadRewarded(AdResultHandler onResult) override;
  bool IsRewardedReady() const override { return rewardedReady_; }
  void ShowRewarded(std::function<void(AdShowResult)> onOutcome) override;
  void LoadBanner(AdResultHandler onResult) override;
  bool IsBannerReady() const override { return bannerReady_; }
  void ShowBanner(std::function<void()> onAppeared) override;
  void HideBanner() override;
  void DestroyBanner() override;

  // Forced failures: every later request of that kind fails with the error; nullopt clears.
  void SetInitFailure(std::optional<AdError> error) { initFailure_ = std::move(error); }
  void SetLoadFailure(std::optional<AdError> error) { loadFailure_ = std::move(error); }
  // "code:message" as in the environment variables; nullopt for an empty or malformed text.
  static std::optional<AdError> ParseFailure(const std::string& text);

  // What was asked of the client since it was last reset.
  struct Requests {
    int initialize = 0;
    int interstitialLoads = 0;
    int interstitialShows = 0;
    int rewardedLoads = 0;
    int rewardedShows = 0;
    int bannerLoads = 0;
  };
  const Requests& requests() const { return requests_; }
  bool initialized() const { return initialized_; }

  // The advertisement panel on screen (interstitial or rewarded), or null.
  Ref<GameObject> shownPanel() const { return shownPanel_; }
  Ref<GameObject> bannerStrip() const { return banner_; }
  // What the close button does: takes the shown advertisement off and reports it closed.
  void CloseShownAd();

  // Forgets every request, advertisement and identifier (a new run of the application); the
  // forced failures stay as they are.
  void Reset();

  // Driven by the host.
  void Tick(float realSeconds);
  bool Attach(HouseAdsHost& host);
  void Detach(HouseAdsHost& host);
  bool hasHost() const { return static_cast<bool>(host_); }

 private:
  enum class Kind { Init, Interstitial, Rewarded, Banner };
  struct Pending {
    Kind kind;
    float remaining;
    AdResultHandler onResult;
  };
  void Queue(Kind kind, float seconds, AdResultHandler onResult);
  void Complete(Pending& p);
  GameObject* AdCanvas();
  GameObject& BuildFullScreenAd(const std::string& name);

  std::shared_ptr<AdSettings> settings_ = std::make_shared<AdSettings>();
  std::vector<Pending> pending_;
  std::optional<AdError> initFailure_;
  std::optional<AdError> loadFailure_;
  Requests requests_;
  bool initialized_ = false;
  bool interstitialReady_ = false;
  bool rewardedReady_ = false;
  bool bannerReady_ = false;
  Ref<HouseAdsHost> host_;
  Ref<GameObject> canvas_;
  Ref<GameObject> shownPanel_;
  Ref<GameObject> banner_;
  std::function<void()> onInterstitialClosed_;
  std::function<void(AdShowResult)> onRewardedOutcome_;
  std::function<void()> onBannerAppeared_;
  bool showingRewarded_ = false;
  float shownSeconds_ = 0;
};

// Runs the HordeHouse client inside a scene: ticks it every frame in real time and owns the
// canvas its advertisements appear on, a root object that survives scene loads (so an
// advertisement opened by a restart stays up while the game scene reloads under it). Put it on
// the advertising manager's object; the first live host drives the client, later ones idle
// until it is gone. Removing the driving host ends the run: the client is Reset.
class HouseAdsHost : public Component {
 public:
  Sprite poster;     // the advertisement's picture
  Sprite closeIcon;  // on the close button
  Sprite backdrop;   // plain picture tinted behind the poster and under the banner

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace engine
