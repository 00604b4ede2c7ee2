/*
 * Synthesizes the game's sounds from noise, sine waves and envelopes, with no audio files. A name
 * looks up a recipe, the recipe renders float samples by combining the generators, and ToPcm
 * scales the result to 16-bit. The name is also the noise seed, so a sound comes out the same each
 * time while numbered variants differ. Generators work sample by sample through filters that carry
 * state, so each filter must see its samples once and in order. Levels inside a recipe matter only
 * relative to each other, because the final scaling evens out the peak.
 */
#include "platform/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/audio/AudioClip.h"

namespace synth {
namespace {
constexpr float kRate = static_cast<float>(AudioClip::SAMPLE_RATE);
constexpr float kTau = 6.28318530718f;

using Buffer = std::vector<float>;

// Small, seeded noise source: the sounds are the same every run.
struct Noise {
    // Must not be 0: the shifts and xors in operator() would then return 0 forever.
    uint32_t state;
    // Hashes the seed text with 32-bit FNV-1a.
    explicit Noise(std::string_view seed) : state(2166136261u) {
        for (char c : seed) state = (state ^ static_cast<uint8_t>(c)) * 16777619u;
        if (!state) state = 1;
    }
    // One xorshift step, then the 32-bit state is mapped to about -1..1; a state of 2147483648
    // gives 0.
    float operator()() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// One-pole filter: each sample moves the output a fraction `a` of the way to the input. With a =
// 0.25, a steady input of 1 gives 0.25, then 0.4375. A higher cutoff brings `a` closer to 1. `y`
// is the memory, so each signal needs its own instance.
struct LowPass {
    float y = 0, a;
    explicit LowPass(float hz) : a(1.0f - std::exp(-kTau * hz / kRate)) {}
    // Changes the coefficient but keeps `y`, so a cutoff can sweep on every sample without a jump
    // in the output.
    void Set(float hz) { a = 1.0f - std::exp(-kTau * hz / kRate); }
    float operator()(float x) { return y += a * (x - y); }
};

// What the low-pass removes: the input minus its slow part.
struct HighPass {
    LowPass lp;
    explicit HighPass(float hz) : lp(hz) {}
    float operator()(float x) { return x - lp(x); }
};

int Samples(float seconds) {
    return static_cast<int>(seconds * kRate);
}
float T(int i) {
    return static_cast<float>(i) / kRate;
}
// 1 at the start, about 0.37 after `tau` seconds and 0.05 after three times that.
float Decay(float t, float tau) {
    return std::exp(-t / tau);
}
// A short attack avoids clicks at the start of a sound.
float Attack(float t, float seconds) {
    return t < seconds ? t / seconds : 1.0f;
}

// The recipes fill this by position, so the field order is part of their meaning. Add new fields
// at the end, with a default, or the existing presets shift.
struct Shot {
    float length = 0.7f;    // s
    float crack = 0.6f;     // high snap level
    float body = 1.0f;      // mid noise level
    float bodyHz = 3000;    // body brightness
    float bodyTau = 0.05f;  // s
    float boomHz = 90;      // low thump
    float boomTau = 0.08f;
    float boom = 0.8f;
    float tail = 0.3f;  // the room answering
    float tailTau = 0.25f;
};

// Four layers share one noise sample per step: a crack of a few milliseconds, the filtered body, a
// sine thump and a slower, duller tail that fades in over 20 ms.
Buffer Gunshot(std::string_view seed, const Shot& s) {
    Noise noise(seed);
    Buffer out(static_cast<size_t>(Samples(s.length)));
    HighPass crackFilter(2500);
    LowPass bodyFilter(s.bodyHz), tailFilter(900);
    float phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = T(static_cast<int>(i));
        float n = noise();
        float crack = crackFilter(n) * Decay(t, 0.004f) * s.crack;
        float body = bodyFilter(n) * Decay(t, s.bodyTau) * s.body * 2.0f;
        // The thump falls to 60 % of its frequency within 0.2 s, from 90 to 54 Hz for the default
        // shot. The phase is summed step by step because the frequency changes; multiplying it by
        // t would bend the sweep.
        phase += kTau * s.boomHz * (1.0f - 0.4f * std::min(t / 0.2f, 1.0f)) / kRate;
        float boom = std::sin(phase) * Decay(t, s.boomTau) * s.boom;
        float tail = tailFilter(n) * Decay(t, s.tailTau) * s.tail * 3.0f * Attack(t, 0.02f);
        out[i] = (crack + body + boom + tail) * Attack(t, 0.0008f);
    }
    return out;
}

// Repeats `shot` every `period` s over `length` s, wrapping tails around so the loop is seamless.
Buffer Burst(const Buffer& shot, float period, float length) {
    Buffer out(static_cast<size_t>(Samples(length)), 0.0f);
    // Must come to at least one sample, or the loop below would not advance.
    int step = Samples(period);
    // `length` should hold a whole number of periods, so that the gap across the loop point
    // matches the others: 0.96 s at 0.12 s is 8 periods.
    for (int start = 0; start < static_cast<int>(out.size()); start += step)
        for (size_t i = 0; i < shot.size(); ++i)
            out[(static_cast<size_t>(start) + i) % out.size()] += shot[i] * 0.8f;
    return out;
}

// `size` stretches the decays, not the clip: at 0.6 the roar's time constant is 0.27 s instead of
// 0.45. `length` has to leave room for them.
Buffer Explosion(std::string_view seed, float length, float boomHz, float size) {
    Noise noise(seed);
    Buffer out(static_cast<size_t>(Samples(length)));
    LowPass rumble(2000), deep(180);
    float phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = T(static_cast<int>(i));
        // The roar darkens as it dies: at size 1 the cutoff starts at 2600 Hz, is near 1080 after
        // 0.15 s and settles toward 200.
        rumble.Set(200.0f + 2400.0f * Decay(t, 0.15f * size));
        float n = noise();
        float roar = rumble(n) * Decay(t, 0.45f * size) * 2.5f;
        float low = deep(n) * Decay(t, 0.9f * size) * 4.0f;
        // The boom slides down an octave over the first second, 42 to 21 Hz for the large
        // explosion, then holds.
        phase += kTau * boomHz * (1.0f - 0.5f * std::min(t, 1.0f)) / kRate;
        float boom = std::sin(phase) * Decay(t, 0.3f * size);
        float crack = (n * Decay(t, 0.01f)) * 0.7f;
        out[i] = (roar + low + boom + crack) * Attack(t, 0.003f);
    }
    return out;
}

// Blends the last `fade` s into the first so the clip loops without a seam.
Buffer Loop(Buffer b, float fade) {
    int n = Samples(fade);
    // Too short to hold both fades, so the clip is returned as it is.
    if (static_cast<int>(b.size()) <= 2 * n) return b;
    size_t keep = b.size() - static_cast<size_t>(n);
    for (int i = 0; i < n; ++i) {
        // At i = 0 the output is wholly b[keep], the sample that followed the last one kept, so
        // playback runs on smoothly across the wrap. By the end of the fade the clip's own start
        // has taken over.
        float w = static_cast<float>(i) / static_cast<float>(n);
        b[static_cast<size_t>(i)] =
            b[static_cast<size_t>(i)] * w + b[keep + static_cast<size_t>(i)] * (1.0f - w);
    }
    // The tail now lives in the start, so the result is `fade` seconds shorter than the input.
    b.resize(keep);
    return b;
}

// A motor: harmonics of `hz` with a rough, noisy edge; `length` s plus the crossfade.
Buffer Engine(std::string_view seed, float hz, float length, float roughness, float noiseHz, float noiseLevel,
              std::vector<float> harmonics) {
    Noise noise(seed);
    // Loop takes the extra 0.1 s away again, leaving `length`. Tones meet in phase across the
    // crossfade when they fit whole cycles into `length`: 28 Hz over 2 s is 56.
    Buffer out(static_cast<size_t>(Samples(length + 0.1f)));
    LowPass hiss(noiseHz);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = T(static_cast<int>(i));
        float v = 0;
        // Entry h sounds at h + 1 times `hz`, shifted by 0.7 rad per step so that the partials do
        // not all start from zero together.
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] *
                 std::sin(kTau * hz * static_cast<float>(h + 1) * t + 0.7f * static_cast<float>(h));
        float firing = 0.5f + 0.5f * std::sin(kTau * hz * 0.5f * t);  // cylinder pulses
        // Roughness sets how deep the pulses cut: at 0.6 the level swings between 0.4 and 1, at 0
        // it stays steady.
        v *= 1.0f - roughness + roughness * firing;
        v += hiss(noise()) * noiseLevel;
        out[i] = v;
    }
    return Loop(out, 0.1f);
}

