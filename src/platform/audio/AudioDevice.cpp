/*
 * Owns the single OpenAL device, its context and a fixed pool of sources, and lends the sources
 * out as numbered voices. Open picks an output and creates the pool; Play then returns an id that
 * Update, Stop and Alive resolve through Lookup, so an id whose source has been reused has no
 * effect. A voice stays busy until it is stopped, stolen or the device closes, even after its
 * samples run out, so callers must do the timing. While the output is silent, Play returns 0.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

#ifndef AL_SOURCE_RADIUS
#define AL_SOURCE_RADIUS 0x1031
#endif

namespace {
struct Voice {
    ALuint source = 0;
    // Goes up at each release, which makes ids given out earlier stale. Starting at 1 keeps the
    // first id of slot 0 from being 0, the value for no voice.
    uint32_t generation = 1;
    bool busy = false;
    bool oneShot = false;
    bool paused = false;
    uint64_t started = 0;  // order of starting, for stealing the oldest
    ALuint filter = 0;
};

struct Device {
    AudioOutput output = AudioOutput::Silent;
    std::string name;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<Voice> voices;
    // Keyed by address, so a clip must outlive its entry here; entries go only in Close.
    std::map<const AudioClip*, ALuint> buffers;
    bool efx = false;
    bool radius = false;
    uint64_t starts = 0;
    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

Device& D() {
    static Device d;
    return d;
}

// On failure the context is cleared but the device stays open for the caller to close.
bool StartContext(Device& d) {
    d.context = alcCreateContext(d.device, nullptr);
    if (!d.context || !alcMakeContextCurrent(d.context)) {
        if (d.context) alcDestroyContext(d.context);
        d.context = nullptr;
        return false;
    }
    return true;
}

bool OpenDefault(Device& d) {
    d.device = alcOpenDevice(nullptr);
    if (!d.device) return false;
    if (!StartContext(d)) {
        alcCloseDevice(d.device);
        d.device = nullptr;
        return false;
    }
    const ALCchar* name = alcGetString(d.device, ALC_DEVICE_SPECIFIER);
    d.name = name ? name : "default";
    return true;
}

// Extension and entry points are looked up on the null device because no device exists yet.
bool OpenLoopback(Device& d) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    d.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !d.render) return false;
    d.device = open(nullptr);
    if (!d.device) return false;
    // Fixes the format Render writes: two floats per frame at the clips' own sample rate.
    ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      AudioClip::SAMPLE_RATE,
                      0};
    d.context = alcCreateContext(d.device, attrs);
    if (!d.context || !alcMakeContextCurrent(d.context)) {
        if (d.context) alcDestroyContext(d.context);
        alcCloseDevice(d.device);
        d.device = nullptr;
        d.context = nullptr;
        return false;
    }
    d.name = "loopback";
    return true;
}

// Needs a current context, since the AL calls and the filter entry points depend on it.
void CreateVoices(Device& d) {
    d.efx = alcIsExtensionPresent(d.device, "ALC_EXT_EFX");
    if (d.efx) {
        d.genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
        d.deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
        d.filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
        d.filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
        // Filters are used only if all four entry points were found; otherwise sounds play
        // unfiltered.
        d.efx = d.genFilters && d.deleteFilters && d.filteri && d.filterf;
    }
    d.radius = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS");
    alDistanceModel(AL_NONE);  // the game fades by distance itself
    d.voices.resize(Audio::VOICES);
    for (Voice& v : d.voices) {
        alGenSources(1, &v.source);
        // A source that could not be made stays 0 and is passed over by Play, so the pool may be
        // smaller than VOICES.
        if (alGetError() != AL_NO_ERROR) {
            v.source = 0;
            continue;
        }
        // Positions are relative to the listener, as Spatialize computes them, so the OpenAL
        // listener need not move.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
        if (d.efx) {
            d.genFilters(1, &v.filter);
            d.filteri(v.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        }
    }
}

ALuint BufferFor(Device& d, const AudioClip& clip) {
    auto it = d.buffers.find(&clip);
    if (it != d.buffers.end()) return it->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip.Samples().data(),
                 static_cast<ALsizei>(clip.Samples().size() * sizeof(int16_t)), AudioClip::SAMPLE_RATE);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    // A failed upload is stored as 0 too, so that clip is not tried again until the device is
    // closed and reopened.
    d.buffers[&clip] = buffer;
    return buffer;
}

// The high 32 bits hold the slot and the low 32 its generation. Null means the voice was freed,
// its slot was reused or the device was closed.
Voice* Lookup(uint64_t id) {
    Device& d = D();
    size_t index = static_cast<size_t>(id >> 32);
    uint32_t gen = static_cast<uint32_t>(id);
    if (id == 0 || index >= d.voices.size()) return nullptr;
    Voice& v = d.voices[index];
    return v.busy && v.generation == gen ? &v : nullptr;
}

void Apply(Device& d, Voice& v, const VoiceParams& p) {
    alSourcef(v.source, AL_GAIN, std::max(0.0f, p.gain));
    // OpenAL needs a pitch above zero, so a stopped clock is shown by pausing; the source keeps
    // its last pitch meanwhile.
    bool pause = p.pitch < 0.01f;
    if (!pause) alSourcef(v.source, AL_PITCH, std::min(p.pitch, 4.0f));
    alSource3f(v.source, AL_POSITION, p.position.x, p.position.y, p.position.z);
    if (d.radius) alSourcef(v.source, AL_SOURCE_RADIUS, std::max(0.0f, p.radius));
    if (d.efx && v.filter) {
        d.filterf(v.filter, AL_LOWPASS_GAIN, 1.0f);
        d.filterf(v.filter, AL_LOWPASS_GAINHF, math::Clamp(p.gainHF, 0.0f, 1.0f));
        // Attaching the filter again is what makes the source take up the new values, as OpenAL
        // copies them at that moment.
        alSourcei(v.source, AL_DIRECT_FILTER, static_cast<ALint>(v.filter));
    }
    // Acts only on a change: playing a source that is already playing would restart it from the
    // beginning.
    if (pause && !v.paused) alSourcePause(v.source);
    if (!pause && v.paused) alSourcePlay(v.source);
    v.paused = pause;
}

// Detaching the buffer leaves the source ready for another clip, and the new generation cuts off
// the old owner.
void Free(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.busy = false;
    v.paused = false;
    ++v.generation;
}
}  // namespace

namespace audiodev {
AudioOutput Open(AudioOutput preferred) {
    Device& d = D();
    // An open output is kept whatever is asked for; call Close first to switch.
    if (d.output != AudioOutput::Silent) return d.output;
    if (preferred == AudioOutput::Silent) return AudioOutput::Silent;
    bool ok = false;
    if (preferred == AudioOutput::Device) {
        ok = OpenDefault(d);
        if (ok) d.output = AudioOutput::Device;
    }
    // Reached when loopback was asked for or the default device failed.
    if (!ok && OpenLoopback(d)) {
        ok = true;
        d.output = AudioOutput::Loopback;
        if (preferred == AudioOutput::Device) Log::Info("audio: no sound device; the game runs silent");
    }
    if (!ok) {
        Log::Info("audio: no sound device and no loopback mixer; the game runs silent");
        return AudioOutput::Silent;
    }
    CreateVoices(d);
    // Clears any error left by the setup so that the next upload's check does not mistake it for
    // its own.
    alGetError();
    return d.output;
}

void Close() {
    Device& d = D();
    if (d.output == AudioOutput::Silent) return;
    for (Voice& v : d.voices) {
        if (!v.source) continue;
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
        if (v.filter && d.deleteFilters) d.deleteFilters(1, &v.filter);
    }
    // Buffers go after the sources, because OpenAL refuses to delete one that is still attached.
    for (auto& [clip, buffer] : d.buffers)
        if (buffer) alDeleteBuffers(1, &buffer);
    // The context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    if (d.context) alcDestroyContext(d.context);
    if (d.device) alcCloseDevice(d.device);
    // Returns to the silent state with no voices or cached buffers, so Open can start again.
    d = Device{};
}

AudioOutput Output() {
    return D().output;
}
const std::string& Name() {
    return D().name;
}

uint64_t Play(const AudioClip& clip, bool loop, float offsetSeconds, const VoiceParams& params,
              bool oneShot) {
    Device& d = D();
    if (d.output == AudioOutput::Silent) return 0;
    ALuint buffer = BufferFor(d, clip);
    if (!buffer) return 0;
    Voice* pick = nullptr;
    for (Voice& v : d.voices)
        if (v.source && !v.busy) {
            pick = &v;
            break;
        }
    // Sounds with an owner are not taken. If they fill the pool, the new sound is dropped and 0 is
    // returned.
    if (!pick)  // every voice busy: the oldest one-shot gives way
        for (Voice& v : d.voices)
            if (v.source && v.oneShot && (!pick || v.started < pick->started)) pick = &v;
    if (!pick) return 0;
    if (pick->busy) Free(*pick);
    Voice& v = *pick;
    v.busy = true;
    v.oneShot = oneShot;
    v.paused = false;
    v.started = ++d.starts;
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(v.source, AL_SEC_OFFSET, std::max(0.0f, offsetSeconds));
    // May pause the voice straight away when the pitch is near zero; the play below is then
    // skipped and a later Update starts it.
    Apply(d, v, params);
    if (!v.paused) alSourcePlay(v.source);
    // Slot 3 at generation 2 gives 0x0000000300000002.
    return (static_cast<uint64_t>(&v - d.voices.data()) << 32) | v.generation;
}

void Update(uint64_t voice, const VoiceParams& params) {
    if (Voice* v = Lookup(voice)) Apply(D(), *v, params);
}

void Stop(uint64_t voice) {
    if (Voice* v = Lookup(voice)) Free(*v);
}

bool Alive(uint64_t voice) {
    return Lookup(voice) != nullptr;
}

void SetListenerGain(float gain) {
    if (D().output != AudioOutput::Silent) alListenerf(AL_GAIN, std::max(0.0f, gain));
}

int ActiveVoices() {
    int n = 0;
    for (const Voice& v : D().voices) n += v.busy ? 1 : 0;
    return n;
}

bool Render(float* out, int frames) {
    Device& d = D();
    if (d.output != AudioOutput::Loopback || !d.render) return false;
    d.render(d.device, out, frames);
    return true;
}
}  // namespace audiodev
