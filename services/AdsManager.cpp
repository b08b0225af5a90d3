/*
 * Drives the advertising client from start-up to the showing of ads. Awake obtains the client and
 * initialises it; the success reply fills in the identifiers and asks for the first interstitial,
 * so nothing is loaded before that reply. Client callbacks hold a Ref to the manager instead of a
 * bare pointer, because a reply may come after the component is gone. Closing an interstitial or
 * finishing a rewarded ad asks for the next one.
 */
#include "services/AdsManager.h"

#include "platform/engine.h"

namespace horde {

engine::Ref<AdsManager> AdsManager::Instance;

namespace {

// Writes to the manager's log while the manager still exists; a reply that comes after its
// scene is gone has nobody to tell.
void Say(const engine::Ref<AdsManager>& manager, const std::string& line) {
  if (AdsManager* m = manager.get()) m->engine().log().Write(line);
}

// A load reply: one line for either outcome.
engine::AdResultHandler LoadReply(engine::Ref<AdsManager> manager, std::string loaded,
                                  std::string failed) {
  return [manager, loaded = std::move(loaded),
          failed = std::move(failed)](const engine::AdResult& result) {
    Say(manager, result.success ? loaded : failed + result.error.message);
  };
}

}  // namespace

// Only the component that wins the registration initialises the client; a duplicate leaves its own
// client null.
void AdsManager::Awake() {
  if (engine::RegisterSingleInstance(*this, Instance)) Init();
}

void AdsManager::Init() {
  client = engine::ObtainAdsClient(engine::AdNetwork::HordeHouse);
  engine::Ref<AdsManager> self = RefOf(this);
  client->Initialize([self](const engine::AdResult& result) {
    AdsManager* manager = self.get();
    // The members below are called on the manager itself, so a reply after its end has to stop
    // here.
    if (!manager) return;
    if (!result.success) {
      Say(self, "Failed to init " + result.error.fullText);
      return;
    }
    Say(self, "Advertesment platfrom is ready to be used. Initing ids");
    // Identifiers go in before the first load, which would otherwise be requested without them.
    manager->InitIds();
    manager->LoadInterstitialAd();
  });
}

// Writes through the pointers the client's settings hand out, so the client has to exist already.
// The interstitial id goes into the field called nonRewardedId.
void AdsManager::InitIds() {
  settings = client->Settings();
  android = settings->android;
  ios = settings->ios;
  android->appId = androidAppID;
  android->bannerId = androidBannerID;
  android->rewardedId = androidRewardedAdID;
  android->nonRewardedId = androidInterstitialID;
  ios->appId = iosAppID;
  ios->bannerId = iosBannerID;
  ios->rewardedId = iosRewardedAdID;
  ios->nonRewardedId = iosInterstitialID;
}

void AdsManager::LoadInterstitialAd() {
  client->LoadInterstitial(
      LoadReply(RefOf(this), "NonRewardedAds loaded", "Failed to load NonRewardedAds: "));
}

bool AdsManager::IsInterstitialReady() { return client->IsInterstitialReady(); }

void AdsManager::ShowInterstitial() {
  if (!IsInterstitialReady()) {
    // Nothing is shown this time; the load serves a later call.
    LoadInterstitialAd();
    return;
  }
  engine::Ref<AdsManager> self = RefOf(this);
  client->ShowInterstitial([self] {
    Say(self, "Non Rewarded Ads closed");
    if (AdsManager* manager = self.get()) manager->LoadInterstitialAd();
  });
}

void AdsManager::LoadRewardedAd() {
  client->LoadRewarded(
      LoadReply(RefOf(this), "RewardedAds loaded", "Failed to load RewardedAds: "));
}

bool AdsManager::IsRewardedAdReady() {
  // Asking has a side effect: a missing ad is requested, then the client is asked again, so the
  // answer reflects its state after the request.
  if (!client->IsRewardedReady()) LoadRewardedAd();
  return client->IsRewardedReady();
}

void AdsManager::ShowRewardedAd(RewardedAdRewardTypes rewardType) {
  if (!IsRewardedAdReady()) {
    LoadRewardedAd();
    return;
  }
  engine::Ref<AdsManager> self = RefOf(this);
  // The reward kind travels with the request; no reward is granted here.
  client->ShowRewarded([self, rewardType](engine::AdShowResult outcome) {
    static_cast<void>(rewardType);
    if (AdsManager* manager = self.get()) manager->LoadRewardedAd();
    Say(self, std::string("Ads finished with result: ") + engine::AdShowResultName(outcome));
  });
}

void AdsManager::LoadBanner() {
  client->LoadBanner(LoadReply(RefOf(this), "Banner ad loaded", "Failed to load banner ads: "));
}

void AdsManager::ShowBanner() {
  engine::Ref<AdsManager> self = RefOf(this);
  client->ShowBanner([self] { Say(self, "Banner Appeared"); });
}

void AdsManager::HideBanner() { client->HideBanner(); }

void AdsManager::DestroyBanner() { client->DestroyBanner(); }

bool AdsManager::IsBannerReady() { return client->IsBannerReady(); }

}  // namespace horde