Buffer Helicopter(std::string_view seed, float length) {
    Noise noise(seed);
    Buffer out(static_cast<size_t>(Samples(length + 0.1f)));
    LowPass slap(500), wash(2500);
    const float blades = 18.0f;  // blade passes per second
    for (size_t i = 0; i < out.size(); ++i) {
        float t = T(static_cast<int>(i));
        // Runs from 0 to 1 within each blade pass and starts over.
        float beat = std::fmod(t * blades, 1.0f);
        float n = noise();
        // Noise bursts at the start of each pass and is down to about 1 % halfway through; the
        // sine adds a steady throb at the same rate.
        float thump = slap(n) * std::exp(-beat * 9.0f) * 5.0f + std::sin(kTau * blades * t) * 0.25f;
        float turbine = 0.08f * std::sin(kTau * 1180.0f * t) + 0.05f * std::sin(kTau * 2360.0f * t);
        out[i] = thump + turbine + wash(n) * 0.3f;
    }
    return Loop(out, 0.1f);
}

Buffer Flyby(std::string_view seed, float length) {
    Noise noise(seed);
    Buffer out(static_cast<size_t>(Samples(length)));
    LowPass band(6000), low(300);
    for (size_t i = 0; i < out.size(); ++i) {
        // A fraction of the clip, not seconds, so the sweep and the envelope stretch with
        // `length`.
        float t = T(static_cast<int>(i)) / length;  // 0..1
        band.Set(7000.0f - 5000.0f * t);            // the pitch falls as it passes
        float n = noise();
        // A bell curve peaking at 35 % of the clip. It starts near 0.02 and ends close to 0, so no
        // separate attack is used.
        float env = std::exp(-std::pow((t - 0.35f) / 0.18f, 2.0f));
        // Subtracting two low-passes of the same noise leaves the band between them, from about
        // 300 Hz up to the moving cutoff.
        out[i] = (band(n) - low(n)) * env * 1.6f;
    }
    return out;
}

