#include "content/audio/sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace content {
namespace {

using Buffer = std::vector<float>;

constexpr float kRate = static_cast<float>(kSoundSampleRate);
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;
constexpr float kEffectPeakDb = -3;
constexpr float kMusicPeakDb = -12;

int Samples(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
float Time(int sample) { return static_cast<float>(sample) / kRate; }
float Hz(float midiNote) { return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f); }

// ---------------------------------------------------------------------------------------------
// Building blocks.

// xorshift32: tiny and seeded, so every start of the game hears the same sounds.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ^ 0x9E3779B9u) {
    if (state_ == 0) state_ = 1;
  }
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float White() { return Unit() * 2 - 1; }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  std::uint32_t state_;
};

class OnePole {
 public:
  explicit OnePole(float cutoffHz) { SetCutoff(cutoffHz); }
  void SetCutoff(float hz) { a_ = 1.0f - std::exp(-kTwoPi * hz / kRate); }
  float Low(float x) { return z_ += a_ * (x - z_); }
  float High(float x) { return x - Low(x); }

 private:
  float a_ = 0;
  float z_ = 0;
};

// The usual cookbook biquad; the band-pass has 0 dB at its centre.
class Biquad {
 public:
  enum class Kind { kLow, kHigh, kBand };
  Biquad(Kind kind, float hz, float q) : kind_(kind) { Set(hz, q); }
  void Set(float hz, float q) {
    hz = std::clamp(hz, 10.0f, kRate * 0.45f);
    const float w = kTwoPi * hz / kRate;
    const float cw = std::cos(w);
    const float alpha = std::sin(w) / (2 * q);
    float b0 = 0, b1 = 0, b2 = 0;
    switch (kind_) {
      case Kind::kLow:
        b0 = b2 = (1 - cw) / 2;
        b1 = 1 - cw;
        break;
      case Kind::kHigh:
        b0 = b2 = (1 + cw) / 2;
        b1 = -(1 + cw);
        break;
      case Kind::kBand:
        b0 = alpha;
        b2 = -alpha;
        break;
    }
    const float a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cw / a0;
    a2_ = (1 - alpha) / a0;
  }
  float Process(float x) {
    const float y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  Kind kind_;
  float b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float z1_ = 0, z2_ = 0;
};

// Filters whose cutoff moves recompute their coefficients this often, in samples.
constexpr int kControlStep = 32;

// sin(2 pi x) for any x, by a folded odd polynomial (error below 4e-6): the music runs
// millions of oscillator samples at start-up and std::sin would dominate.
float SinCycles(float x) {
  x -= std::floor(x + 0.5f);  // [-0.5, 0.5)
  if (x > 0.25f) x = 0.5f - x;
  if (x < -0.25f) x = -0.5f - x;
  const float y = kTwoPi * x;
  const float y2 = y * y;
  return y *
         (1 + y2 * (-1.0f / 6 + y2 * (1.0f / 120 + y2 * (-1.0f / 5040 + y2 * (1.0f / 362880)))));
}

class Sine {
 public:
  explicit Sine(float phase = 0) : p_(phase) {}
  float Next(float hz) {
    const float y = SinCycles(p_);
    p_ += hz / kRate;
    if (p_ >= 1) p_ -= 1;
    return y;
  }

 private:
  float p_;
};

// A sine of fixed pitch by the two-term recurrence, far cheaper than a sine per sample; double
// precision keeps its phase exact over a whole music loop.
class SteadySine {
 public:
  explicit SteadySine(double hz) {
    const double w = 2 * 3.141592653589793 * hz / kSoundSampleRate;
    k_ = 2 * std::cos(w);
    y1_ = -std::sin(w);
    y2_ = -std::sin(2 * w);
  }
  float Next() {
    const double y = k_ * y1_ - y2_;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
  }

 private:
  double k_, y1_, y2_;
};

// Band-limited sawtooth (polyBLEP), so high notes do not alias at 22 kHz.
class Saw {
 public:
  explicit Saw(float phase = 0) : p_(phase) {}
  float Next(float hz) {
    const float dt = hz / kRate;
    const float y = 2 * p_ - 1 - Blep(p_, dt);
    p_ += dt;
    if (p_ >= 1) p_ -= 1;
    return y;
  }

 private:
  static float Blep(float t, float dt) {
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
      t = (t - 1) / dt;
      return t * t + t + t + 1;
    }
    return 0;
  }
  float p_;
};

