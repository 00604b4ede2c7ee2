/*
 * Keeps clips in one name-keyed map that lasts until the program exits, so the raw pointers handed
 * out stay valid. Find returns a stored clip or has the synth make it, and Add stores ready-made
 * samples under the same kind of name. Content reading goes through Find, so loading content can
 * synthesize a sound.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/audio/AudioSynth.h"

namespace {
std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Clips() {
    static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    return clips;
}
}  // namespace

const AudioClip* AudioClip::Find(std::string_view name) {
    auto& clips = Clips();
    if (auto it = clips.find(name); it != clips.end()) return it->second.get();
    std::vector<int16_t> samples = synth::Make(name);
    // Empty samples mean an unknown name. The miss is not stored, so a clip added later under that
    // name is found.
    if (samples.empty()) return nullptr;
    auto clip = std::make_unique<AudioClip>(std::string(name), std::move(samples));
    const AudioClip* raw = clip.get();
    clips.emplace(std::string(name), std::move(clip));
    return raw;
}

// Checks the names only, so asking does not synthesize anything.
bool AudioClip::Exists(std::string_view name) {
    if (Clips().count(name)) return true;
    for (std::string_view n : synth::Names())
        if (n == name) return true;
    return false;
}

std::vector<std::string> AudioClip::Names() {
    std::vector<std::string> names;
    for (std::string_view n : synth::Names()) names.emplace_back(n);
    for (const auto& [name, clip] : Clips())
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
}

const AudioClip* AudioClip::Add(std::string name, std::vector<int16_t> samples) {
    auto& clips = Clips();
    if (auto it = clips.find(name); it != clips.end()) return it->second.get();
    // The name is copied here because it is moved into the map key below.
    auto clip = std::make_unique<AudioClip>(name, std::move(samples));
    const AudioClip* raw = clip.get();
    clips.emplace(std::move(name), std::move(clip));
    return raw;
}

bool FieldTraits<const AudioClip*>::Read(const ContentValue& v, const AudioClip*& out, ReadContext& ctx) {
    // Null is a valid value meaning no sound; only a wrong type or unknown name fails.
    if (v.IsNull()) {
        out = nullptr;
        return true;
    }
    if (!v.IsString()) {
        ctx.error = std::string("expected a sound clip name, found ") + v.KindName();
        return false;
    }
    std::string name = v.AsString();
    out = AudioClip::Find(name);
    if (!out) {
        ctx.error = "unknown sound clip \"" + name + "\"";
        return false;
    }
    return true;
}
