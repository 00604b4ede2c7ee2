#pragma once
// Internal: the OpenAL side of the audio module. Voices are pooled OpenAL
// sources named by generational ids (0 is none). Positions are relative to
// the listener in OpenAL's frame (x right, y up, -z ahead); distance fading is
// done by the caller, so OpenAL only pans.
#include <cstdint>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"

struct VoiceParams {
    float gain = 1;
    float pitch = 1;   // near 0 pauses the voice
    float gainHF = 1;  // 0..1 high frequencies kept (the group's low-pass)
    Vec3 position{0, 0, 0};
    float radius = 0;  // m; a source inside its radius is heard all around
};

struct SpatialSettings {
    float volume = 1;
    float pitch = 1;
    float spatialBlend = 0;  // 0 2D, 1 3D
    float minDistance = 1;
    float maxDistance = 500;
    int group = -1;
};

namespace audiodev {
AudioOutput Open(AudioOutput preferred);
void Close();
AudioOutput Output();
const std::string& Name();
uint64_t Play(const AudioClip& clip, bool loop, float offsetSeconds, const VoiceParams& params, bool oneShot);
void Update(uint64_t voice, const VoiceParams& params);
void Stop(uint64_t voice);
bool Alive(uint64_t voice);
void SetListenerGain(float gain);
int ActiveVoices();
bool Render(float* out, int frames);
}  // namespace audiodev

// What a sound at `world` with these settings sounds like to the active listener now.
VoiceParams Spatialize(Vec3 world, const SpatialSettings& s);
// The pitch a source's clock runs at: its own pitch times its group's chain.
float EffectivePitch(const SpatialSettings& s);