// Linear rise over `attack` seconds, then an exponential fall with time constant `tau`.
float AttackDecay(float t, float attack, float tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// The same shape stepped sample by sample, for the music's many notes.
class Envelope {
 public:
  Envelope(float attack, float tau)
      : rise_(1.0f / std::max(1.0f, attack * kRate)), fall_(std::exp(-1.0f / (tau * kRate))) {}
  float Next() {
    if (rising_) {
      v_ += rise_;
      if (v_ >= 1) {
        v_ = 1;
        rising_ = false;
      }
      return v_;
    }
    return v_ *= fall_;
  }

 private:
  float rise_, fall_;
  float v_ = 0;
  bool rising_ = true;
};

float SmoothStep(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// Adds `voice` into `out` from sample `start`, growing `out` when needed.
void AddAt(Buffer& out, int start, const Buffer& voice, float gain = 1) {
  if (start < 0) return;
  const std::size_t end = static_cast<std::size_t>(start) + voice.size();
  if (out.size() < end) out.resize(end, 0.0f);
  for (std::size_t i = 0; i < voice.size(); ++i)
    out[static_cast<std::size_t>(start) + i] += gain * voice[i];
}

// Starts are sample positions; a time in seconds must go through Samples().
void AddAt(Buffer& out, float, const Buffer& voice, float gain) = delete;

// Everything that rang past the loop's end sounds again at its start, so the loop has no seam.
void FoldTail(Buffer& buf, std::size_t loopLength) {
  for (std::size_t i = loopLength; i < buf.size(); ++i) buf[i % loopLength] += buf[i];
  buf.resize(loopLength, 0.0f);
}

// For textures rendered `fade` samples past the loop: the overhang fades into the start with
// equal power (noise layers are uncorrelated), so the last sample runs on into the first.
void CrossfadeWrap(Buffer& buf, std::size_t loopLength) {
  const std::size_t fade = buf.size() - loopLength;
  for (std::size_t i = 0; i < fade; ++i) {
    const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(fade);
    buf[i] = buf[i] * std::sin(0.5f * kPi * x) + buf[loopLength + i] * std::cos(0.5f * kPi * x);
  }
  buf.resize(loopLength);
}

engine::AudioClipRef Finish(std::string name, Buffer buf, float peakDb, bool loop) {
  if (!loop) {
    // Short ramps at both ends keep a one-shot from clicking when it starts or is cut.
    const std::size_t in = std::min(buf.size(), static_cast<std::size_t>(Samples(0.001f)));
    const std::size_t out = std::min(buf.size(), static_cast<std::size_t>(Samples(0.012f)));
    for (std::size_t i = 0; i < in; ++i) buf[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i)
      buf[buf.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
  }
  float peak = 0;
  for (float s : buf) peak = std::max(peak, std::abs(s));
  const float gain = peak > 0 ? std::pow(10.0f, peakDb / 20.0f) / peak : 0.0f;
  std::vector<std::int16_t> samples(buf.size());
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const float x = std::clamp(buf[i] * gain, -1.0f, 1.0f) * 32767.0f;
    samples[i] = static_cast<std::int16_t>(x + (x < 0 ? -0.5f : 0.5f));
  }
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = kSoundSampleRate;
  clip->channels = 1;
  clip->setSamples(std::move(samples));
  return clip;
}

engine::AudioClipRef Effect(std::string name, Buffer buf) {
  return Finish(std::move(name), std::move(buf), kEffectPeakDb, false);
}

// ---------------------------------------------------------------------------------------------
// Percussive pieces shared by the weapons, the reload and the steps.

// A metallic tick: a very short bright noise snap and a ringing partial.
void AddClick(Buffer& out, float at, Noise& rng, float snapHz, float ringHz, float tau,
              float gain) {
  Buffer v(static_cast<std::size_t>(Samples(tau * 8 + 0.01f)));
  Biquad snap(Biquad::Kind::kBand, snapHz, 1.2f);
  Sine ring;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float t = Time(static_cast<int>(i));
    v[i] = snap.Process(rng.White()) * 2.5f * AttackDecay(t, 0.0003f, tau * 0.4f) +
           0.5f * ring.Next(ringHz) * AttackDecay(t, 0.0005f, tau);
  }
  AddAt(out, Samples(at), v, gain);
}

// Filtered noise whose band slides from one pitch to another under a bell-shaped swell.
void AddScrape(Buffer& out, float at, float length, float fromHz, float toHz, float q, float gain,
               Noise& rng) {
  Buffer v(static_cast<std::size_t>(Samples(length)));
  Biquad band(Biquad::Kind::kBand, fromHz, q);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(v.size());
    if (i % kControlStep == 0) band.Set(fromHz * std::pow(toHz / fromHz, x), q);
    v[i] = band.Process(rng.White()) * std::sin(kPi * x) * std::sin(kPi * x);
  }
  AddAt(out, Samples(at), v, gain);
}

// A dull low knock (a magazine seating, a foot landing, a body hitting the ground).
void AddThud(Buffer& out, float at, float hz, float tau, float gain, Noise& rng) {
  Buffer v(static_cast<std::size_t>(Samples(tau * 7)));
  Biquad low(Biquad::Kind::kLow, hz * 3, 0.8f);
  Sine body;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float t = Time(static_cast<int>(i));
    const float env = AttackDecay(t, 0.002f, tau);
    v[i] = env * (low.Process(rng.White()) * 1.5f + body.Next(hz * (1 + 0.6f * env)));
  }
  AddAt(out, Samples(at), v, gain);
}

// ---------------------------------------------------------------------------------------------
// Gunshots: a bright crack, a noisy body, a pitch-swept thump and a room tail, in proportions
// that give each weapon its character.

struct GunShape {
  float length;
  float crackHz, crackQ, crackTau, crackGain;
  float bodyHz, bodyTau, bodyGain;
  float thumpFromHz, thumpToHz, thumpTau, thumpGain;
  float tailHz, tailTau, tailGain;
  float ringHz, ringTau, ringGain;  // metal ringing of a big barrel
  std::uint32_t seed;
};

Buffer Gunshot(const GunShape& g) {
  Noise rng(g.seed);
  Buffer v(static_cast<std::size_t>(Samples(g.length)));
  Biquad crack(Biquad::Kind::kBand, g.crackHz, g.crackQ);
  Biquad body(Biquad::Kind::kLow, g.bodyHz, 0.9f);
  Biquad tail(Biquad::Kind::kLow, g.tailHz, 0.7f);
  Sine thump;
  Sine ring1, ring2(0.3f), ring3(0.7f);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float t = Time(static_cast<int>(i));
    const float n = rng.White();
    if (i % kControlStep == 0)
      body.Set(g.bodyHz * (0.35f + 0.65f * std::exp(-t / g.bodyTau)), 0.9f);
    const float thumpHz =
        g.thumpToHz + (g.thumpFromHz - g.thumpToHz) * std::exp(-t / (g.thumpTau * 0.5f));
    float s = g.crackGain * crack.Process(n) * AttackDecay(t, 0.0004f, g.crackTau) +
              g.bodyGain * body.Process(n) * AttackDecay(t, 0.001f, g.bodyTau) +
              g.thumpGain * thump.Next(thumpHz) * AttackDecay(t, 0.0015f, g.thumpTau) +
              g.tailGain * tail.Process(n) * AttackDecay(t, 0.01f, g.tailTau);
    if (g.ringGain > 0)
      s += g.ringGain * AttackDecay(t, 0.001f, g.ringTau) *
           (ring1.Next(g.ringHz) + 0.6f * ring2.Next(g.ringHz * 2.76f) +
            0.35f * ring3.Next(g.ringHz * 5.4f));
    v[i] = s;
  }
  return v;
}

// ---------------------------------------------------------------------------------------------
// Voices: a raspy glottal buzz through three gliding formant filters.

struct Formant {
  float hz, bandwidth, gain;
};
struct Vowel {
  Formant f[3];
};
constexpr Vowel kAh{{{730, 90, 1.0f}, {1090, 110, 0.5f}, {2440, 170, 0.22f}}};
constexpr Vowel kOh{{{570, 80, 1.0f}, {840, 90, 0.45f}, {2410, 160, 0.18f}}};
constexpr Vowel kOo{{{320, 70, 1.0f}, {870, 90, 0.35f}, {2240, 150, 0.12f}}};
constexpr Vowel kUh{{{520, 80, 1.0f}, {1190, 110, 0.45f}, {2390, 160, 0.18f}}};
constexpr Vowel kEh{{{530, 80, 1.0f}, {1840, 120, 0.45f}, {2480, 170, 0.22f}}};

