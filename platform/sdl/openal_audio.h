// Sound through OpenAL (core 1.1 only, so the browser build's OpenAL serves too): one AL buffer
// per clip, uploaded on first use and kept, and one AL source per AudioSource, made on its first
// Play. Without an output device the backend logs once and stays silent.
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
  // `log` must outlive the backend (the engine's log does).
  explicit OpenAlAudio(Log& log);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  // False when no device could be opened: every call then does nothing.
  bool active() const { return context_ != nullptr; }
  std::size_t bufferCount() const { return buffers_.size(); }
  std::size_t sourceCount() const { return voices_.size(); }
  // Whether AL reports the source as playing right now (false for unknown sources).
  bool IsSounding(const AudioSource& source) const;

  void Play(AudioSource& source) override;
  void Stop(AudioSource& source) override;
  void Update(AudioSource& source) override;
  void Forget(AudioSource& source) override;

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
};

}  // namespace engine
