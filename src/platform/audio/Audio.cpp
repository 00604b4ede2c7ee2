/*
 * Turns world-space sound settings into voice parameters and looks after sounds that have no
 * owner. PlayClipAtPoint goes through StartOneShot, which starts a voice and records it in a
 * shared list. UpdateOneShots must then run regularly to re-spatialize those entries and stop the
 * ones whose time is up. Distance fade and direction are worked out here, relative to the active
 * listener.
 */
#include "platform/audio/Audio.h"

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"

namespace {
struct OneShot {
    uint64_t voice;
    Vec3 position;
    SpatialSettings settings;
    double remaining;  // s of the clip left
};
std::vector<OneShot>& OneShots() {
    static std::vector<OneShot> list;
    return list;
}
}  // namespace

namespace audio_internal {
void StartOneShot(const AudioClip& clip, Vec3 position, const SpatialSettings& s) {
    if (audiodev::Output() == AudioOutput::Silent) return;
    uint64_t voice = audiodev::Play(clip, false, 0, Spatialize(position, s), true);
    if (voice) OneShots().push_back({voice, position, s, clip.Length()});
}

// Keeps unowned sounds in step with the mixer and the listener; drops finished ones.
void UpdateOneShots(float frameSeconds) {
    auto& list = OneShots();
    for (OneShot& o : list) {
        // Time left is counted at normal pitch, so a 1 s clip at pitch 2 ends after 0.5 s and one
        // at pitch 0 waits.
        o.remaining -= frameSeconds * EffectivePitch(o.settings);
        if (o.remaining <= 0 || !audiodev::Alive(o.voice)) {
            // Does nothing if the voice was already stolen, since its id no longer matches.
            audiodev::Stop(o.voice);
            o.voice = 0;
        } else {
            audiodev::Update(o.voice, Spatialize(o.position, o.settings));
        }
    }
    std::erase_if(list, [](const OneShot& o) { return o.voice == 0; });
}
}  // namespace audio_internal

AudioOutput Audio::Open(AudioOutput preferred) {
    return audiodev::Open(preferred);
}

void Audio::Close() {
    // Old ids must go: a reopened device starts its generations afresh, so they could match new
    // voices.
    OneShots().clear();
    audiodev::Close();
}

AudioOutput Audio::Output() {
    return audiodev::Output();
}
const std::string& Audio::DeviceName() {
    return audiodev::Name();
}
int Audio::ActiveVoices() {
    return audiodev::ActiveVoices();
}

void Audio::PlayClipAtPoint(const AudioClip* clip, Vec3 position, float volume) {
    if (!clip) return;
    SpatialSettings s;
    s.volume = volume;
    s.spatialBlend = 1;
    audio_internal::StartOneShot(*clip, position, s);
}

bool Audio::RenderLoopback(float* out, int frames) {
    return audiodev::Render(out, frames);
}

float EffectivePitch(const SpatialSettings& s) {
    return std::max(0.0f, s.pitch) * AudioMixer::Main().Pitch(s.group);
}

VoiceParams Spatialize(Vec3 world, const SpatialSettings& s) {
    VoiceParams p;
    AudioMixer& mixer = AudioMixer::Main();
    p.pitch = EffectivePitch(s);
    // A cutoff of 5000 or more leaves the highs alone; 500 gives 0.1.
    p.gainHF = math::Clamp(mixer.Lowpass(s.group) / 5000.0f, 0.02f, 1.0f);
    AudioListener* listener = AudioListener::Active();
    if (!listener) {
        p.gain = 0;  // nobody to hear it
        return p;
    }
    const Transform& ear = listener->transform();
    Vec3 rel = glm::inverse(ear.Rotation()) * (world - ear.Position());
    float distance = glm::length(rel);
    float blend = math::Clamp01(s.spatialBlend);
    float minD = std::max(s.minDistance, 0.01f);
    float maxD = std::max(s.maxDistance, minD);
    // With minimum 2 and distance 10 the fade is 0.2; a blend of 0.5 softens that to a factor of
    // 0.6 below.
    float fade = minD / math::Clamp(distance, minD, maxD);  // 1 up close, min/max far away
    p.gain = std::max(0.0f, s.volume) * mixer.Gain(s.group) * (1.0f + (fade - 1.0f) * blend);
    // OpenAL looks down -z; the game looks down +z.
    p.position = blend > 0 ? Vec3(rel.x, rel.y, -rel.z) : Vec3(0, 0, 0);
    // A flat sound sits on the listener with a wide radius; a fully 3D one is a point.
    p.radius = (1.0f - blend) * std::max(distance, 1.0f);
    return p;
}