struct VoiceShape {
  float length;
  float pitchFrom, pitchTo;  // Hz, gliding down the way a dying cry does
  Vowel from, to;
  float growl;   // depth of the half-pitch rasp
  float breath;  // air mixed into the buzz
  float attack, release;
  std::uint32_t seed;
};

Buffer Voice(const VoiceShape& s) {
  Noise rng(s.seed);
  Buffer v(static_cast<std::size_t>(Samples(s.length)));
  Saw buzz;
  Sine rasp;
  OnePole tilt(900);
  OnePole wobble(6);  // slow pitch and loudness wander
  Biquad breathBand(Biquad::Kind::kBand, 1500, 0.7f);
  Biquad bands[3] = {{Biquad::Kind::kBand, s.from.f[0].hz, 5},
                     {Biquad::Kind::kBand, s.from.f[1].hz, 8},
                     {Biquad::Kind::kBand, s.from.f[2].hz, 12}};
  float gains[3] = {};
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float t = Time(static_cast<int>(i));
    const float x = t / s.length;
    if (i % kControlStep == 0) {
      // The mouth closes from one vowel to the other over the middle of the cry.
      const float k = SmoothStep(x * 1.3f - 0.15f);
      for (int f = 0; f < 3; ++f) {
        const Formant& a = s.from.f[f];
        const Formant& b = s.to.f[f];
        const float hz = a.hz + (b.hz - a.hz) * k;
        bands[f].Set(hz, hz / (a.bandwidth + (b.bandwidth - a.bandwidth) * k));
        gains[f] = a.gain + (b.gain - a.gain) * k;
      }
    }
    const float drift = wobble.Low(rng.White()) * 8;  // slow wander of about +-0.25
    const float f0 = s.pitchFrom * std::pow(s.pitchTo / s.pitchFrom, x) * (1 + 0.08f * drift);
    const float raspMod = 1 + s.growl * rasp.Next(f0 * 0.5f);
    const float source =
        tilt.Low(buzz.Next(f0)) * raspMod * 3 + s.breath * breathBand.Process(rng.White()) * 2;
    float y = 0;
    for (int f = 0; f < 3; ++f) y += bands[f].Process(source) * gains[f];
    float env = std::min(1.0f, t / s.attack);
    if (t > s.length - s.release) env *= std::pow((s.length - t) / s.release, 1.5f);
    v[i] = y * env * (1 + 0.25f * drift);
  }
  return v;
}

// ---------------------------------------------------------------------------------------------
// Music instruments. Each note is rendered alone and mixed in, so a song can fold its tail.

// Slow-attack pad chord: per note two detuned saws, all through one warm low-pass.
Buffer PadChord(const float (&notes)[3], float seconds, float cutoffHz, Noise& rng) {
  const float release = 1.2f;
  const int held = Samples(seconds);
  Buffer v(static_cast<std::size_t>(held + Samples(release)));
  struct Note {
    float hz;
    Saw a, b;
  };
  Note voices[3] = {{Hz(notes[0]), Saw(rng.Unit()), Saw(rng.Unit())},
                    {Hz(notes[1]), Saw(rng.Unit()), Saw(rng.Unit())},
                    {Hz(notes[2]), Saw(rng.Unit()), Saw(rng.Unit())}};
  Biquad low(Biquad::Kind::kLow, cutoffHz, 0.8f);
  const float rise = 1.0f / (0.45f * kRate);
  const float fall = std::exp(-1.0f / (release * 0.3f * kRate));
  float env = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i % kControlStep == 0)
      low.Set(cutoffHz * (0.7f + 0.5f * std::min(1.0f, Time(static_cast<int>(i)) / seconds)), 0.8f);
    env = static_cast<int>(i) < held ? std::min(1.0f, env + rise) : env * fall;
    float s = 0;
    for (Note& n : voices) s += n.a.Next(n.hz * 1.0035f) + n.b.Next(n.hz * 0.9965f);
    v[i] = low.Process(s) * env;
  }
  return v;
}

// Bass: a saw with a plucked filter sweep over a sine of the same pitch.
Buffer BassNote(float midi, float seconds) {
  const int held = Samples(seconds);
  Buffer v(static_cast<std::size_t>(held + Samples(0.05f)));
  const float hz = Hz(midi);
  Saw saw;
  Sine sub;
  Biquad low(Biquad::Kind::kLow, 800, 1.1f);
  Envelope sweep(0, 0.09f);
  const float rise = 1.0f / (0.004f * kRate);
  const float fall = std::exp(-1.0f / (0.012f * kRate));
  float env = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float opening = sweep.Next();
    if (i % kControlStep == 0) low.Set(140 + 900 * opening, 1.1f);
    env = static_cast<int>(i) < held ? std::min(1.0f, env + rise) : env * fall;
    v[i] = env * (0.8f * low.Process(saw.Next(hz)) + 0.7f * sub.Next(hz));
  }
  return v;
}

// A soft bell-like pluck for arpeggios and the break's melody.
Buffer Pluck(float midi, float tau) {
  Buffer v(static_cast<std::size_t>(Samples(tau * 5)));
  const float hz = Hz(midi);
  SteadySine p1(hz), p2(hz * 2), p3(hz * 3);
  Envelope env(0.003f, tau), bright(0.003f, 0.08f);
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = env.Next() * (p1.Next() + 0.12f * p3.Next()) + 0.35f * bright.Next() * p2.Next();
  return v;
}

Buffer Kick() {
  Buffer v(static_cast<std::size_t>(Samples(0.45f)));
  Sine s;
  Envelope env(0.001f, 0.16f), drop(0, 0.028f);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = env.Next() * s.Next(46 + 120 * drop.Next());
  return v;
}

Buffer Snare(Noise& rng) {
  Buffer v(static_cast<std::size_t>(Samples(0.35f)));
  Biquad band(Biquad::Kind::kBand, 1900, 0.8f);
  Biquad hi(Biquad::Kind::kHigh, 5000, 0.7f);
  Sine tone;
  Envelope body(0.001f, 0.09f), air(0.001f, 0.04f), ring(0.001f, 0.05f);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float n = rng.White();
    v[i] = 1.4f * band.Process(n) * body.Next() + 0.4f * hi.Process(n) * air.Next() +
           0.5f * tone.Next(185) * ring.Next();
  }
  return v;
}

