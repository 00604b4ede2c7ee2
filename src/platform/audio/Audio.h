#pragma once
// The audio output. Sounds are mixed by OpenAL Soft; without a sound device
// (CI, a server) the game runs silently and every source still keeps time,
// so game logic that asks "is it playing?" behaves the same everywhere.
// Headless runs never open a device.
#include <string>

#include "platform/core/Math.h"

class AudioClip;

enum class AudioOutput : uint8_t {
    Silent,   // no OpenAL at all
    Device,   // the system's default output
    Loopback  // a mix with no device, rendered only on request (tests)
};

class Audio {
public:
    static constexpr int VOICES = 64;  // sounds heard at once; the oldest one-shot gives way

    // Opens `preferred` (Device: the default device, falling back to a
    // loopback mix, then to silence). Never fails; returns what it got.
    static AudioOutput Open(AudioOutput preferred = AudioOutput::Device);
    static void Close();
    static AudioOutput Output();
    static const std::string& DeviceName();
    static int ActiveVoices();

    // A sound at a world position that nobody owns (a shot far away, an
    // explosion), fully 3D, into the default group.
    static void PlayClipAtPoint(const AudioClip* clip, Vec3 position, float volume = 1);

    // Loopback only: mixes `frames` stereo frames (interleaved floats) of
    // what is playing. False when the output is not a loopback.
    static bool RenderLoopback(float* out, int frames);
};
