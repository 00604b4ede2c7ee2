#pragma once
// Clips this object's subtree to its rectangle, for drawing and for touches
// (a scroll view's viewport).
#include "platform/core/Component.h"

class RectMask : public Component {
    FRONTLINE_COMPONENT(RectMask, Component)
};