Buffer Hat(float tau, Noise& rng) {
  Buffer v(static_cast<std::size_t>(Samples(tau * 6)));
  Biquad hi(Biquad::Kind::kHigh, 7000, 0.7f);
  Envelope env(0.001f, tau);
  for (float& s : v) s = hi.Process(rng.White()) * env.Next();
  return v;
}

// Echo on the arpeggios. Run over the loop twice so the echoes of the last bars ring into the
// first ones and the loop stays seamless.
Buffer LoopedEcho(const Buffer& dry, int delay, float feedback, float mix) {
  Buffer line(static_cast<std::size_t>(delay), 0.0f);
  OnePole damp(2600);
  Buffer out(dry.size());
  std::size_t w = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < dry.size(); ++i) {
      const float echo = line[w];
      line[w] = dry[i] + feedback * damp.Low(echo);
      if (++w == line.size()) w = 0;
      if (pass == 1) out[i] = dry[i] + mix * echo;
    }
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Weapons.

engine::AudioClipRef MakePistolShot() {
  GunShape g{0.42f, 2600, 1.0f, 0.008f, 1.2f,  1800, 0.035f, 1.0f, 190, 75,
             0.03f, 0.9f, 900,  0.10f,  0.25f, 0,    0,      0,    101};
  return Effect("shot_pistol", Gunshot(g));
}

engine::AudioClipRef MakeRifleShot() {
  GunShape g{0.9f,  3600, 0.8f, 0.006f, 1.8f,  2600, 0.07f, 1.1f, 130, 48,
             0.06f, 1.0f, 700,  0.24f,  0.45f, 0,    0,     0,    202};
  return Effect("shot_rifle", Gunshot(g));
}

engine::AudioClipRef MakeSmgShot() {
  GunShape g{0.24f,  4200, 1.3f, 0.004f, 1.4f, 3200, 0.022f, 0.9f, 240, 120,
             0.014f, 0.6f, 1300, 0.05f,  0.2f, 0,    0,      0,    303};
  Buffer v = Gunshot(g);
  Noise rng(304);
  AddClick(v, 0.055f, rng, 3800, 2900, 0.01f, 0.25f);  // the bolt cycling
  return Effect("shot_smg", std::move(v));
}

engine::AudioClipRef MakeShotgunShot() {
  GunShape g{1.15f, 1500, 0.6f, 0.012f, 1.4f, 1000, 0.14f, 1.6f, 95, 40,
             0.09f, 1.1f, 500,  0.38f,  0.6f, 0,    0,     0,    404};
  Buffer v = Gunshot(g);
  Noise rng(405);
  // The pump racking back and forth.
  AddScrape(v, 0.52f, 0.09f, 900, 1600, 1.5f, 0.25f, rng);
  AddClick(v, 0.6f, rng, 2400, 1500, 0.02f, 0.35f);
  AddScrape(v, 0.72f, 0.08f, 1600, 1000, 1.5f, 0.2f, rng);
  AddClick(v, 0.79f, rng, 3000, 1700, 0.025f, 0.45f);
  return Effect("shot_shotgun", std::move(v));
}

engine::AudioClipRef MakeHeavyShot() {
  GunShape g{1.4f,  1100, 0.7f, 0.015f, 1.0f, 650, 0.2f,  1.6f,  75, 30,
             0.16f, 1.6f, 340,  0.55f,  0.7f, 430, 0.18f, 0.25f, 505};
  return Effect("shot_heavy", Gunshot(g));
}

engine::AudioClipRef MakeLaserShot() {
  Noise rng(606);
  Buffer v(static_cast<std::size_t>(Samples(0.42f)));
  Sine carrier, vibrato, sub;
  Biquad sizzle(Biquad::Kind::kHigh, 6000, 0.7f);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float t = Time(static_cast<int>(i));
    // A fast falling sweep with a wobble: the classic zap.
    const float hz = 280 + 2300 * std::exp(-t / 0.07f);
    const float fm = 1 + 0.08f * vibrato.Next(38);
    const float tone = carrier.Next(hz * fm);
    const float square = std::tanh(3 * tone);
    v[i] = AttackDecay(t, 0.002f, 0.11f) * (0.7f * square + 0.3f * sub.Next(hz * 0.5f)) +
           0.15f * sizzle.Process(rng.White()) * AttackDecay(t, 0.001f, 0.03f);
  }
  return Effect("shot_laser", std::move(v));
}

// ---------------------------------------------------------------------------------------------
// Other effects.

engine::AudioClipRef MakeReload() {
  Noise rng(701);
  Buffer v(static_cast<std::size_t>(Samples(0.95f)), 0.0f);
  AddClick(v, 0.0f, rng, 2600, 3200, 0.012f, 0.6f);        // magazine catch
  AddScrape(v, 0.06f, 0.2f, 1500, 800, 2.0f, 0.35f, rng);  // magazine sliding out
  AddThud(v, 0.38f, 180, 0.02f, 0.35f, rng);               // new magazine seats
  AddClick(v, 0.39f, rng, 2000, 2500, 0.015f, 0.7f);
  AddScrape(v, 0.58f, 0.12f, 1100, 2600, 2.5f, 0.45f, rng);  // slide pulled back
  AddClick(v, 0.7f, rng, 3400, 1800, 0.02f, 1.0f);           // and let go
  AddThud(v, 0.7f, 240, 0.015f, 0.3f, rng);
  return Effect("reload", std::move(v));
}

engine::AudioClipRef MakeGrenadeThrow() {
  Noise rng(801);
  Buffer v(static_cast<std::size_t>(Samples(0.95f)), 0.0f);
  AddClick(v, 0.0f, rng, 3000, 2300, 0.02f, 0.6f);
  // The pin rings like a small bell with inharmonic partials.
  Buffer pin(static_cast<std::size_t>(Samples(0.4f)));
  Sine a, b, c;
  for (std::size_t i = 0; i < pin.size(); ++i) {
    const float t = Time(static_cast<int>(i));
    pin[i] =
        AttackDecay(t, 0.001f, 0.09f) * (a.Next(2350) + 0.6f * b.Next(3930) * std::exp(-t / 0.05f) +
                                         0.4f * c.Next(5650) * std::exp(-t / 0.03f));
  }
  AddAt(v, Samples(0.01f), pin, 0.35f);
  // Whoosh of the arm and the grenade passing by.
  Buffer whoosh(static_cast<std::size_t>(Samples(0.62f)));
  Biquad band(Biquad::Kind::kBand, 300, 1.8f);
  OnePole soft(2200);
  for (std::size_t i = 0; i < whoosh.size(); ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(whoosh.size());
    if (i % kControlStep == 0) band.Set(250 + 900 * std::sin(kPi * std::pow(x, 0.8f)), 1.8f);
    whoosh[i] = soft.Low(band.Process(rng.White())) * std::pow(std::sin(kPi * x), 2.0f);
  }
  AddAt(v, Samples(0.25f), whoosh, 1.1f);
  return Effect("grenade_throw", std::move(v));
}

