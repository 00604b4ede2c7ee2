#pragma once
// A sound: mono 16-bit samples at SAMPLE_RATE. The game's sounds are made in
// code the first time they are asked for, by name:
//
//   gunshots    "rifle_shot", "pistol_shot", "sniper_shot", "smg_shot", "shotgun_shot",
//               "rocket_shot"; loops for automatic fire "rifle_loop", "smg_loop", "mg_loop";
//               "shot_echo" (a distant shot's tail)
//   blasts      "explosion", "grenade_explosion"
//   engines     loops "engine_car", "engine_tank", "engine_boat", "engine_helicopter",
//               "missile_flight"; "helicopter_flyby"
//   bodies      "footstep_1" .. "footstep_4", "bullet_flyby_1" .. "bullet_flyby_3",
//               "impact_dirt", "impact_metal", "impact_flesh", "impact_vehicle",
//               "melee_swing", "melee_hit"
//   interface   "ui_click", "hitmarker", "heal", "resupply", "reload", "repair", "horn",
//               "fire_alarm" (loop), "gadget_on", "gadget_off"
//
// Clips live for the whole run and are shared; content names them by string.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"

class AudioClip {
public:
    static constexpr int SAMPLE_RATE = 44100;  // Hz

    // The clip of that name, made on first use; null when no such clip exists.
    static const AudioClip* Find(std::string_view name);
    static bool Exists(std::string_view name);
    static std::vector<std::string> Names();
    // Adds a clip made elsewhere (tests, tools); replaces none: returns the existing one on a clash.
    static const AudioClip* Add(std::string name, std::vector<int16_t> samples);

    const std::string& Name() const { return name_; }
    float Length() const { return static_cast<float>(samples_.size()) / SAMPLE_RATE; }  // s
    const std::vector<int16_t>& Samples() const { return samples_; }

    AudioClip(std::string name, std::vector<int16_t> samples)
        : name_(std::move(name)), samples_(std::move(samples)) {}

private:
    std::string name_;
    std::vector<int16_t> samples_;
};

// Content names a clip by its name; an unknown name is a content error.
template <>
struct FieldTraits<const AudioClip*> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, const AudioClip*& out, ReadContext& ctx);
    static std::string Describe(const AudioClip* c) { return c ? c->Name() : "none"; }
};
