#include "platform/input/Input.h"

bool Input::GetKey(Key key) {
    return current_[static_cast<size_t>(key)] != 0;
}

bool Input::GetKeyDown(Key key) {
    size_t i = static_cast<size_t>(key);
    return current_[i] && !previous_[i];
}

bool Input::GetKeyUp(Key key) {
    size_t i = static_cast<size_t>(key);
    return !current_[i] && previous_[i];
}

bool Input::AnyKeyDown() {
    for (size_t i = 1; i < N; ++i)
        if (current_[i] && !previous_[i]) return true;
    return false;
}

void Input::SetKey(Key key, bool down) {
    size_t i = static_cast<size_t>(key);
    if (down && !held_[i]) pressedSince_[i] = 1;
    held_[i] = down ? 1 : 0;
}

void Input::BeginFrame() {
    previous_ = current_;
    for (size_t i = 0; i < N; ++i) {
        // A tap shorter than a frame still counts as one frame held.
        current_[i] = held_[i] || (pressedSince_[i] && !previous_[i]);
        pressedSince_[i] = 0;
    }
}

void Input::Reset() {
    held_.fill(0);
    current_.fill(0);
    previous_.fill(0);
    pressedSince_.fill(0);
}