engine::AudioClipRef MakeExplosion() {
  Noise rng(901);
  Buffer v(static_cast<std::size_t>(Samples(2.8f)), 0.0f);
  Biquad blast(Biquad::Kind::kLow, 2500, 0.7f);
  Biquad rumble1(Biquad::Kind::kLow, 110, 0.7f), rumble2(Biquad::Kind::kLow, 110, 0.7f);
  Sine sub;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float t = Time(static_cast<int>(i));
    const float n = rng.White();
    if (i % kControlStep == 0) blast.Set(150 + 2400 * std::exp(-t / 0.25f), 0.7f);
    v[i] = 0.6f * n * AttackDecay(t, 0.0005f, 0.012f) +                                // the crack
           1.2f * blast.Process(n) * AttackDecay(t, 0.004f, 0.45f) +                   // the blast
           5.0f * rumble2.Process(rumble1.Process(n)) * AttackDecay(t, 0.05f, 0.9f) +  // rumble
           0.8f * sub.Next(28 + 30 * std::exp(-t / 0.2f)) * AttackDecay(t, 0.003f, 0.35f);
  }
  // Debris crackling down, thinning out.
  for (int k = 0; k < 38; ++k) {
    const float at = 0.15f + 1.7f * std::pow(rng.Unit(), 1.8f);
    AddClick(v, at, rng, rng.Range(1500, 4500), rng.Range(600, 1800), 0.006f,
             0.25f * std::exp(-at / 0.8f));
  }
  return Effect("explosion", std::move(v));
}

engine::AudioClipRef MakeButtonClick() {
  Noise rng(1001);
  Buffer v(static_cast<std::size_t>(Samples(0.07f)));
  Sine hi, lo;
  Biquad snap(Biquad::Kind::kBand, 4000, 1.0f);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float t = Time(static_cast<int>(i));
    v[i] = 0.8f * hi.Next(1900) * AttackDecay(t, 0.0005f, 0.008f) +
           0.5f * lo.Next(950) * AttackDecay(t, 0.001f, 0.014f) +
           0.6f * snap.Process(rng.White()) * AttackDecay(t, 0.0002f, 0.002f);
  }
  return Effect("button_click", std::move(v));
}

engine::AudioClipRef MakeGameWon() {
  Noise rng(1101);
  Buffer v;
  // Brass-like notes: saws through a filter that opens on each attack.
  auto brass = [&](float midi, float at, float length, float gain) {
    Buffer n(static_cast<std::size_t>(Samples(length + 0.7f)));
    Saw s1(rng.Unit()), s2(rng.Unit());
    Biquad low(Biquad::Kind::kLow, 600, 1.0f);
    const float hz = Hz(midi);
    for (std::size_t i = 0; i < n.size(); ++i) {
      const float t = Time(static_cast<int>(i));
      if (i % kControlStep == 0)
        low.Set(900 + 3200 * (1 - std::exp(-t / 0.04f)) * std::exp(-t / 0.6f), 1.0f);
      float env = std::min(1.0f, t / 0.02f) * (0.75f + 0.25f * std::exp(-t / 0.15f));
      if (t > length) env *= std::exp(-(t - length) / 0.12f);
      n[i] = env * low.Process(s1.Next(hz * 1.003f) + s2.Next(hz * 0.997f));
    }
    AddAt(v, Samples(at), n, gain);
  };
  // G4 C5 E5 pick-ups, then a held C major chord with G5 on top.
  brass(67, 0.0f, 0.12f, 0.5f);
  brass(72, 0.15f, 0.12f, 0.5f);
  brass(76, 0.30f, 0.12f, 0.5f);
  for (float m : {60.0f, 64.0f, 67.0f, 72.0f}) brass(m, 0.48f, 1.4f, 0.3f);
  brass(79, 0.48f, 1.4f, 0.45f);
  // Sparkles of bell tones over the chord.
  for (int k = 0; k < 6; ++k)
    AddAt(v, Samples(0.5f + 0.13f * static_cast<float>(k)),
          Pluck(84 + 3.0f * static_cast<float>(k % 3), 0.12f), 0.12f);
  AddThud(v, 0.48f, 70, 0.25f, 0.5f, rng);  // a timpani hit under the chord
  return Effect("game_won", std::move(v));
}

engine::AudioClipRef MakeFootsteps() {
  Noise rng(1201);
  const int stepLength = Samples(0.36f);
  const std::size_t loop = static_cast<std::size_t>(stepLength * 4);
  Buffer v(loop, 0.0f);
  for (int step = 0; step < 4; ++step) {
    const float at = Time(step * stepLength) + rng.Range(0.0f, 0.012f);
    const float weight = step % 2 == 0 ? 1.0f : 0.85f;  // left and right feet differ a little
    AddThud(v, at, rng.Range(70, 90), 0.025f, 0.6f * weight, rng);
    // Gravel: a cloud of tiny grains crunching as the sole rolls over them.
    Buffer crunch(static_cast<std::size_t>(Samples(0.16f)), 0.0f);
    for (int g = 0; g < 70; ++g) {
      const float x = std::pow(rng.Unit(), 1.6f);
      const int i = Samples(x * 0.15f);
      const float amp = rng.Range(0.3f, 1.0f) * (1 - x);
      const int grain = 4 + static_cast<int>(rng.Next() % 14);
      for (int k = 0; k < grain && i + k < static_cast<int>(crunch.size()); ++k)
        crunch[static_cast<std::size_t>(i + k)] +=
            amp * rng.White() * (1 - static_cast<float>(k) / static_cast<float>(grain));
    }
    Biquad band(Biquad::Kind::kBand, rng.Range(2200, 3200), 0.8f);
    for (float& s : crunch) s = band.Process(s);
    AddAt(v, Samples(at + 0.01f), crunch, 0.9f * weight);
  }
  FoldTail(v, loop);
  return Finish("footsteps", std::move(v), -6, true);
}

