// The application-level services of the scene: the advertising manager with our house network
// and the social-network start-up, each with the host that stands in for the outside SDK.
#pragma once

#include "platform/object.h"
#include "platform/scene.h"
#include "services/AdsManager.h"
#include "services/FacebookManager.h"

namespace content {

// The advertising manager with our house network's identifiers and the host that runs our
// client, on a new object "AdsManager" under `parent` (the application-level object, so both
// survive scene loads).
engine::Ref<horde::AdsManager> BuildAdsManager(engine::Scene& scene, engine::Transform& parent);

// The social-network start-up with the SDK's host, on a new object "FacebookManager".
engine::Ref<horde::FacebookManager> BuildFacebookManager(engine::Scene& scene,
                                                         engine::Transform& parent);

// The identifiers the scene gives the advertising manager: our own house units, public.
struct HouseAdIds {
  const char* androidAppID;
  const char* androidBannerID;
  const char* androidInterstitialID;
  const char* androidRewardedAdID;
  const char* iosAppID;
  const char* iosBannerID;
  const char* iosInterstitialID;
  const char* iosRewardedAdID;
};
const HouseAdIds& GameAdIds();

}  // namespace content