// A damped sine under low-passed noise. With `hz` at 0 the sine vanishes and only the noise
// remains, which the interface click uses.
Buffer Thud(std::string_view seed, float length, float hz, float tau, float bright) {
    Noise noise(seed);
    Buffer out(static_cast<size_t>(Samples(length)));
    LowPass lp(bright);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = T(static_cast<int>(i));
        out[i] = (lp(noise()) * 2.5f + std::sin(kTau * hz * t) * 0.8f) * Decay(t, tau) * Attack(t, 0.001f);
    }
    return out;
}

Buffer Ring(std::string_view seed, float length, std::vector<float> partials, float tau) {
    Noise noise(seed);
    Buffer out(static_cast<size_t>(Samples(length)));
    for (size_t i = 0; i < out.size(); ++i) {
        float t = T(static_cast<int>(i));
        // A noise tick of a few milliseconds stands for the strike that sets the partials ringing.
        float v = noise() * Decay(t, 0.003f) * 0.6f;
        // Later partials are quieter and die sooner: the third has a third of the level and half
        // the time constant, 0.06 s when `tau` is 0.12.
        for (size_t k = 0; k < partials.size(); ++k)
            v += std::sin(kTau * partials[k] * t) * Decay(t, tau / (1.0f + 0.5f * static_cast<float>(k))) /
                 static_cast<float>(k + 1);
        out[i] = v * Attack(t, 0.0005f);
    }
    return out;
}