engine::AudioClipRef MakePlayerDeath(int variant) {
  Noise rng(1300 + static_cast<std::uint32_t>(variant));
  Buffer v;
  if (variant == 2) {
    // A short grunt, then a falling breathy groan.
    AddAt(v, 0, Voice({0.2f, 165, 140, kUh, kUh, 0.25f, 0.2f, 0.015f, 0.08f, 1311}), 0.9f);
    AddAt(v, Samples(0.26f), Voice({0.95f, 195, 95, kOh, kOo, 0.2f, 0.45f, 0.05f, 0.5f, 1312}));
    AddThud(v, 1.0f, 60, 0.08f, 0.5f, rng);
  } else {
    // A cry that breaks down into a groan, then the body hits the ground.
    AddAt(v, 0, Voice({1.1f, 240, 120, kAh, kOh, 0.15f, 0.15f, 0.03f, 0.45f, 1301}));
    AddThud(v, 0.9f, 65, 0.09f, 0.6f, rng);
  }
  v.resize(v.size() + static_cast<std::size_t>(Samples(0.05f)), 0.0f);
  return Effect("player_death_" + std::to_string(variant == 2 ? 2 : 1), std::move(v));
}

engine::AudioClipRef MakeZombieDeath(int variant) {
  static const VoiceShape kGroans[3] = {
      {1.4f, 95, 58, kAh, kOo, 0.7f, 0.25f, 0.06f, 0.6f, 1401},
      {1.15f, 135, 80, kEh, kUh, 0.5f, 0.3f, 0.04f, 0.5f, 1402},
      {1.6f, 68, 44, kOh, kUh, 0.85f, 0.35f, 0.08f, 0.7f, 1403},
  };
  const int index = std::clamp(variant, 1, 3);
  return Effect("zombie_death_" + std::to_string(index), Voice(kGroans[index - 1]));
}

// ---------------------------------------------------------------------------------------------
// Music.

namespace {
// 105 beats a minute: a beat is exactly 12600 samples, so the grid never drifts.
constexpr int kMusicBeat = kSoundSampleRate * 60 / 105;
constexpr int kMusicSixteenth = kMusicBeat / 4;
constexpr int kMusicBar = kMusicBeat * 4;
constexpr int kMusicBars = 20;
constexpr std::size_t kMusicLoop = static_cast<std::size_t>(kMusicBar * kMusicBars);
constexpr float kAmbienceSeconds = 30;
std::size_t AmbienceLoop() { return static_cast<std::size_t>(Samples(kAmbienceSeconds)); }

// D minor; five sections of four bars, one chord a bar. The last A major leads back to D.
struct Chord {
  float root;      // bass note
  float notes[3];  // pad voicing
};
constexpr Chord kDm{38, {62, 65, 69}}, kBb{34, {58, 62, 65}}, kGm{31, {55, 58, 62}},
    kA{33, {57, 61, 64}}, kF{41, {57, 60, 65}};
enum Section { kIntro, kGroove, kLift, kBreak, kDrive };
struct Passage {
  Section section;
  Chord chords[4];
};
constexpr Passage kPassages[5] = {
    {kIntro, {kDm, kBb, kGm, kA}}, {kGroove, {kDm, kBb, kF, kA}}, {kLift, {kGm, kDm, kBb, kA}},
    {kBreak, {kBb, kF, kGm, kA}},  {kDrive, {kDm, kBb, kGm, kA}},
};

// The instruments of the loop. The noisy drums come in a few takes, played in turn so repeats
// are not identical; arpeggios, bass lines and pads repeat the same few notes, so each is
// rendered once. Everything draws on one noise stream, in the order the loop first asks.
class MusicKit {
 public:
  enum Drum { kSnare, kClosedHat, kSoftHat, kOpenHat };

  MusicKit() : kick_(Kick()) {
    for (int k = 0; k < kTakes; ++k) {
      takes_[kSnare].push_back(Snare(rng_));
      takes_[kClosedHat].push_back(Hat(0.022f, rng_));
      takes_[kSoftHat].push_back(Hat(0.05f, rng_));
      takes_[kOpenHat].push_back(Hat(0.12f, rng_));
    }
  }
  const Buffer& KickDrum() const { return kick_; }
  const Buffer& Next(Drum drum) { return takes_[drum][static_cast<std::size_t>(take_++ % kTakes)]; }
  const Buffer& Pad(const Chord& chord, float cutoff) {
    auto [it, fresh] = pads_.try_emplace({chord.root, cutoff});
    if (fresh) it->second = PadChord(chord.notes, Time(kMusicBar), cutoff, rng_);
    return it->second;
  }
  const Buffer& Plucked(float midi, float tau) {
    auto [it, fresh] = plucks_.try_emplace({midi, tau});
    if (fresh) it->second = Pluck(midi, tau);
    return it->second;
  }
  const Buffer& Bass(float midi, float seconds) {
    auto [it, fresh] = bassNotes_.try_emplace({midi, seconds});
    if (fresh) it->second = BassNote(midi, seconds);
    return it->second;
  }

