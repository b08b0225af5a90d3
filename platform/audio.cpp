/*
 * Keeps each source's playing flag and clock on the engine's side and passes requests on to the
 * backend when one is set. The clock moves in Update, not in the backend, so sounds also run out
 * in a silent run. Play records its request and tells the backend even when the source has no
 * clip.
 */
#include "platform/audio.h"

#include "platform/engine.h"

namespace engine {

void AudioSystem::Record(PlayedSound s) {
  if (listener) listener(s);
  played_.push_back(std::move(s));
  // Entry 20001 drops the oldest 10000 at once, so the costly shift of the vector stays rare.
  if (played_.size() > 20000) played_.erase(played_.begin(), played_.begin() + 10000);
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  playing_ = clip != nullptr;
  time_ = 0;
  Engine& e = engine();
  e.audio().Record({clip ? clip->name : "", gameObject().name, e.time().frameCount, mute_});
  if (auto* b = e.audio().backend()) b->Play(*this);
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0;
  if (auto* b = engine().audio().backend()) b->Stop(*this);
}

void AudioSource::setMute(bool m) {
  mute_ = m;
  if (auto* b = engine().audio().backend()) b->Update(*this);
}

void AudioSource::setVolume(float v) {
  volume = v;
  if (auto* b = engine().audio().backend()) b->Update(*this);
}

void AudioSource::Update() {
  if (!playing_ || !clip) return;
  // Real time, so a sound's clock runs on while the time scale is 0.
  time_ += engine().time().unscaledDeltaTime;
  const float len = clip->length();
  if (time_ >= len) {
    // An empty looping clip must stop here, since subtracting a length of 0 would never end.
    if (loop && len > 0) {
      while (time_ >= len) time_ -= len;
    } else {
      playing_ = false;
    }
  }
}

void AudioSource::OnDestroy() {
  if (auto* b = engine().audio().backend()) b->Forget(*this);
}

}  // namespace engine