// Tones one after another: (frequency Hz, seconds) pairs, each with a soft edge.
Buffer Tones(std::vector<std::pair<float, float>> notes, float level, bool square) {
    Buffer out;
    for (auto [hz, seconds] : notes) {
        int n = Samples(seconds);
        for (int i = 0; i < n; ++i) {
            // Time restarts with each note, so each begins at phase zero; the edges keep the joins
            // from clicking.
            float t = T(i);
            // Fades 4 ms in and 4 ms out, whichever is lower at this moment.
            float edge = std::min(Attack(t, 0.004f), Attack(seconds - t, 0.004f));
            float s = std::sin(kTau * hz * t);
            // Flattens the sine into a square with rounded corners, which sounds harsher.
            if (square) s = std::tanh(4.0f * s);
            out.push_back(s * edge * level);
        }
    }
    return out;
}

Buffer Whoosh(std::string_view seed, float length, float fromHz, float toHz) {
    Noise noise(seed);
    Buffer out(static_cast<size_t>(Samples(length)));
    LowPass lp(fromHz);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = T(static_cast<int>(i)) / length;
        lp.Set(fromHz + (toHz - fromHz) * t);
        // A half sine over the clip swells from silence and returns to it, while the cutoff moves
        // linearly from `fromHz` to `toHz`.
        out[i] = lp(noise()) * std::sin(3.14159265f * t) * 2.0f;
    }
    return out;
}

// Adds `b` starting `at` seconds into `a`, which grows when needed so that nothing is cut off: a
// 0.25 s ring placed at 0.12 s stretches a 0.2 s clip to 0.37 s.
Buffer Mix(Buffer a, const Buffer& b, float gain, float at) {
    size_t offset = static_cast<size_t>(Samples(at));
    if (a.size() < offset + b.size()) a.resize(offset + b.size(), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) a[offset + i] += b[i] * gain;
    return a;
}

using Recipe = std::function<Buffer(std::string_view)>;