 private:
  static constexpr int kTakes = 4;
  // Seeded before the drums are made: they draw first.
  Noise rng_{1501};
  Buffer kick_;
  std::vector<Buffer> takes_[4];
  int take_ = 0;
  std::map<std::pair<float, float>, Buffer> plucks_, bassNotes_, pads_;
};

// One bar of the loop: its passage, its chord and where its sixteenths fall.
struct MusicBar {
  int index;
  const Passage& passage;
  const Chord& chord;
  int start;
  Section section() const { return passage.section; }
  bool last() const { return index % 4 == 3; }
  int At16(int n) const { return start + n * kMusicSixteenth; }
};

// Pads everywhere; darker in the intro, open in the break.
void AddPads(Buffer& pad, MusicKit& kit, const MusicBar& bar) {
  const float cutoff = bar.section() == kIntro   ? 700.0f
                       : bar.section() == kBreak ? 1500.0f
                                                 : 1000.0f;
  AddAt(pad, bar.start, kit.Pad(bar.chord, cutoff), 0.14f);
}

void AddBass(Buffer& bass, MusicKit& kit, const MusicBar& bar) {
  const float barSeconds = Time(kMusicBar);
  const float sixteenthSeconds = Time(kMusicSixteenth);
  const float root = bar.chord.root;
  switch (bar.section()) {
    case kIntro:
      AddAt(bass, bar.start, kit.Bass(root, barSeconds * 0.95f), 0.5f);
      break;
    case kBreak:
      AddAt(bass, bar.start, kit.Bass(root, barSeconds * 0.45f), 0.5f);
      AddAt(bass, bar.At16(8), kit.Bass(root + 7, barSeconds * 0.45f), 0.45f);
      break;
    case kGroove:
    case kDrive:
      for (int n = 0; n < 16; n += 2) {
        const bool octave = n == 6 || n == 14;
        AddAt(bass, bar.At16(n), kit.Bass(root + (octave ? 12.0f : 0.0f), sixteenthSeconds * 1.6f),
              n % 4 == 0 ? 0.6f : 0.45f);
      }
      break;
    case kLift:
      for (int n : {0, 3, 6, 8, 11, 14})
        AddAt(bass, bar.At16(n),
              kit.Bass(root + (n == 11 ? 7.0f : 0.0f), sixteenthSeconds * (n == 14 ? 1.8f : 2.6f)),
              n == 0 ? 0.6f : 0.5f);
      break;
  }
}

void AddDrums(Buffer& drums, MusicKit& kit, const MusicBar& bar) {
  switch (bar.section()) {
    case kIntro:
      if (bar.index % 4 >= 2) {
        AddAt(drums, bar.start, kit.KickDrum(), 0.7f);
        for (int n = 0; n < 16; n += 2)
          AddAt(drums, bar.At16(n), kit.Next(MusicKit::kClosedHat), 0.12f);
      }
      break;
    case kBreak:
      AddAt(drums, bar.start, kit.KickDrum(), 0.6f);
      for (int n = 2; n < 16; n += 4) AddAt(drums, bar.At16(n), kit.Next(MusicKit::kSoftHat), 0.1f);
      if (bar.last())  // a snare build back into the drive
        for (int n = 8; n < 16; ++n)
          AddAt(drums, bar.At16(n), kit.Next(MusicKit::kSnare),
                0.15f + 0.05f * static_cast<float>(n - 8));
      break;
    case kGroove:
    case kLift:
    case kDrive: {
      const bool busy = bar.section() != kGroove;
      for (int n : {0, 10}) AddAt(drums, bar.At16(n), kit.KickDrum(), 1.0f);
      if (busy) AddAt(drums, bar.At16(7), kit.KickDrum(), 0.7f);
      AddAt(drums, bar.At16(4), kit.Next(MusicKit::kSnare), 0.75f);
      AddAt(drums, bar.At16(12), kit.Next(MusicKit::kSnare), 0.75f);
      for (int n = 0; n < 16; n += busy ? 1 : 2) {
        if (n == 14 && !busy) {
          AddAt(drums, bar.At16(n), kit.Next(MusicKit::kOpenHat), 0.18f);
          continue;
        }
        AddAt(drums, bar.At16(n), kit.Next(MusicKit::kClosedHat), n % 4 == 2 ? 0.22f : 0.13f);
      }
      if (bar.last() && bar.section() == kDrive)
        for (int n : {13, 14, 15}) AddAt(drums, bar.At16(n), kit.Next(MusicKit::kSnare), 0.45f);
      break;
    }
  }
}

// Arpeggios in the lift and the drive, a slow melody in the break.
void AddArpeggio(Buffer& arp, MusicKit& kit, const MusicBar& bar) {
  const float(&notes)[3] = bar.chord.notes;
  switch (bar.section()) {
    case kLift: {
      static const int kPattern[16] = {0, 1, 2, 1, 0, 2, 1, 2, 0, 1, 2, 1, 2, 1, 0, 1};
      for (int n = 0; n < 16; ++n)
        AddAt(arp, bar.At16(n), kit.Plucked(notes[kPattern[n]] + 12, 0.14f),
              n % 4 == 0 ? 0.3f : 0.2f);
      break;
    }
    case kDrive:
      for (int n = 0; n < 16; n += 2)
        AddAt(arp, bar.At16(n), kit.Plucked(notes[(n / 2) % 3] + (n >= 8 ? 24.0f : 12.0f), 0.16f),
              0.25f);
      break;
    case kBreak: {
      // D minor phrase, quarter notes with one held note a bar.
      static const float kMelody[4][4] = {
          {77, 74, 72, 74}, {72, 69, 72, 77}, {74, 70, 67, 70}, {69, 73, 76, 73}};
      for (int q = 0; q < 4; ++q)
        AddAt(arp, bar.start + q * kMusicBeat,
              kit.Plucked(kMelody[bar.index % 4][q], q == 0 ? 0.5f : 0.28f), 0.35f);
      break;
    }
    default:
      break;
  }
}
}  // namespace

engine::AudioClipRef MakeBackgroundMusic() {
  MusicKit kit;
  // Room for the notes that ring past the end before they are folded back to the start.
  const std::size_t room = kMusicLoop + static_cast<std::size_t>(Samples(4));
  // Drums, bass and pads share one buffer; the arpeggios get their own for the echo.
  Buffer bed(room, 0.0f), arp(room, 0.0f);
  for (int b = 0; b < kMusicBars; ++b) {
    const Passage& passage = kPassages[b / 4];
    const MusicBar bar{b, passage, passage.chords[b % 4], b * kMusicBar};
    AddPads(bed, kit, bar);
    AddBass(bed, kit, bar);
    AddDrums(bed, kit, bar);
    AddArpeggio(arp, kit, bar);
  }
  FoldTail(bed, kMusicLoop);
  FoldTail(arp, kMusicLoop);
  arp = LoopedEcho(arp, kMusicSixteenth * 3, 0.38f, 0.45f);
  for (std::size_t i = 0; i < kMusicLoop; ++i) bed[i] = 0.9f * bed[i] + 0.6f * arp[i];
  return Finish("music_background", std::move(bed), kMusicPeakDb, true);
}

