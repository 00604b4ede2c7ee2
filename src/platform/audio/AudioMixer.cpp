/*
 * Turns the mixer's JSON into groups, exposed parameters and snapshots, then answers what gain,
 * pitch and cutoff a group has at this moment. Nothing is ticked: each query works out the
 * snapshot blend from the unscaled clock, lets a value set through SetFloat replace it, and walks
 * from the group up through its parents. Parse fills the tables in dependency order, since exposed
 * parameters and snapshots refer to groups by index. The readers at the end turn group and
 * snapshot names in content into those indices through Main().
 */
#include "platform/audio/AudioMixer.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/content/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

using json = nlohmann::json;

namespace {
// GroupName and SnapshotName return references, so their out-of-range answer must outlive the
// call.
const std::string kNone = "none";

// Goes through Parse as a file does, so it obeys the same rules. The result is dereferenced
// unchecked: the literal must stay valid for Parse.
AudioMixer Fallback() {
    std::string error;
    auto m = AudioMixer::Parse(R"({"groups": [{"name": "Master"}],
        "exposed": [{"name": "volume", "group": "Master", "parameter": "volume"},
                    {"name": "pitch", "group": "Master", "parameter": "pitch"}],
        "snapshots": [{"name": "Default", "groups": {}}]})",
                               "built-in mixer", error);
    return *m;
}

bool ReadParameter(const std::string& s, AudioMixer::Parameter& out) {
    if (s == "volume")
        out = AudioMixer::Parameter::Volume;
    else if (s == "pitch")
        out = AudioMixer::Parameter::Pitch;
    else if (s == "lowpass")
        out = AudioMixer::Parameter::Lowpass;
    else
        return false;
    return true;
}
}  // namespace

AudioMixer& AudioMixer::Main() {
    // Runs on the first call only, so later changes to the file are not picked up. `error` holds
    // the message of whichever step failed, reading or parsing.
    static AudioMixer mixer = [] {
        std::string path = AssetPaths::Resolve("audio/mixer.json");
        std::string error;
        std::optional<std::string> text = AssetPaths::ReadFile(path, error);
        auto m = text ? Parse(*text, path, error) : std::nullopt;
        if (m) return *m;
        Log::Error("audio mixer: ", error, " (using a plain mixer)");
        return Fallback();
    }();
    return mixer;
}

