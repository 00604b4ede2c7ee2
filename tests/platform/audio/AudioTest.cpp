/*
 * Checks sound playback, mixing and spatialisation from the caller's side. The playback tests open
 * an output, add a listener and sources, step frames, then read source clocks, the voice count or
 * the level of rendered samples. The mixer, spatialisation and clip tests open no output and
 * compare returned values directly. The mixer is one shared object that outlives a test, so the
 * fixture puts it back when each test ends. An output has to be opened before the loopback mix can
 * be rendered.
 */
#include <cmath>
#include <vector>

#include "TestEngine.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace {
class AudioTest : public EngineTest {
protected:
    // Runs even when a test stops at a failed ASSERT, so a master volume left at -80 dB or a
    // half-blended "Deaf" snapshot can't leak into the next test.
    ~AudioTest() override {
        Audio::Close();
        AudioMixer& m = AudioMixer::Main();
        m.ClearFloat("volume");
        m.ClearFloat("pitch");
        m.TransitionTo(m.FindSnapshot("Default"), 0);
    }
    // Clip and loop are set before Play so the sound starts with both in place. The scene owns the
    // source, so the reference is good only while its object lives.
    AudioSource& Source(const char* clip, bool loop, Vec3 at = {0, 0, 0}) {
        Object& o = scene().CreateObject(clip);
        o.transform().SetPosition(at);
        auto* s = o.AddComponent<AudioSource>();
        s->clip = AudioClip::Find(clip);
        s->loop = loop;
        s->Play();
        return *s;
    }
    // Warnings count as well as errors: the first captured entry above Info settles it.
    bool HasErrors() const {
        for (const auto& [level, text] : Log::Captured())
            if (level != Log::Level::Info) return true;
        return false;
    }
    // Renders the next stretch of the mix and returns its root mean square. Frames are stereo, so
    // 4410 frames need 8820 floats. Rendering also moves the mix forward, which is why tests call
    // this and drop the result to let a level settle. A failed render gives -1, which no real RMS
    // can be.
    float Rms(int frames) {
        std::vector<float> buf(static_cast<size_t>(frames) * 2);
        if (!Audio::RenderLoopback(buf.data(), frames)) return -1;
        double sum = 0;
        for (float v : buf) sum += double(v) * v;
        return static_cast<float>(std::sqrt(sum / buf.size()));
    }
};
}  // namespace

TEST_F(AudioTest, WithoutADeviceSourcesKeepTimeSilently) {
    ASSERT_EQ(Audio::Open(AudioOutput::Silent), AudioOutput::Silent);
    scene().CreateObject("Ears").AddComponent<AudioListener>();
    AudioSource& shot = Source("rifle_shot", false);
    AudioSource& engine = Source("engine_tank", true);
    const float length = AudioClip::Find("rifle_shot")->Length();
    ASSERT_GT(length, 0.3f);
    Frames(2);
    EXPECT_TRUE(shot.IsPlaying());
    EXPECT_NEAR(shot.Time(), 2.0f / 60.0f, 1e-4f);
    // The mixer's pitch pauses game sounds: their clocks hold.
    AudioMixer::Main().SetFloat("pitch", 0.0f);
    Frames(30);
    EXPECT_NEAR(shot.Time(), 2.0f / 60.0f, 1e-4f);
    AudioMixer::Main().SetFloat("pitch", 1.0f);
    // The shot has already played two frames, so running for its full length takes it past its
    // end.
    RunUntil(Time::time + length);
    EXPECT_FALSE(shot.IsPlaying()) << "a clip played once ends";
    EXPECT_TRUE(engine.IsPlaying()) << "a loop goes on";
    // A loop's clock wraps, so it stays below the clip's length.
    EXPECT_LT(engine.Time(), AudioClip::Find("engine_tank")->Length());
    shot.PlayOneShot(AudioClip::Find("explosion"));
    Audio::PlayClipAtPoint(AudioClip::Find("impact_metal"), {5, 0, 5});
    Frames(5);
    // The looping engine still reports that it plays, yet with silent output no source takes up a
    // voice.
    EXPECT_EQ(Audio::ActiveVoices(), 0);
    EXPECT_FALSE(HasErrors());
}

TEST_F(AudioTest, OpeningTheDefaultDeviceNeverFails) {
    // On a machine without a sound card this falls back to a loopback mix or to silence.
    AudioOutput out = Audio::Open(AudioOutput::Device);
    EXPECT_TRUE(out == AudioOutput::Device || out == AudioOutput::Loopback || out == AudioOutput::Silent);
    scene().CreateObject("Ears").AddComponent<AudioListener>();
    AudioSource& shot = Source("pistol_shot", false);
    Frames(3);
    EXPECT_TRUE(shot.IsPlaying());
    EXPECT_FALSE(HasErrors());
}

