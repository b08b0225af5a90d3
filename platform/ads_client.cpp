/*
 * Serves the game's own advertisements through a queue of timed requests. Initialising and loading
 * each add an entry with a countdown, and Tick, called each frame by the driving host, runs the
 * countdowns down and passes expired entries to Complete, which sets the ready flags and answers
 * the handler. The order is initialise, load, then show: a show uses the flag its load has set.
 * One shown-panel reference serves interstitial and rewarded advertisements alike, so they never
 * overlap, while the banner has its own strip. The host supplies the pictures and the scene for
 * the canvas, and its removal ends the run.
 */
#include "platform/ads_client.h"

#include <cstdlib>
#include <utility>

#include "platform/engine.h"
#include "platform/ui.h"

namespace engine {

namespace {

// An unset variable and a malformed one both give nullopt, so neither forces a failure.
std::optional<AdError> FailureFromEnvironment(const char* variable) {
  const char* text = std::getenv(variable);
  return text ? HouseAdsClient::ParseFailure(text) : std::nullopt;
}

AdResult Success() { return AdResult{true, {}}; }
AdResult Failure(AdError e) { return AdResult{false, std::move(e)}; }

AdError MakeError(int code, std::string message) {
  AdError e;
  e.code = code;
  e.fullText = "Error " + std::to_string(code) + ": " + message;
  // Moved last, because the line above still reads the text.
  e.message = std::move(message);
  return e;
}

// Codes our network answers with on its own.
constexpr int kNotInitialised = 1;

const Color kBackdrop{0.05f, 0.04f, 0.08f, 1};
const Color kOutline{0, 0, 0, 1};

RectTransform& AddRect(GameObject& obj, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                       Vec2 size) {
  auto& rt = obj.AddComponent<RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return rt;
}

Text& AddTitle(GameObject& parent, const char* title, float fontSize) {
  GameObject& obj = parent.scene().CreateObject("Title", &parent.transform());
  auto& text = obj.AddComponent<Text>();
  text.text = title;
  text.raycastTarget = false;
  text.fontSize = fontSize;
  text.bold = true;
  text.outline = kOutline;
  return text;
}

}  // namespace

const char* AdShowResultName(AdShowResult result) {
  switch (result) {
    case AdShowResult::Failed:
      return "Failed";
    case AdShowResult::Skipped:
      return "Skipped";
    case AdShowResult::Finished:
      return "Finished";
  }
  return "Failed";
}

std::shared_ptr<AdsClient> ObtainAdsClient(AdNetwork network) {
  switch (network) {
    case AdNetwork::HordeHouse:
      return HouseAdsClient::Shared();
  }
  return HouseAdsClient::Shared();
}

std::shared_ptr<HouseAdsClient> HouseAdsClient::Shared() {
  // Built on the first call and kept for the process, so changing the environment variables later
  // has no effect.
  static const std::shared_ptr<HouseAdsClient> client = [] {
    auto c = std::make_shared<HouseAdsClient>();
    c->SetInitFailure(FailureFromEnvironment("HORDE_ADS_INIT_FAIL"));
    c->SetLoadFailure(FailureFromEnvironment("HORDE_ADS_FAIL"));
    return c;
  }();
  return client;
}

// Splits at the first colon, so the message may hold further colons: "3:No fill" gives code 3 and
// message "No fill". An empty message is accepted, an empty code is not.
std::optional<AdError> HouseAdsClient::ParseFailure(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  const std::string codeText = text.substr(0, colon);
  char* end = nullptr;
  const long code = std::strtol(codeText.c_str(), &end, 10);
  // strtol stops at the first character that is not part of the number, so "3x:No fill" leaves end
  // on the x and is rejected.
  if (*end != '\0') return std::nullopt;
  return MakeError(static_cast<int>(code), text.substr(colon + 1));
}

// Queued requests are dropped without an answer, and so are the handlers of a shown advertisement.
// The settings become a new object, so a pointer obtained earlier from Settings() no longer
// reaches the client. Host and canvas stay; Detach is what lets go of those.
void HouseAdsClient::Reset() {
  pending_.clear();
  requests_ = {};
  settings_ = std::make_shared<AdSettings>();
  initialized_ = interstitialReady_ = rewardedReady_ = bannerReady_ = false;
  if (GameObject* panel = shownPanel_.get()) panel->Destroy();
  if (GameObject* strip = banner_.get()) strip->Destroy();
  shownPanel_.reset();
  banner_.reset();
  onInterstitialClosed_ = nullptr;
  onRewardedOutcome_ = nullptr;
  onBannerAppeared_ = nullptr;
  showingRewarded_ = false;
  shownSeconds_ = 0;
}

void HouseAdsClient::Queue(Kind kind, float seconds, AdResultHandler onResult) {
  pending_.push_back({kind, seconds, std::move(onResult)});
}

void HouseAdsClient::Initialize(AdResultHandler onResult) {
  ++requests_.initialize;
  Queue(Kind::Init, kInitSeconds, std::move(onResult));
}

void HouseAdsClient::LoadInterstitial(AdResultHandler onResult) {
  ++requests_.interstitialLoads;
  Queue(Kind::Interstitial, kLoadSeconds, std::move(onResult));
}

void HouseAdsClient::LoadRewarded(AdResultHandler onResult) {
  ++requests_.rewardedLoads;
  Queue(Kind::Rewarded, kLoadSeconds, std::move(onResult));
}

void HouseAdsClient::LoadBanner(AdResultHandler onResult) {
  ++requests_.bannerLoads;
  Queue(Kind::Banner, kLoadSeconds, std::move(onResult));
}

// A forced load failure is checked before the initialised flag, so it is reported even when
// initialisation never succeeded. The ready flag is set before the handler runs, which lets the
// handler show the advertisement at once.
void HouseAdsClient::Complete(Pending& p) {
  AdResult result = Success();
  if (p.kind == Kind::Init) {
    if (initFailure_) {
      result = Failure(*initFailure_);
    } else {
      initialized_ = true;
    }
  } else if (loadFailure_) {
    result = Failure(*loadFailure_);
  } else if (!initialized_) {
    result = Failure(MakeError(kNotInitialised, "Client not initialised"));
  } else {
    switch (p.kind) {
      case Kind::Interstitial:
        interstitialReady_ = true;
        break;
      case Kind::Rewarded:
        rewardedReady_ = true;
        break;
      case Kind::Banner:
        bannerReady_ = true;
        break;
      // Cannot occur here, as the first branch took it; listed to keep the switch complete.
      case Kind::Init:
        break;
    }
  }
  if (p.onResult) p.onResult(result);
}

void HouseAdsClient::Tick(float realSeconds) {
  // Counted before the handlers run, so an advertisement opened by one of them starts at 0 without
  // this frame's time.
  if (showingRewarded_) shownSeconds_ += realSeconds;
  // Handlers may ask for more; those wait for later ticks.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // With ticks of 0.2 s, a load queued at 0.5 s goes to 0.3, 0.1 and then below 0, so it answers
    // on the third tick.
    it->remaining -= realSeconds;
    if (it->remaining <= 0) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Runs after the walk, since a handler that queues a request grows pending_ and would invalidate
  // the iterator.
  for (Pending& p : due) Complete(p);
  // Comes after the load handlers, so a banner shown from one of them is reported in the same
  // tick. The handler is moved out first, so it may call ShowBanner again and register a new one.
  if (onBannerAppeared_ && banner_) {
    auto appeared = std::move(onBannerAppeared_);
    onBannerAppeared_ = nullptr;
    appeared();
  }
}

bool HouseAdsClient::Attach(HouseAdsHost& host) {
  // True for the host already attached too, which lets Update repeat the call every frame.
  if (host_) return host_.get() == &host;
  host_ = Component::RefOf(&host);
  return true;
}

void HouseAdsClient::Detach(HouseAdsHost& host) {
  // An idle second host may go without disturbing the run.
  if (host_.get() != &host) return;
  // The canvas belongs to the host that made it, and the run it served is over.
  Reset();
  if (GameObject* canvas = canvas_.get()) canvas->Destroy();
  host_.reset();
  canvas_.reset();
}

// Null without a host. Otherwise the canvas is made on first need and reused.
GameObject* HouseAdsClient::AdCanvas() {
  HouseAdsHost* host = host_.get();
  if (!host) return nullptr;
  if (!canvas_) {
    GameObject& root = host->gameObject().scene().CreateObject("HouseAds");
    root.DontDestroyOnLoad();
    root.AddComponent<Canvas>().sortingOrder = kCanvasSortingOrder;
    canvas_ = root.ref();
  }
  return canvas_.get();
}

// Needs a live host, as the canvas is dereferenced unchecked: both callers test AdCanvas() first.
GameObject& HouseAdsClient::BuildFullScreenAd(const std::string& name) {
  GameObject& canvas = *AdCanvas();
  HouseAdsHost& host = *host_;
  Scene& scene = canvas.scene();
  GameObject& panel = scene.CreateObject(name, &canvas.transform());
  panel.AddComponent<RectTransform>().Stretch();
  // The backdrop takes every touch, so nothing of the game reacts while the ad is up.
  auto& back = panel.AddComponent<UIImage>();
  back.sprite = host.backdrop;
  back.color = kBackdrop;

  GameObject& poster = scene.CreateObject("Poster", &panel.transform());
  // As high as the picture is on the narrowest phone, so the title lands on the picture.
  AddRect(poster, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -20}, {-48, 600});
  auto& picture = poster.AddComponent<UIImage>();
  picture.sprite = host.poster;
  picture.preserveAspect = true;
  picture.raycastTarget = false;

