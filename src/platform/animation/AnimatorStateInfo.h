#pragma once
// What a layer of an Animator is playing (Animator::GetCurrentStateInfo).
#include <string_view>

struct AnimatorStateInfo {
    std::string_view name;  // state name; empty when the layer has none
    std::string_view tag;
    float normalizedTime = 0;  // 0..1 over the state's length; the whole part counts loops
    float length = 0;          // s, at speed 1
    float speed = 1;
    bool loop = false;

    bool IsName(std::string_view stateName) const { return name == stateName; }
    bool IsTag(std::string_view stateTag) const { return tag == stateTag; }
};