TEST_F(AudioTest, LoopbackMixFollowsTheMixerVolume) {
    // Open may fall back to another output, and then there are no samples to measure, so the test
    // is skipped rather than failed.
    if (Audio::Open(AudioOutput::Loopback) != AudioOutput::Loopback) GTEST_SKIP() << "no loopback mixer";
    scene().CreateObject("Ears").AddComponent<AudioListener>();
    AudioSource& engine = Source("engine_car", true);
    Frames(2);
    EXPECT_EQ(Audio::ActiveVoices(), 1);
    EXPECT_GT(Rms(4410), 0.01f) << "the engine is heard";
    AudioMixer::Main().SetFloat("volume", -80.0f);  // master volume option at 0
    Frames(1);
    Rms(1024);  // let the mixer's gain ramp settle
    EXPECT_LT(Rms(4410), 1e-4f);
    // Back to 0 dB before stopping the source, so the silence measured below comes from Stop and
    // not from a muted master.
    AudioMixer::Main().SetFloat("volume", 0.0f);
    engine.Stop();
    Frames(1);
    Rms(1024);
    EXPECT_LT(Rms(4410), 1e-4f) << "a stopped source is silent";
    EXPECT_EQ(Audio::ActiveVoices(), 0);
    EXPECT_FALSE(HasErrors());
}

TEST_F(AudioTest, MixerVolumesPitchesAndSnapshots) {
    AudioMixer& m = AudioMixer::Main();
    int effects = m.FindGroup("Effects"), ui = m.FindGroup("Interface");
    ASSERT_GE(effects, 0);
    ASSERT_GE(ui, 0);
    // The options' master volume at one half: -(80^0.5 - 1) dB ≈ -7.94 dB ≈ 0.401 gain.
    ASSERT_TRUE(m.SetFloat("volume", -(std::sqrt(80.0f) - 1.0f)));
    EXPECT_NEAR(m.Gain(effects), 0.401f, 0.001f);
    EXPECT_NEAR(m.Gain(ui), 0.401f, 0.001f);
    // Slow motion pitches game sounds only.
    ASSERT_TRUE(m.SetFloat("pitch", 0.2f));
    EXPECT_FLOAT_EQ(m.Pitch(effects), 0.2f);
    EXPECT_FLOAT_EQ(m.Pitch(ui), 1.0f);
    float value = 0;
    EXPECT_TRUE(m.GetFloat("pitch", value));
    EXPECT_FLOAT_EQ(value, 0.2f);
    EXPECT_FALSE(m.SetFloat("no such parameter", 1.0f));
    m.SetFloat("volume", 0.0f);
    // Deafness blends in over real time: halfway there after half the transition.
    m.TransitionTo(m.FindSnapshot("Deaf"), 1.0f);
    Frames(60);  // the blend is done: read back the authored deaf level
    // The deaf level is read back rather than written here, so the sound content can change it
    // without breaking the halfway check.
    float deafDb = m.Value(effects, AudioMixer::Parameter::Volume);
    ASSERT_LT(deafDb, -3.0f);
    m.TransitionTo(m.FindSnapshot("Default"), 1.0f);
    Frames(30);
    // 30 frames at 60 per second is half of the one-second blend. From a deaf level of -20 dB to
    // the default 0 dB, for example, that would be -10 dB.
    EXPECT_NEAR(m.Value(effects, AudioMixer::Parameter::Volume), deafDb * 0.5f, 0.05f);
    EXPECT_LT(m.Lowpass(effects), AudioMixer::OPEN_LOWPASS);
    Frames(30);
    EXPECT_NEAR(m.Value(effects, AudioMixer::Parameter::Volume), 0.0f, 1e-4f);
}

TEST_F(AudioTest, DistanceAndBlendShapeWhatTheListenerHears) {
    Object& ears = scene().CreateObject("Ears");
    ears.AddComponent<AudioListener>();
    struct Case {
        float blend;
        Vec3 at;
        float gain;
    };
    // minDistance 1, maxDistance 500: full up to 1 m, then 1/d, constant past 500 m.
    const Case cases[] = {{0, {0, 0, 10}, 1.0f},
                          {1, {0, 0, 10}, 0.1f},
                          {1, {0, 0, 0.5f}, 1.0f},
                          {1, {0, 0, 1000}, 0.002f},
                          {0.5f, {0, 0, 10}, 0.55f}};
    for (const Case& c : cases) {
        SpatialSettings s;
        s.spatialBlend = c.blend;
        VoiceParams p = Spatialize(c.at, s);
        EXPECT_NEAR(p.gain, c.gain, 1e-4f) << "blend " << c.blend << " at " << c.at.z;
    }
    // A sound ahead of the listener is ahead in OpenAL's frame (-z), and turning away puts it behind.
    SpatialSettings s3d;
    s3d.spatialBlend = 1;
    EXPECT_LT(Spatialize({0, 0, 10}, s3d).position.z, 0.0f);
    ears.transform().SetEulerAngles({0, 180, 0});
    EXPECT_GT(Spatialize({0, 0, 10}, s3d).position.z, 0.0f);
    // With no listener nothing is heard.
    scene().DestroyImmediate(ears);
    EXPECT_EQ(Spatialize({0, 0, 10}, s3d).gain, 0.0f);
}

TEST_F(AudioTest, EveryNamedClipIsMadeAndAudible) {
    for (const std::string& name : AudioClip::Names()) {
        const AudioClip* c = AudioClip::Find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_GT(c->Length(), 0.01f) << name;
        int peak = 0;
        // Samples are widened to int first, as the magnitude of -32768 doesn't fit in 16 bits. The
        // threshold of 20000 is about 61% of full scale.
        for (int16_t v : c->Samples()) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 20000) << name << " is near silent";
    }
    EXPECT_EQ(AudioClip::Find("no_such_sound"), nullptr);
}
