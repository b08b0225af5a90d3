// Audio sources and the audio system. The engine keeps the playing state; a backend (OpenAL,
// or the silent one, which records what played) is told of every change.
#pragma once

#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"

namespace engine {

class AudioSource;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(AudioSource& source) = 0;  // from the start
  virtual void Stop(AudioSource& source) = 0;
  virtual void Update(AudioSource& source) = 0;  // volume, mute or loop changed
  virtual void Forget(AudioSource& source) = 0;  // the source is being removed
  // The player looked away: what sounds now holds still until Resume, which also says the
  // player is here (a browser lets sound start only then).
  virtual void Pause() {}
  virtual void Resume() {}
};

class AudioSource : public Component {
 public:
  AudioClipRef clip;
  bool loop = false;
  float volume = 1;
  bool playOnAwake = false;

  void Play();  // from the start, also while playing
  void Stop();
  bool isPlaying() const { return playing_; }
  bool mute() const { return mute_; }
  void setMute(bool m);
  void setVolume(float v);
  float playTime() const { return time_; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  bool playing_ = false;
  bool mute_ = false;
  float time_ = 0;
};

struct PlayedSound {
  std::string clip;
  std::string source;
  std::uint64_t frame;
  bool muted;
};

class AudioSystem {
 public:
  void SetBackend(std::unique_ptr<AudioBackend> b) { backend_ = std::move(b); }
  AudioBackend* backend() const { return backend_.get(); }
  // Every Play request, in order (what a silent run heard).
  const std::vector<PlayedSound>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }
  void Record(PlayedSound s);
  std::function<void(const PlayedSound&)> listener;

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::vector<PlayedSound> played_;
};

}  // namespace engine