std::optional<AudioMixer> AudioMixer::Parse(std::string_view text, const std::string& file,
                                            std::string& error) {
    AudioMixer m;
    try {
        json root = json::parse(text.begin(), text.end());
        for (const json& g : root.at("groups")) {
            Group group;
            group.name = g.at("name").get<std::string>();
            if (g.contains("parent")) {
                group.parent = m.FindGroup(g["parent"].get<std::string>());
                // The group itself is not in the list yet, so it cannot be its own parent. Parent
                // indices are thus lower than their children's, which is what makes the walks in
                // Gain, Pitch and Lowpass end.
                if (group.parent < 0)
                    throw std::runtime_error("group \"" + group.name + "\": its parent comes first");
            }
            m.groups_.push_back(group);
        }
        if (m.groups_.empty()) throw std::runtime_error("needs at least one group");
        if (root.contains("defaultGroup")) {
            m.defaultGroup_ = m.FindGroup(root["defaultGroup"].get<std::string>());
            if (m.defaultGroup_ < 0) throw std::runtime_error("unknown default group");
        }
        if (root.contains("exposed"))
            for (const json& e : root["exposed"]) {
                Exposed x;
                x.name = e.at("name").get<std::string>();
                x.group = m.FindGroup(e.at("group").get<std::string>());
                if (x.group < 0) throw std::runtime_error("exposed \"" + x.name + "\": unknown group");
                if (!ReadParameter(e.at("parameter").get<std::string>(), x.parameter))
                    throw std::runtime_error("exposed \"" + x.name +
                                             "\": parameters are volume, pitch, lowpass");
                m.exposed_.push_back(x);
            }
        if (root.contains("snapshots"))
            for (const json& s : root["snapshots"]) {
                Snapshot snap;
                snap.name = s.at("name").get<std::string>();
                // The group list must be complete by now, as a snapshot holds one entry per group.
                // Groups it leaves out keep 0 dB, pitch 1 and an open low-pass.
                snap.values.assign(m.groups_.size(), Values{});
                if (s.contains("groups"))
                    for (auto it = s["groups"].begin(); it != s["groups"].end(); ++it) {
                        int g = m.FindGroup(it.key());
                        if (g < 0)
                            throw std::runtime_error("snapshot \"" + snap.name + "\": unknown group " +
                                                     it.key());
                        Values& v = snap.values[static_cast<size_t>(g)];
                        v.volume = it.value().value("volume", 0.0f);
                        v.pitch = it.value().value("pitch", 1.0f);
                        v.lowpass = it.value().value("lowpass", OPEN_LOWPASS);
                    }
                m.snapshots_.push_back(std::move(snap));
            }
        if (m.snapshots_.empty()) m.snapshots_.push_back({"Default", std::vector<Values>(m.groups_.size())});
        int start =
            root.contains("startSnapshot") ? m.FindSnapshot(root["startSnapshot"].get<std::string>()) : 0;
        if (start < 0) throw std::runtime_error("unknown start snapshot");
        m.to_ = start;
        // The duration is still 0, so the blend already sits at its end; from_ needs its entries
        // all the same because SnapshotValue indexes it.
        m.from_ = m.snapshots_[static_cast<size_t>(start)].values;
    } catch (const std::exception& e) {
        // The JSON library's exceptions derive from std::exception, so malformed text, missing
        // keys and wrong types end here along with the errors thrown above.
        error = file + ": " + e.what();
        return std::nullopt;
    }
    return m;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    for (Exposed& e : exposed_)
        if (e.name == name) {
            // The value is stored as given, without a range check, and hides the snapshot blend in
            // Value until cleared.
            e.set = true;
            e.value = value;
            return true;
        }
    return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    for (const Exposed& e : exposed_)
        if (e.name == name) {
            // Gives the group's own value, without its parents. When the name is unknown, `value`
            // is left untouched.
            value = e.set ? e.value : SnapshotValue(e.group, e.parameter);
            return true;
        }
    return false;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    for (Exposed& e : exposed_)
        if (e.name == name) {
            // The group drops back to the snapshot blend at once, with no fade from the value that
            // was set.
            e.set = false;
            return true;
        }
    return false;
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AudioMixer::FindSnapshot(std::string_view name) const {
    for (size_t i = 0; i < snapshots_.size(); ++i)
        if (snapshots_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& AudioMixer::GroupName(int group) const {
    return group >= 0 && group < GroupCount() ? groups_[static_cast<size_t>(group)].name : kNone;
}

const std::string& AudioMixer::SnapshotName(int snapshot) const {
    return snapshot >= 0 && snapshot < static_cast<int>(snapshots_.size())
               ? snapshots_[static_cast<size_t>(snapshot)].name
               : kNone;
}

void AudioMixer::TransitionTo(int snapshot, float seconds) {
    if (snapshot < 0 || snapshot >= static_cast<int>(snapshots_.size())) return;
    // Start from wherever the current blend has got to.
    std::vector<Values> now(groups_.size());
    // All values are taken before from_, to_, start_ or duration_ change, because SnapshotValue
    // reads all four.
    for (size_t g = 0; g < groups_.size(); ++g) {
        int gi = static_cast<int>(g);
        // Uses SnapshotValue rather than Value, so a parameter set through SetFloat does not leak
        // into the blend and linger after ClearFloat.
        now[g] = {SnapshotValue(gi, Parameter::Volume), SnapshotValue(gi, Parameter::Pitch),
                  SnapshotValue(gi, Parameter::Lowpass)};
    }
    from_ = std::move(now);
    to_ = snapshot;
    start_ = Time::unscaledTimeD;
    duration_ = std::max(0.0f, seconds);
}

float AudioMixer::SnapshotValue(int group, Parameter p) const {
    const Values& a = from_[static_cast<size_t>(group)];
    const Values& b = snapshots_[static_cast<size_t>(to_)].values[static_cast<size_t>(group)];
    // A zero duration counts as finished, which also avoids dividing by zero. Past the end the
    // clamp holds the target: 3 s into a 2 s blend gives 1.5, clamped to 1.
    double t = duration_ > 0 ? (Time::unscaledTimeD - start_) / duration_ : 1.0;
    float k = static_cast<float>(std::clamp(t, 0.0, 1.0));
    switch (p) {
        // Blends in decibels, not in linear gain: halfway from 0 to -40 dB is -20 dB, a gain of
        // 0.1.
        case Parameter::Volume:
            return a.volume + (b.volume - a.volume) * k;
        case Parameter::Pitch:
            return a.pitch + (b.pitch - a.pitch) * k;
        // Both cutoffs must be above 0 for the logarithm. Halfway from 22000 to 5500 Hz is 11000,
        // one octave from either end, where a linear blend would give 13750.
        case Parameter::Lowpass:
            // Cutoffs blend in octaves, as the ear hears them.
            return std::exp2(std::log2(a.lowpass) + (std::log2(b.lowpass) - std::log2(a.lowpass)) * k);
    }
    return 0;
}

float AudioMixer::Value(int group, Parameter p) const {
    // When two exposed names point at the same group and parameter, the first one in the file that
    // is set wins.
    for (const Exposed& e : exposed_)
        if (e.set && e.group == group && e.parameter == p) return e.value;
    return SnapshotValue(group, p);
}

float AudioMixer::Gain(int group) const {
    // An unset group is -1, so it lands in the default group here; Pitch and Lowpass do the same.
    if (group < 0 || group >= GroupCount()) group = defaultGroup_;
    float gain = 1;
    // Multiplying gains equals adding decibels: -20 dB under a -20 dB parent gives 0.1 × 0.1 =
    // 0.01. One silent group silences everything below it.
    for (int g = group; g >= 0; g = groups_[static_cast<size_t>(g)].parent)
        gain *= DecibelsToGain(Value(g, Parameter::Volume));
    return gain;
}

float AudioMixer::Pitch(int group) const {
    if (group < 0 || group >= GroupCount()) group = defaultGroup_;
    float pitch = 1;
    // Negative pitches count as 0, so two negative factors in a chain cannot multiply into a
    // positive one.
    for (int g = group; g >= 0; g = groups_[static_cast<size_t>(g)].parent)
        pitch *= std::max(0.0f, Value(g, Parameter::Pitch));
    return pitch;
}

float AudioMixer::Lowpass(int group) const {
    if (group < 0 || group >= GroupCount()) group = defaultGroup_;
    float cutoff = OPEN_LOWPASS;
    // The strictest filter decides: 5000 Hz under an 800 Hz parent gives 800. The result cannot
    // exceed OPEN_LOWPASS, where the walk starts.
    for (int g = group; g >= 0; g = groups_[static_cast<size_t>(g)].parent)
        cutoff = std::min(cutoff, Value(g, Parameter::Lowpass));
    return cutoff;
}

float AudioMixer::DecibelsToGain(float db) {
    // -20 dB gives 0.1. At MIN_DB the formula would still leave 0.0001, so the cut to 0 is what
    // makes a group truly silent.
    return db <= MIN_DB ? 0.0f : std::pow(10.0f, db / 20.0f);
}

namespace {
bool ReadName(const ContentValue& v, std::string& name, ReadContext& ctx, const char* what) {
    if (!v.IsString()) {
        ctx.error = std::string("expected a mixer ") + what + " name, found " + v.KindName();
        return false;
    }
    name = v.AsString();
    return true;
}
}  // namespace

bool FieldTraits<AudioMixerGroup>::Read(const ContentValue& v, AudioMixerGroup& out, ReadContext& ctx) {
    // Null is a valid way to leave the group unset, which plays into the default group; an unknown
    // name is an error instead.
    if (v.IsNull()) {
        out = {};
        return true;
    }
    std::string name;
    if (!ReadName(v, name, ctx, "group")) return false;
    out = AudioMixerGroup::Find(name);
    if (!out.IsSet()) ctx.error = "unknown mixer group \"" + name + "\"";
    return out.IsSet();
}

bool FieldTraits<AudioMixerSnapshot>::Read(const ContentValue& v, AudioMixerSnapshot& out, ReadContext& ctx) {
    // Unlike a group, a snapshot has no null case: ReadName demands a string.
    std::string name;
    if (!ReadName(v, name, ctx, "snapshot")) return false;
    out = AudioMixerSnapshot::Find(name);
    if (!out.IsSet()) ctx.error = "unknown mixer snapshot \"" + name + "\"";
    return out.IsSet();
}

// Nothing is stored, since every AudioMixerRef leads to Main(); reading only checks the name.
bool FieldTraits<AudioMixerRef>::Read(const ContentValue& v, AudioMixerRef&, ReadContext& ctx) {
    std::string name;
    if (!ReadName(v, name, ctx, "")) return false;
    if (name != "Main") ctx.error = "the game has one mixer, \"Main\"; found \"" + name + "\"";
    return name == "Main";
}
