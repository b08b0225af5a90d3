/*
 * Builds two service objects under a parent the caller supplies, each pairing an SDK host with the
 * manager component that game code uses. Only the manager's reference is returned; the host stays
 * on the same object.
 */
#include "content/scene/services.h"

#include "content/art/art.h"
#include "platform/ads_client.h"
#include "platform/social_sdk.h"

namespace content {

using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Transform;

const HouseAdIds& GameAdIds() {
  // Filled by position, so the order must match the fields of HouseAdIds: four Android entries,
  // then four iOS. Every field is a const char*, so two swapped entries would still compile.
  static const HouseAdIds ids{
      "house-android-app",      "house-android-banner", "house-android-interstitial",
      "house-android-rewarded", "house-ios-app",        "house-ios-banner",
      "house-ios-interstitial", "house-ios-rewarded"};
  return ids;
}

Ref<horde::AdsManager> BuildAdsManager(Scene& scene, Transform& parent) {
  GameObject& obj = scene.CreateObject("AdsManager", &parent);
  auto& host = obj.AddComponent<engine::HouseAdsHost>();
  // Sprites are looked up by name, so these strings must match the art's names.
  host.poster = FindSprite("house_ad");
  host.closeIcon = FindSprite("icon_close");
  host.backdrop = FindSprite("white");
  auto& ads = obj.AddComponent<horde::AdsManager>();
  const HouseAdIds& ids = GameAdIds();
  ads.androidAppID = ids.androidAppID;
  ads.androidBannerID = ids.androidBannerID;
  ads.androidInterstitialID = ids.androidInterstitialID;
  ads.androidRewardedAdID = ids.androidRewardedAdID;
  ads.iosAppID = ids.iosAppID;
  ads.iosBannerID = ids.iosBannerID;
  ads.iosInterstitialID = ids.iosInterstitialID;
  ads.iosRewardedAdID = ids.iosRewardedAdID;
  return engine::Component::RefOf(&ads);
}

Ref<horde::FacebookManager> BuildFacebookManager(Scene& scene, Transform& parent) {
  GameObject& obj = scene.CreateObject("FacebookManager", &parent);
  // The host's reference is dropped here, since callers get only the manager.
  obj.AddComponent<engine::social::SdkHost>();
  return obj.AddComponentRef<horde::FacebookManager>();
}

}  // namespace content
