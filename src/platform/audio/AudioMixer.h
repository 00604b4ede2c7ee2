#pragma once
// The game's mixer (assets/audio/mixer.json): a tree of groups that sources
// play into. A group has a volume (dB), a pitch (factor) and a low-pass cutoff
// (Hz); a sound gets the product of its group's chain (the lowest cutoff).
// Exposed parameters name one group value for scripts: "volume" is the
// master volume in dB, "pitch" the pitch of game sounds (0 pauses them, 0.2
// is slow motion; interface sounds keep playing). Snapshots hold group values;
// TransitionTo blends to one over real seconds (pause and slow motion do not
// stretch it). A parameter set through SetFloat stays as set until ClearFloat.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"

class AudioMixer {
public:
    enum class Parameter : uint8_t { Volume, Pitch, Lowpass };
    static constexpr float MIN_DB = -80.0f;       // dB; at or below this a group is silent
    static constexpr float OPEN_LOWPASS = 22000;  // Hz; no filtering

    // The game's mixer, read from assets/audio/mixer.json on first use (a
    // lone "Master" group with "volume" and "pitch" exposed when that fails).
    static AudioMixer& Main();
    static std::optional<AudioMixer> Parse(std::string_view text, const std::string& file,
                                           std::string& error);

    // Exposed parameters by name; false when no parameter has that name.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    bool ClearFloat(std::string_view name);

    int FindGroup(std::string_view name) const;     // -1 when absent
    int FindSnapshot(std::string_view name) const;  // -1 when absent
    const std::string& GroupName(int group) const;
    const std::string& SnapshotName(int snapshot) const;
    int DefaultGroup() const { return defaultGroup_; }
    int GroupCount() const { return static_cast<int>(groups_.size()); }
    // Blends every group toward the snapshot over `seconds` (0: at once).
    void TransitionTo(int snapshot, float seconds);
    int CurrentSnapshot() const { return to_; }

    // What a sound in `group` gets now, down the whole chain.
    float Gain(int group) const;     // linear
    float Pitch(int group) const;    // factor
    float Lowpass(int group) const;  // Hz
    // One group's own value now (no chain).
    float Value(int group, Parameter p) const;

    static float DecibelsToGain(float db);

private:
    struct Values {
        float volume = 0, pitch = 1, lowpass = OPEN_LOWPASS;
    };
    struct Group {
        std::string name;
        int parent = -1;
    };
    struct Exposed {
        std::string name;
        int group;
        Parameter parameter;
        bool set = false;
        float value = 0;
    };
    struct Snapshot {
        std::string name;
        std::vector<Values> values;  // per group
    };
    float SnapshotValue(int group, Parameter p) const;

    std::vector<Group> groups_;
    std::vector<Exposed> exposed_;
    std::vector<Snapshot> snapshots_;
    std::vector<Values> from_;  // group values when the transition started
    int to_ = -1;
    double start_ = 0, duration_ = 0;  // unscaled s
    int defaultGroup_ = 0;
};

// A group named in content ("First Person"); unset plays into the default group.
struct AudioMixerGroup {
    int index = -1;
    bool IsSet() const { return index >= 0; }
    static AudioMixerGroup Find(std::string_view name) { return {AudioMixer::Main().FindGroup(name)}; }
    bool operator==(const AudioMixerGroup&) const = default;
};

// A snapshot named in content ("Default", "Deaf").
struct AudioMixerSnapshot {
    int index = -1;
    bool IsSet() const { return index >= 0; }
    void TransitionTo(float seconds) const {
        if (index >= 0) AudioMixer::Main().TransitionTo(index, seconds);
    }
    static AudioMixerSnapshot Find(std::string_view name) { return {AudioMixer::Main().FindSnapshot(name)}; }
};

// The mixer a component was given ("Main" in content); always the game's mixer.
struct AudioMixerRef {
    AudioMixer* operator->() const { return &AudioMixer::Main(); }
    AudioMixer& operator*() const { return AudioMixer::Main(); }
};

template <>
struct FieldTraits<AudioMixerGroup> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, AudioMixerGroup& out, ReadContext& ctx);
    static std::string Describe(const AudioMixerGroup& g) {
        return g.IsSet() ? AudioMixer::Main().GroupName(g.index) : "none";
    }
};
template <>
struct FieldTraits<AudioMixerSnapshot> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, AudioMixerSnapshot& out, ReadContext& ctx);
    static std::string Describe(const AudioMixerSnapshot& s) {
        return s.IsSet() ? AudioMixer::Main().SnapshotName(s.index) : "none";
    }
};
template <>
struct FieldTraits<AudioMixerRef> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, AudioMixerRef& out, ReadContext& ctx);
    static std::string Describe(const AudioMixerRef&) { return "Main"; }
};
