// The wrapper around our advertising client: initialises it, copies the game's identifiers,
// keeps an interstitial loading for restarts and logs every outcome.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads_client.h"
#include "platform/object.h"

namespace horde {

enum class RewardedAdRewardTypes : std::int32_t { DecreaseLooper = 0, SkinChange = 1 };

class AdsManager : public engine::Component {
 public:
  static engine::Ref<AdsManager> Instance;

  std::shared_ptr<engine::AdsClient> client;
  std::string androidAppID;
  std::string androidBannerID;
  std::string androidInterstitialID;
  std::string androidRewardedAdID;
  std::string iosAppID;
  std::string iosBannerID;
  std::string iosInterstitialID;
  std::string iosRewardedAdID;
  std::shared_ptr<engine::AdSettings> settings;
  std::shared_ptr<engine::AdIds> android;
  std::shared_ptr<engine::AdIds> ios;

  void Init();
  void InitIds();
  void LoadInterstitialAd();
  bool IsInterstitialReady();
  void ShowInterstitial();
  void LoadRewardedAd();
  bool IsRewardedAdReady();
  void ShowRewardedAd(RewardedAdRewardTypes rewardType);
  void LoadBanner();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  bool IsBannerReady();

  void Awake() override;
};

}  // namespace horde
