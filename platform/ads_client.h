// Our advertising client for a mobile ad network: initialisation, identifier settings per
// platform, interstitial, rewarded and banner advertisements. Handlers run on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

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
  AdIds android;
  AdIds ios;
};

enum class AdShowResult { Failed, Skipped, Finished };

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

}  // namespace engine
