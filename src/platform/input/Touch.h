#pragma once
// One finger on the screen as the game sees it in one frame.
#include <cstdint>

#include "platform/core/Math.h"

enum class TouchPhase : uint8_t {
    Began,       // the finger touched the screen this frame
    Moved,       // it moved since the last frame
    Stationary,  // it rests where it was
    Ended,       // it left the screen (reported for one frame, then gone)
    Canceled     // the system took it away (reported for one frame, then gone)
};

struct Touch {
    int fingerId = 0;          // small id, unique among the fingers down; reused after release
    Vec2 position{0, 0};       // px, origin bottom-left, y up
    Vec2 deltaPosition{0, 0};  // px moved since the last frame
    TouchPhase phase = TouchPhase::Began;
    bool fromMouse = false;  // the primary mouse button standing in for a finger
};
