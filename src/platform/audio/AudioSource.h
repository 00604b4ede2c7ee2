#pragma once
// A sound emitter on an object. Plays its clip (looping or once), or any clip
// once over itself (PlayOneShot). Heard from the active AudioListener: 3D by
// spatialBlend, fading from minDistance (full) to maxDistance (min/max of
// full, then constant); into its mixer group (the default group when unset).
//
// Playback time runs on real frame time × pitch × the group's pitch, so
// pausing the mixer ("pitch" 0) holds every game sound where it is, and
// IsPlaying() answers the same with or without a sound device.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

struct SpatialSettings;

class AudioSource : public Component {
    FRONTLINE_COMPONENT(AudioSource, Component)
public:
    const AudioClip* clip = nullptr;
    float volume = 1;        // 0..1
    float pitch = 1;         // playback speed factor
    float spatialBlend = 0;  // 0 heard as 2D (interface, own weapon), 1 fully placed in the world
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float minDistance = 1;    // m
    float maxDistance = 500;  // m
    AudioMixerGroup outputAudioMixerGroup;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `oneShot` once from here, beside whatever the source plays; not counted by IsPlaying.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
    bool IsPlaying() const { return runtime_.playing && !runtime_.paused; }
    float Time() const { return static_cast<float>(runtime_.time); }  // s into the clip
    void SetTime(float seconds);

    AudioSource() = default;
    AudioSource(const AudioSource& other);  // a copy does not play what the original plays

    static void DeclareFields(FieldTable<AudioSource>& f);

protected:
    void OnEnable() override;   // play on awake
    void OnDisable() override;  // stops
    void OnDestroy() override;
    void LateUpdate() override;  // advances the clock, follows the object

private:
    SpatialSettings Settings() const;
    struct Runtime {
        bool playing = false;
        bool paused = false;
        bool awoken = false;
        double time = 0;
        uint64_t voice = 0;
    };
    Runtime runtime_;
};