  Text& title = AddTitle(poster, "HORDE RUN", 72);
  // No wider than the picture, so it breaks the same way on every phone.
  AddRect(title.gameObject(), {0.5f, 0.7f}, {0.5f, 0.94f}, {0.5f, 0.5f}, {0, 0}, {380, 0});

  GameObject& close = scene.CreateObject("CloseButton", &panel.transform());
  // Anchor and pivot are both the top right corner, so the button sits 24 units in from each edge.
  AddRect(close, {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {112, 112});
  close.AddComponent<UIImage>().sprite = host.closeIcon;
  // Weak, so the button's listener does not keep the client alive.
  std::weak_ptr<HouseAdsClient> self = weak_from_this();
  close.AddComponent<Button>().AddListener([self] {
    if (auto client = self.lock()) client->CloseShownAd();
  });
  shownPanel_ = panel.ref();
  return panel;
}

void HouseAdsClient::ShowInterstitial(std::function<void()> onClosed) {
  ++requests_.interstitialShows;
  // Returns without calling onClosed, unlike ShowRewarded, which reports Failed.
  if (!interstitialReady_ || shownPanel_) return;
  // One load pays for one show; the next needs a new load.
  interstitialReady_ = false;
  if (!AdCanvas()) {
    // Nowhere to show it: it counts as seen and closed.
    if (onClosed) onClosed();
    return;
  }
  BuildFullScreenAd("HouseInterstitial");
  showingRewarded_ = false;
  onInterstitialClosed_ = std::move(onClosed);
}

void HouseAdsClient::ShowRewarded(std::function<void(AdShowResult)> onOutcome) {
  ++requests_.rewardedShows;
  // A refused show leaves the ready flag as it was, so a loaded advertisement can still be shown
  // later.
  if (!rewardedReady_ || shownPanel_ || !AdCanvas()) {
    if (onOutcome) onOutcome(AdShowResult::Failed);
    return;
  }
  rewardedReady_ = false;
  BuildFullScreenAd("HouseRewarded");
  showingRewarded_ = true;
  shownSeconds_ = 0;
  onRewardedOutcome_ = std::move(onOutcome);
}

void HouseAdsClient::CloseShownAd() {
  if (GameObject* panel = shownPanel_.get()) panel->Destroy();
  // Cleared before the handler runs, so the handler can open the next advertisement straight away;
  // the handlers below are moved out for the same reason. Closing at 4.9 s reports Skipped, at 5 s
  // Finished.
  shownPanel_.reset();
  if (showingRewarded_) {
    showingRewarded_ = false;
    auto outcome = std::move(onRewardedOutcome_);
    onRewardedOutcome_ = nullptr;
    if (outcome)
      outcome(shownSeconds_ >= kRewardSeconds ? AdShowResult::Finished : AdShowResult::Skipped);
    return;
  }
  auto closed = std::move(onInterstitialClosed_);
  onInterstitialClosed_ = nullptr;
  if (closed) closed();
}

// The ready flag survives the show, so a hidden banner can return without another load. onAppeared
// waits for a Tick and replaces one still waiting.
void HouseAdsClient::ShowBanner(std::function<void()> onAppeared) {
  if (!bannerReady_) return;
  if (!banner_) {
    GameObject* canvas = AdCanvas();
    if (!canvas) return;
    GameObject& strip = canvas->scene().CreateObject("HouseBanner", &canvas->transform());
    AddRect(strip, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100});
    auto& back = strip.AddComponent<UIImage>();
    back.sprite = host_->backdrop;
    back.color = kBackdrop;
    AddTitle(strip, "HORDE RUN", 40).gameObject().AddComponent<RectTransform>().Stretch();
    banner_ = strip.ref();
  }
  banner_->SetActive(true);
  onBannerAppeared_ = std::move(onAppeared);
}

void HouseAdsClient::HideBanner() {
  if (GameObject* strip = banner_.get()) strip->SetActive(false);
}

// Unlike HideBanner, this also gives up the loaded state, so LoadBanner must succeed again before
// the next show.
void HouseAdsClient::DestroyBanner() {
  if (GameObject* strip = banner_.get()) strip->Destroy();
  banner_.reset();
  bannerReady_ = false;
  onBannerAppeared_ = nullptr;
}

// The result can be ignored, because Update tries again every frame.
void HouseAdsHost::Awake() { HouseAdsClient::Shared()->Attach(*this); }

void HouseAdsHost::Update() {
  // A host that came second takes over once the first is gone.
  auto client = HouseAdsClient::Shared();
  // A host that is not driving skips the tick, so time is not counted twice. Unscaled time keeps
  // requests and the reward count running while the game's clock is slowed or stopped.
  if (client->Attach(*this)) client->Tick(engine().time().unscaledDeltaTime);
}

void HouseAdsHost::OnDestroy() { HouseAdsClient::Shared()->Detach(*this); }

}  // namespace engine