engine::AudioClipRef MakeAmbience() {
  constexpr float kSeconds = kAmbienceSeconds;
  const std::size_t loop = AmbienceLoop();
  const std::size_t fade = static_cast<std::size_t>(Samples(1.5f));
  // Slow movements repeat a whole number of times per loop, so they are seamless by design.
  auto lfo = [&](std::size_t i, int cycles, float phase) {
    return std::sin(kTwoPi * static_cast<float>((i * static_cast<std::size_t>(cycles)) % loop) /
                        static_cast<float>(loop) +
                    phase);
  };

  Noise rng(1601);
  Buffer wind(loop + fade);
  Biquad gust(Biquad::Kind::kBand, 500, 0.9f);
  Biquad whistle(Biquad::Kind::kBand, 1200, 14);
  Biquad rumble(Biquad::Kind::kLow, 90, 0.7f);
  float strength = 0, whistleLevel = 0;
  for (std::size_t i = 0; i < wind.size(); ++i) {
    if (i % kControlStep == 0) {
      const std::size_t j = i % loop;
      gust.Set(480 * (1 + 0.45f * lfo(j, 2, 0) + 0.25f * lfo(j, 5, 1.0f)), 0.9f);
      whistle.Set(1250 * (1 + 0.2f * lfo(j, 3, 2.0f) + 0.06f * lfo(j, 11, 0.5f)), 14);
      strength = 0.6f + 0.28f * lfo(j, 3, 0.4f) + 0.17f * lfo(j, 7, 2.2f);
      whistleLevel = std::pow(std::max(0.0f, lfo(j, 4, 1.3f)), 2.0f);
    }
    const float n = rng.White();
    wind[i] = 0.9f * gust.Process(n) * strength * strength +
              0.5f * whistle.Process(n) * whistleLevel + 1.6f * rumble.Process(n);
  }
  CrossfadeWrap(wind, loop);

  // A low drone of D and A; each partial has a whole number of cycles in the loop, and close
  // pairs beat slowly against each other.
  struct Partial {
    float hz;
    float gain;
    int breathe;  // swells per loop
  };
  const Partial kDrone[] = {{73.42f, 0.35f, 2}, {73.42f + 0.2f, 0.25f, 3},
                            {110.0f, 0.22f, 5}, {110.0f - 0.13f, 0.15f, 4},
                            {146.83f, 0.1f, 7}, {220.0f, 0.04f, 9}};
  Buffer drone(loop, 0.0f);
  for (const Partial& p : kDrone) {
    SteadySine tone(std::round(p.hz * kSeconds) / kSeconds);
    float swell = 0;
    for (std::size_t i = 0; i < loop; ++i) {
      if (i % kControlStep == 0) swell = p.gain * (0.65f + 0.35f * lfo(i, p.breathe, p.hz));
      drone[i] += swell * tone.Next();
    }
  }
  for (std::size_t i = 0; i < loop; ++i) wind[i] += 0.8f * drone[i];
  return Finish("music_ambience", std::move(wind), kMusicPeakDb, true);
}

// ---------------------------------------------------------------------------------------------
// The bank.

engine::AudioClipRef SoundBank::Get(const std::string& name) const {
  const auto it = clips.find(name);
  return it == clips.end() ? nullptr : it->second;
}

std::vector<engine::AudioClipRef> SoundBank::Group(const std::string& prefix) const {
  std::vector<engine::AudioClipRef> out;
  for (auto it = clips.lower_bound(prefix); it != clips.end() && it->first.starts_with(prefix);
       ++it)
    out.push_back(it->second);
  return out;
}

namespace {
// A clip of the bank, synthesised when first played. The music loops know their length up
// front, so a game that plays them where nobody hears (the headless one) never makes them.
engine::AudioClipRef Later(std::string name, std::function<engine::AudioClipRef()> make,
                           std::optional<std::size_t> frames = std::nullopt) {
  return std::make_shared<engine::AudioClip>(
      std::move(name), kSoundSampleRate, 1, [make = std::move(make)] { return make()->samples(); },
      frames);
}
}  // namespace

SoundBank BuildSoundBank() {
  SoundBank bank;
  const engine::AudioClipRef all[] = {
      Later("shot_pistol", MakePistolShot),
      Later("shot_rifle", MakeRifleShot),
      Later("shot_smg", MakeSmgShot),
      Later("shot_shotgun", MakeShotgunShot),
      Later("shot_heavy", MakeHeavyShot),
      Later("shot_laser", MakeLaserShot),
      Later("reload", MakeReload),
      Later("grenade_throw", MakeGrenadeThrow),
      Later("explosion", MakeExplosion),
      Later("button_click", MakeButtonClick),
      Later("game_won", MakeGameWon),
      Later("footsteps", MakeFootsteps),
      Later("player_death_1", [] { return MakePlayerDeath(1); }),
      Later("player_death_2", [] { return MakePlayerDeath(2); }),
      Later("zombie_death_1", [] { return MakeZombieDeath(1); }),
      Later("zombie_death_2", [] { return MakeZombieDeath(2); }),
      Later("zombie_death_3", [] { return MakeZombieDeath(3); }),
      Later("music_background", MakeBackgroundMusic, kMusicLoop),
      Later("music_ambience", MakeAmbience, AmbienceLoop()),
  };
  for (const auto& clip : all) bank.clips[clip->name] = clip;
  return bank;
}

const SoundBank& GameSounds() {
  static const SoundBank bank = BuildSoundBank();
  return bank;
}

horde::SoundClips ManagerClips(const SoundBank& bank) {
  horde::SoundClips c;
  c.buttonClick = bank.Get("button_click");
  c.gameWon = bank.Get("game_won");
  c.walking = bank.Get("footsteps");
  c.throwGrenade = bank.Get("grenade_throw");
  c.explosion = bank.Get("explosion");
  c.reloadWeapon = bank.Get("reload");
  c.playerDead = bank.Group("player_death_");
  c.zombieDead = bank.Group("zombie_death_");
  c.mainBgMusic = bank.Get("music_background");
  c.ambienceMusic = bank.Get("music_ambience");
  return c;
}

engine::AudioClipRef ShotFor(const std::string& weaponStyle) {
  std::string style;
  for (char c : weaponStyle)
    style += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (style.starts_with("shot_")) style.erase(0, 5);
  static const std::pair<const char*, const char*> kAliases[] = {
      {"handgun", "pistol"}, {"revolver", "pistol"}, {"sniper", "rifle"},  {"assault", "rifle"},
      {"ak", "rifle"},       {"uzi", "smg"},         {"minigun", "heavy"}, {"machinegun", "heavy"},
      {"lmg", "heavy"},      {"cannon", "heavy"},    {"plasma", "laser"},  {"blaster", "laser"},
  };
  for (const auto& [alias, real] : kAliases)
    if (style == alias) style = real;
  const SoundBank& bank = GameSounds();
  if (auto clip = bank.Get("shot_" + style)) return clip;
  return bank.Get("shot_pistol");
}

}  // namespace content
