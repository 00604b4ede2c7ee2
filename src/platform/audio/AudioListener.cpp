/*
 * Keeps the enabled listeners on a stack, newest last, and lets the last live one drive the sound
 * device. Disabling erases a listener from anywhere in the stack, so an older one takes over
 * again.
 */
#include "platform/audio/AudioListener.h"

#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Time.h"

namespace audio_internal {
void UpdateOneShots(float frameSeconds);
}

namespace {
std::vector<Ref<AudioListener>>& Stack() {
    static std::vector<Ref<AudioListener>> stack;
    return stack;
}
}  // namespace

AudioListener* AudioListener::Active() {
    auto& stack = Stack();
    while (!stack.empty() && !stack.back()) stack.pop_back();
    return stack.empty() ? nullptr : stack.back().Get();
}

void AudioListener::OnEnable() {
    Stack().emplace_back(this);
}

void AudioListener::OnDisable() {
    std::erase_if(Stack(), [this](const Ref<AudioListener>& r) { return !r || r.Get() == this; });
}

void AudioListener::LateUpdate() {
    // Without this check every enabled listener would run the one-shot update in the same frame.
    if (Active() != this) return;
    audiodev::SetListenerGain(volume);
    audio_internal::UpdateOneShots(Time::unscaledDeltaTime);
}
