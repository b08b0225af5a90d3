// Sound through OpenAL (core 1.1 only, so the browser build's OpenAL serves too): one AL buffer
// per clip, uploaded on first use and kept, and one AL source per AudioSource, made on its first
// Play. Without an output device the backend logs once and stays silent. Opened later (the
// browser's first touch), it keeps which sources were asked to play until then and starts the
// ones still playing where the game's clock has them.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/audio.h"
#include "platform/log.h"

namespace engine {

class OpenAlAudio : public AudioBackend {
 public:
  enum class Start { Now, OnResume };
  // `log` must outlive the backend (the engine's log does).
  explicit OpenAlAudio(Log& log, Start start = Start::Now);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  // False when no device could be opened: every call then does nothing.
  bool active() const { return context_ != nullptr; }
  std::size_t bufferCount() const { return buffers_.size(); }
  std::size_t sourceCount() const { return voices_.size(); }
  // Whether AL reports the source as playing right now (false for unknown sources).
  bool IsSounding(const AudioSource& source) const;
  // Seconds into its clip that AL is playing the source (0 for unknown sources).
  float SoundingAt(const AudioSource& source) const;

  void Play(AudioSource& source) override;
  void Stop(AudioSource& source) override;
  void Update(AudioSource& source) override;
  void Forget(AudioSource& source) override;
  // Holds every sounding source still and brings back exactly those; the first Resume of a
  // backend started OnResume opens the device.
  void Pause() override;
  void Resume() override;

 private:
  struct CloseDevice {
    void operator()(ALCdevice* d) const { alcCloseDevice(d); }
  };
  struct DestroyContext {
    void operator()(ALCcontext* c) const;
  };
  struct Buffer {
    AudioClipRef clip;  // held so the clip's address cannot be reused by another clip
    ALuint id = 0;
  };
  struct Voice {
    ALuint id = 0;
    ALuint buffer = 0;  // the buffer attached now
  };

  void Open();
  ALuint BufferFor(const AudioClipRef& clip);
  Voice* VoiceFor(const AudioSource& source, bool create);
  static void Apply(const AudioSource& source, ALuint id);
  // Writes a failure to the log once per message, so a broken device cannot flood it.
  void Complain(const std::string& message);

  Log& log_;
  std::unique_ptr<ALCdevice, CloseDevice> device_;
  std::unique_ptr<ALCcontext, DestroyContext> context_;
  std::map<const AudioClip*, Buffer> buffers_;
  std::map<const AudioSource*, Voice> voices_;
  std::set<std::string> complaints_;
  bool opened_ = false;             // the device was tried
  std::set<AudioSource*> waiting_;  // asked to play before the device was tried
  std::set<ALuint> held_;           // paused by Pause, to play on at Resume
};

}  // namespace engine
