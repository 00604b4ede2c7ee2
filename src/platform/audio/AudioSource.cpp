/*
 * Keeps each source's own playback clock and mirrors it onto a device voice. Play, SetTime and
 * Stop replace or drop the voice, while LateUpdate advances the clock, ends or wraps the clip and
 * sends fresh spatial parameters. The clock decides when a sound is over, not the voice, so a
 * source without a voice still finishes on time.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Time.h"

namespace audio_internal {
void StartOneShot(const AudioClip& clip, Vec3 position, const SpatialSettings& s);
}

// The list is written by hand to leave runtime_ at its defaults: copying it would make two sources
// share one voice id. A new content field must be added here and in DeclareFields.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      spatialBlend(other.spatialBlend),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      outputAudioMixerGroup(other.outputAudioMixerGroup) {}

SpatialSettings AudioSource::Settings() const {
    SpatialSettings s;
    // Mute only zeroes the volume; the clock and the voice keep running, so unmuting resumes in
    // step.
    s.volume = mute ? 0.0f : volume;
    s.pitch = pitch;
    s.spatialBlend = spatialBlend;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    s.group = outputAudioMixerGroup.index;
    return s;
}

void AudioSource::Play() {
    Runtime& r = runtime_;
    // Playing again restarts from the beginning, so the old voice has to go first or both would
    // sound.
    audiodev::Stop(r.voice);
    r.voice = 0;
    r.time = 0;
    r.paused = false;
    r.playing = clip != nullptr;
    if (r.playing && IsActiveAndEnabled())
        r.voice = audiodev::Play(*clip, loop, 0, Spatialize(transform().Position(), Settings()), false);
}

void AudioSource::Stop() {
    audiodev::Stop(runtime_.voice);
    // Kept across the reset so that disabling and enabling the source again does not trigger
    // playOnAwake a second time.
    bool awoken = runtime_.awoken;
    runtime_ = Runtime{};
    runtime_.awoken = awoken;
}

void AudioSource::Pause() {
    if (!runtime_.playing) return;
    runtime_.paused = true;
    VoiceParams p = Spatialize(transform().Position(), Settings());
    p.pitch = 0;  // a paused voice holds its place
    // Sent right away because LateUpdate skips paused sources and would not pass the change on.
    audiodev::Update(runtime_.voice, p);
}

void AudioSource::UnPause() {
    // The next LateUpdate sends the normal pitch again, which sets the voice moving.
    runtime_.paused = false;
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot || !IsActiveAndEnabled()) return;
    SpatialSettings s = Settings();
    s.volume *= volumeScale;
    audio_internal::StartOneShot(*oneShot, transform().Position(), s);
}

void AudioSource::SetTime(float seconds) {
    if (!clip) return;
    runtime_.time = math::Clamp(seconds, 0.0f, clip->Length());
    if (runtime_.playing) {
        // The device takes an offset only when a voice starts, so a jump means a new voice.
        audiodev::Stop(runtime_.voice);
        runtime_.voice = audiodev::Play(*clip, loop, static_cast<float>(runtime_.time),
                                        Spatialize(transform().Position(), Settings()), false);
    }
}

void AudioSource::OnEnable() {
    if (!runtime_.awoken) {
        runtime_.awoken = true;
        if (playOnAwake && clip) Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    audiodev::Stop(runtime_.voice);
}

void AudioSource::LateUpdate() {
    Runtime& r = runtime_;
    if (!r.playing || r.paused || !clip) return;
    SpatialSettings s = Settings();
    // At pitch 0.5 a 0.02 s frame moves the clock 0.01 s; at 0 it stands still.
    r.time += static_cast<double>(Time::unscaledDeltaTime) * EffectivePitch(s);
    double length = clip->Length();
    if (r.time >= length) {
        if (loop && length > 0) {
            // Keeps the overshoot: 2.1 s into a 2 s loop continues at 0.1 s.
            r.time = std::fmod(r.time, length);
        } else {
            Stop();
            return;
        }
    }
    if (r.voice) audiodev::Update(r.voice, Spatialize(transform().Position(), s));
}

void AudioSource::DeclareFields(FieldTable<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip)
        .Add("volume", &AudioSource::volume)
        .Add("pitch", &AudioSource::pitch)
        .Add("spatialBlend", &AudioSource::spatialBlend)
        .Add("loop", &AudioSource::loop)
        .Add("playOnAwake", &AudioSource::playOnAwake)
        .Add("mute", &AudioSource::mute)
        .Add("minDistance", &AudioSource::minDistance)
        .Add("maxDistance", &AudioSource::maxDistance)
        .Add("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
}
