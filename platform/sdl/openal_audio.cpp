/*
 * Plays clips through OpenAL from two caches, clip to buffer and AudioSource to voice, which only
 * Play fills. Play fetches the buffer, then the voice, attaches one to the other and starts it;
 * Stop and Update look up an existing voice and do nothing without one. Until Open has run, Play
 * just queues the source, and the first Resume opens the device and works through that queue. The
 * maps use plain AudioSource addresses, so Forget has to run before a source goes away.
 */
#include "platform/sdl/openal_audio.h"

#include <algorithm>
#include <cstdint>

namespace engine {

void OpenAlAudio::DestroyContext::operator()(ALCcontext* c) const {
  // ALC does not allow the current context to be destroyed, so it is detached first.
  if (alcGetCurrentContext() == c) alcMakeContextCurrent(nullptr);
  alcDestroyContext(c);
}

OpenAlAudio::OpenAlAudio(Log& log, Start start) : log_(log) {
  if (start == Start::Now) Open();
}

void OpenAlAudio::Open() {
  // Set before the attempt: a failed device counts as tried, so Play stops queueing and Resume
  // does not open again.
  opened_ = true;
  device_.reset(alcOpenDevice(nullptr));
  if (!device_) {
    log_.Write("Audio: no sound device, the game stays silent");
    return;
  }
  context_.reset(alcCreateContext(device_.get(), nullptr));
  if (!context_ || alcMakeContextCurrent(context_.get()) != ALC_TRUE) {
    log_.Write("Audio: the sound device would not start, the game stays silent");
    // The context goes first, because a device cannot be closed while it still has contexts.
    context_.reset();
    device_.reset();
    return;
  }
  // Every sound is heard as if at the listener's ear: no distance fading in this game.
  alDistanceModel(AL_NONE);
  alGetError();
}

void OpenAlAudio::Pause() {
  if (!active()) return;
  for (auto& [source, voice] : voices_) {
    ALint state = 0;
    alGetSourcei(voice.id, AL_SOURCE_STATE, &state);
    // Sources already stopped or paused stay out of held_, so Resume does not start them.
    if (state != AL_PLAYING) continue;
    alSourcePause(voice.id);
    held_.insert(voice.id);
  }
}

void OpenAlAudio::Resume() {
  if (!opened_) {
    Open();
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (AudioSource* source : waiting) {
      // Stop leaves waiting_ alone, so a source stopped before the device opened is dropped here.
      if (!source->isPlaying()) continue;
      Play(*source);
      // Music started at load goes on where the game's clock has it, not from the top.
      if (Voice* voice = VoiceFor(*source, false))
        alSourcef(voice->id, AL_SEC_OFFSET, source->playTime());
    }
    return;
  }
  for (ALuint id : held_) {
    ALint state = 0;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) alSourcePlay(id);  // not one stopped or restarted meanwhile
  }
  held_.clear();
}

OpenAlAudio::~OpenAlAudio() {
  if (!context_) return;
  alcMakeContextCurrent(context_.get());
  // Sources first: AL refuses to delete a buffer that a source still holds.
  for (auto& [source, voice] : voices_) {
    alSourceStop(voice.id);
    alDeleteSources(1, &voice.id);
  }
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
}

void OpenAlAudio::Complain(const std::string& message) {
  if (complaints_.insert(message).second) log_.Write("Audio: " + message);
}

// Returns 0 on failure, and Play then gives up. Failed clips are not remembered, so the next Play
// tries again while Complain keeps the log to one line.
ALuint OpenAlAudio::BufferFor(const AudioClipRef& clip) {
  if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.id;
  if (clip->samples().empty() || clip->sampleRate <= 0 ||
      (clip->channels != 1 && clip->channels != 2)) {
    Complain("clip \"" + clip->name + "\" has no playable samples");
    return 0;
  }
  // AL keeps an error until it is read; clearing it here lets the check below judge alGenBuffers
  // alone.
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  if (alGetError() != AL_NO_ERROR) {
    Complain("no room for another sound buffer");
    return 0;
  }
  alBufferData(
      id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples().data(),
      static_cast<ALsizei>(clip->samples().size() * sizeof(std::int16_t)), clip->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    Complain("clip \"" + clip->name + "\" could not be loaded");
    return 0;
  }
  buffers_[clip.get()] = {clip, id};
  return id;
}

OpenAlAudio::Voice* OpenAlAudio::VoiceFor(const AudioSource& source, bool create) {
  if (auto it = voices_.find(&source); it != voices_.end()) return &it->second;
  if (!create) return nullptr;
  alGetError();
  ALuint id = 0;
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR) {
    Complain("no free sound source");
    return nullptr;
  }
  // Placed on the listener, so mono clips sound centred and stereo music keeps its width.
  alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(id, AL_POSITION, 0, 0, 0);
  // Buffer 0 never equals a real one, so the first Play attaches its buffer. Map entries do not
  // move, so the pointer holds until Forget erases the voice.
  return &(voices_[&source] = {id, 0});
}

void OpenAlAudio::Apply(const AudioSource& source, ALuint id) {
  // AL accepts no negative gain, so a volume of -0.5 is sent as 0.
  alSourcef(id, AL_GAIN, source.mute() ? 0.0f : std::max(0.0f, source.volume));
  alSourcei(id, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudio::Play(AudioSource& source) {
  if (!opened_) {
    waiting_.insert(&source);
    return;
  }
  if (!active()) return;
  if (!source.clip) {
    Stop(source);
    return;
  }
  const ALuint buffer = BufferFor(source.clip);
  if (buffer == 0) return;
  Voice* voice = VoiceFor(source, true);
  if (!voice) return;
  // A playing source takes no new buffer, so stop it first; rewinding makes Play start at 0.
  alSourceStop(voice->id);
  if (voice->buffer != buffer) {
    alSourcei(voice->id, AL_BUFFER, static_cast<ALint>(buffer));
    voice->buffer = buffer;
  }
  Apply(source, voice->id);
  alSourceRewind(voice->id);
  alSourcePlay(voice->id);
}

void OpenAlAudio::Stop(AudioSource& source) {
  if (!active()) return;
  if (Voice* voice = VoiceFor(source, false)) alSourceStop(voice->id);
}

void OpenAlAudio::Update(AudioSource& source) {
  if (!active()) return;
  if (Voice* voice = VoiceFor(source, false)) Apply(source, voice->id);
}

void OpenAlAudio::Forget(AudioSource& source) {
  // Done before the active() check, since the queue fills while no device is open, and Resume
  // would follow a dangling pointer.
  waiting_.erase(&source);
  if (!active()) return;
  auto it = voices_.find(&source);
  if (it == voices_.end()) return;
  // AL may give the same id to a later source, which Resume must not mistake for a held one.
  held_.erase(it->second.id);
  alSourceStop(it->second.id);
  alDeleteSources(1, &it->second.id);
  voices_.erase(it);
}

bool OpenAlAudio::IsSounding(const AudioSource& source) const {
  if (!active()) return false;
  auto it = voices_.find(&source);
  if (it == voices_.end()) return false;
  ALint state = 0;
  alGetSourcei(it->second.id, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

float OpenAlAudio::SoundingAt(const AudioSource& source) const {
  if (!active()) return 0;
  auto it = voices_.find(&source);
  if (it == voices_.end()) return 0;
  ALfloat seconds = 0;
  alGetSourcef(it->second.id, AL_SEC_OFFSET, &seconds);
  return seconds;
}

}  // namespace engine
