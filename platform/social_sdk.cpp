/*
 * Keeps one process-wide SDK state and completes each requested start-up after a countdown of host
 * updates. Init queues a countdown, the driving host's Update steps the queue, and entries that
 * run out set the initialized flag and call their handlers. Removing the driving host wipes the
 * state.
 */
#include "platform/social_sdk.h"

#include <utility>
#include <vector>

namespace engine::social {

namespace {

struct PendingInit {
  int framesLeft;
  std::function<void()> onInitComplete;
};

struct Sdk {
  std::string appId;
  std::string initAppId;
  int initCount = 0;
  bool initialized = false;
  std::vector<PendingInit> pending;
  Ref<SdkHost> host;
};

Sdk& State() {
  static Sdk sdk;
  return sdk;
}

// True when `host` drives the SDK (taking it over if no live host does).
bool Drives(SdkHost& host) {
  Sdk& sdk = State();
  if (sdk.host) return sdk.host.get() == &host;
  sdk.host = Component::RefOf(&host);
  return true;
}

void Step() {
  Sdk& sdk = State();
  // Due entries leave the queue before their handlers run, so a handler may call Init or Reset
  // without upsetting the loop.
  std::vector<PendingInit> due;
  for (auto it = sdk.pending.begin(); it != sdk.pending.end();) {
    if (--it->framesLeft <= 0) {
      due.push_back(std::move(*it));
      it = sdk.pending.erase(it);
    } else {
      ++it;
    }
  }
  for (PendingInit& p : due) {
    sdk.initialized = true;
    if (p.onInitComplete) p.onInitComplete();
  }
}

}  // namespace

void SetAppId(const std::string& appId) { State().appId = appId; }

void Init(std::function<void()> onInitComplete) {
  Sdk& sdk = State();
  ++sdk.initCount;
  // Taken now, so a later SetAppId only affects the next Init.
  sdk.initAppId = sdk.appId;
  sdk.initialized = false;
  sdk.pending.push_back({kInitFrames, std::move(onInitComplete)});
}

const std::string& AppId() { return State().appId; }
int InitCount() { return State().initCount; }
const std::string& InitAppId() { return State().initAppId; }
bool IsInitialized() { return State().initialized; }

void Reset() {
  Sdk& sdk = State();
  Ref<SdkHost> host = sdk.host;
  sdk = Sdk{};
  sdk.host = host;
}

void SdkHost::Awake() { Drives(*this); }

void SdkHost::Update() {
  if (Drives(*this)) Step();
}

void SdkHost::OnDestroy() {
  Sdk& sdk = State();
  if (sdk.host.get() != this) return;
  // The run this host served is over; a later host starts from nothing.
  Reset();
  // Reset keeps the host, so it is let go here for another to claim.
  sdk.host.reset();
}

}  // namespace engine::social