// Built once, on first use. The transparent std::less<> lets Make look up a string_view without
// creating a string.
const std::map<std::string, Recipe, std::less<>>& Recipes() {
    static const std::map<std::string, Recipe, std::less<>> recipes = [] {
        std::map<std::string, Recipe, std::less<>> r;
        Shot rifle;
        Shot pistol{0.45f, 0.5f, 0.8f, 4000, 0.03f, 140, 0.05f, 0.6f, 0.2f, 0.15f};
        Shot sniper{1.3f, 0.9f, 1.1f, 2200, 0.09f, 60, 0.15f, 1.0f, 0.45f, 0.5f};
        Shot smg{0.35f, 0.4f, 0.8f, 4500, 0.025f, 160, 0.04f, 0.5f, 0.2f, 0.12f};
        Shot shotgun{0.9f, 0.5f, 1.3f, 1800, 0.09f, 70, 0.12f, 1.0f, 0.4f, 0.35f};
        Shot mg{0.5f, 0.6f, 1.0f, 2600, 0.06f, 80, 0.09f, 0.9f, 0.25f, 0.2f};
        // The presets are locals of this builder, so the recipes must capture them by value; a
        // reference would dangle once the map is returned.
        r["rifle_shot"] = [=](std::string_view s) { return Gunshot(s, rifle); };
        r["pistol_shot"] = [=](std::string_view s) { return Gunshot(s, pistol); };
        r["sniper_shot"] = [=](std::string_view s) { return Gunshot(s, sniper); };
        r["smg_shot"] = [=](std::string_view s) { return Gunshot(s, smg); };
        r["shotgun_shot"] = [=](std::string_view s) { return Gunshot(s, shotgun); };
        r["rocket_shot"] = [=](std::string_view s) {
            return Mix(Whoosh(s, 1.2f, 6000, 800),
                       Gunshot(s, Shot{0.5f, 0.3f, 0.8f, 1500, 0.06f, 55, 0.1f, 1, 0.2f, 0.2f}), 0.9f, 0.0f);
        };
        r["cannon_shot"] = [=](std::string_view s) {
            // A tank gun: a heavy crack over a short blast that rolls away.
            return Mix(Explosion(s, 1.8f, 38, 0.7f),
                       Gunshot(s, Shot{1.6f, 1.0f, 1.4f, 1400, 0.12f, 45, 0.2f, 1.0f, 0.6f, 0.6f}), 0.8f,
                       0.0f);
        };
        r["rifle_loop"] = [=](std::string_view s) { return Burst(Gunshot(s, rifle), 0.1f, 1.0f); };
        r["smg_loop"] = [=](std::string_view s) { return Burst(Gunshot(s, smg), 0.07f, 0.98f); };
        r["mg_loop"] = [=](std::string_view s) { return Burst(Gunshot(s, mg), 0.12f, 0.96f); };
        r["shot_echo"] = [](std::string_view s) {
            Buffer b = Thud(s, 1.6f, 50, 0.5f, 700);
            // The slow 50 ms rise takes the hard edge off the thud, so it reads as a distant
            // answer, not another shot.
            for (size_t i = 0; i < b.size(); ++i) b[i] *= Attack(T(static_cast<int>(i)), 0.05f) * 0.5f;
            return b;
        };
        r["explosion"] = [](std::string_view s) { return Explosion(s, 2.6f, 42, 1.0f); };
        r["grenade_explosion"] = [](std::string_view s) { return Explosion(s, 1.6f, 60, 0.6f); };
        r["engine_car"] = [](std::string_view s) {
            return Engine(s, 40, 2.0f, 0.6f, 900, 0.25f, {0.6f, 0.35f, 0.2f, 0.1f});
        };
        r["engine_tank"] = [](std::string_view s) {
            Buffer b = Engine(s, 28, 2.0f, 0.7f, 400, 0.5f, {0.7f, 0.5f, 0.3f, 0.15f, 0.1f});
            // Track links clattering over the wheels.
            Noise n(s);
            // Added after the crossfade without spoiling the loop: 12 beats a second make 24 whole
            // beats in 2 s, and each has died away before the next starts.
            for (size_t i = 0; i < b.size(); ++i) {
                float beat = std::fmod(T(static_cast<int>(i)) * 12.0f, 1.0f);
                b[i] += n() * std::exp(-beat * 25.0f) * 0.25f;
            }
            return b;
        };
        r["engine_boat"] = [](std::string_view s) {
            return Engine(s, 55, 2.0f, 0.5f, 1500, 0.35f, {0.5f, 0.4f, 0.3f, 0.2f});
        };
        r["engine_helicopter"] = [](std::string_view s) { return Helicopter(s, 2.0f); };
        r["missile_flight"] = [](std::string_view s) {
            return Engine(s, 110, 1.5f, 0.2f, 3000, 1.0f, {0.15f, 0.1f});
        };
        r["helicopter_flyby"] = [](std::string_view s) {
            Buffer b = Helicopter(s, 6.0f);
            for (size_t i = 0; i < b.size(); ++i) {
                float t = T(static_cast<int>(i)) / 6.0f;
                // A bell curve centred at 3 s makes the rotor approach and recede; both ends are
                // down to about 2 %.
                b[i] *= std::exp(-std::pow((t - 0.5f) / 0.25f, 2.0f));
            }
            return b;
        };
        for (int k = 1; k <= 4; ++k) {
            // Variants 1 to 4 sit at 78, 86, 94 and 102 Hz, and their names give each its own
            // noise as well.
            float hz = 70.0f + 8.0f * static_cast<float>(k);
            r["footstep_" + std::to_string(k)] = [hz](std::string_view s) {
                return Thud(s, 0.16f, hz, 0.025f, 1400);
            };
        }
        for (int k = 1; k <= 3; ++k) {
            float length = 0.3f + 0.05f * static_cast<float>(k);
            r["bullet_flyby_" + std::to_string(k)] = [length](std::string_view s) {
                return Flyby(s, length);
            };
        }
        r["impact_dirt"] = [](std::string_view s) { return Thud(s, 0.25f, 90, 0.04f, 1800); };
        r["impact_flesh"] = [](std::string_view s) { return Thud(s, 0.18f, 110, 0.03f, 600); };
        r["impact_metal"] = [](std::string_view s) { return Ring(s, 0.5f, {1230, 2710, 4130, 5960}, 0.12f); };
        r["impact_vehicle"] = [](std::string_view s) {
            return Mix(Thud(s, 0.5f, 55, 0.1f, 500), Ring(s, 0.5f, {310, 780, 1320}, 0.1f), 0.5f, 0.0f);
        };
        r["melee_swing"] = [](std::string_view s) { return Whoosh(s, 0.3f, 1500, 4000); };
        r["melee_hit"] = [](std::string_view s) { return Thud(s, 0.22f, 80, 0.05f, 900); };
        r["ui_click"] = [](std::string_view s) {
            return Mix(Tones({{2100, 0.018f}}, 0.6f, false), Thud(s, 0.02f, 0, 0.003f, 6000), 0.5f, 0.0f);
        };
        r["hitmarker"] = [](std::string_view s) {
            return Mix(Tones({{3200, 0.035f}}, 0.5f, false), Ring(s, 0.06f, {5200}, 0.01f), 0.4f, 0);
        };
        r["heal"] = [](std::string_view) {
            return Tones({{660, 0.09f}, {880, 0.09f}, {1320, 0.16f}}, 0.5f, false);
        };
        r["resupply"] = [](std::string_view s) {
            return Mix(Ring(s, 0.2f, {900, 2300}, 0.05f), Ring(s, 0.25f, {700, 1900}, 0.06f), 1.0f, 0.12f);
        };
        r["reload"] = [](std::string_view s) {
            return Mix(Ring(s, 0.15f, {1800, 3900}, 0.02f), Ring(s, 0.2f, {1200, 3100}, 0.03f), 1.0f, 0.35f);
        };
        r["repair"] = [](std::string_view s) { return Ring(s, 0.4f, {520, 1390, 2480}, 0.09f); };
        r["horn"] = [](std::string_view) {
            // Two squared tones sounded together form the horn's chord.
            Buffer a = Tones({{392, 0.7f}}, 0.35f, true), b = Tones({{494, 0.7f}}, 0.3f, true);
            return Mix(a, b, 1.0f, 0.0f);
        };
        r["fire_alarm"] = [](std::string_view) {
            return Tones({{880, 0.25f}, {660, 0.25f}, {880, 0.25f}, {660, 0.25f}}, 0.4f, true);
        };
        r["gadget_on"] = [](std::string_view) { return Tones({{700, 0.05f}, {1050, 0.07f}}, 0.4f, false); };
        r["gadget_off"] = [](std::string_view) { return Tones({{1050, 0.05f}, {700, 0.07f}}, 0.4f, false); };
        return r;
    }();
    return recipes;
}

std::vector<int16_t> ToPcm(const Buffer& b) {
    // Starts just above 0 so that a silent or empty buffer does not divide by zero.
    float peak = 1e-6f;
    for (float v : b) peak = std::max(peak, std::fabs(v));
    // With a peak of 2.5 the gain is 0.36, and the loudest sample lands at 0.9 × 32767, about
    // 29490.
    float gain = 0.9f / peak;  // every clip peaks at 90 %: sources set loudness
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        out[i] = static_cast<int16_t>(std::lrint(std::clamp(b[i] * gain, -1.0f, 1.0f) * 32767.0f));
    return out;
}
}  // namespace

const std::vector<std::string_view>& Names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        // The views point at the map's own keys, which stay put because the map is static and not
        // changed after it is built. Names come out in key order.
        for (const auto& [name, recipe] : Recipes()) n.push_back(name);
        return n;
    }();
    return names;
}

std::vector<int16_t> Make(std::string_view name) {
    auto it = Recipes().find(name);
    // An unknown name gives an empty clip rather than an error.
    if (it == Recipes().end()) return {};
    // The name doubles as the seed, so renaming a recipe that uses noise also changes how it
    // sounds.
    return ToPcm(it->second(name));
}
}  // namespace synth
