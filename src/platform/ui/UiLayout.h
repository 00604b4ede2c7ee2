#pragma once
// Internal: rectangles of widget trees. A frame is a rectangle in an object's
// own canvas units plus the map from those units to screen pixels (y up).
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/Rect.h"

class Graphic;
class RectTransform;
class Canvas;
class Dropdown;

struct UiFrame {
    Rect rect;         // own space, canvas units
    Affine2 toScreen;  // own space → screen px
};

struct UiNode {
    Object* object = nullptr;
    Graphic* graphic = nullptr;  // the first graphic on the object, if any
    UiFrame frame;
    Rect clip;             // screen px
    bool clipped = false;  // `clip` applies
    int depth = 0;
};

namespace uilayout {
// The frame of a root canvas.
UiFrame CanvasFrame(const Canvas& canvas);
// The frame of `child` placed in its parent's frame.
UiFrame ChildFrame(const UiFrame& parent, const Object& child);
// The frame of any object, computed up its parents (the screen when it is under no canvas).
UiFrame FrameOf(const Object& object);
// Every visible widget of every enabled root canvas, in draw order.
void Build(std::vector<UiNode>& out);
// The top-most touch target containing `p`, or null.
Object* Raycast(const std::vector<UiNode>& nodes, Vec2 p);
bool Contains(const UiNode& node, Vec2 p);
// Screen-space bounds of a frame's rectangle.
Rect ScreenBounds(const UiFrame& frame);
// Screen rectangles of an open drop-down's options: under it, or over it when
// they would leave the bottom of the screen.
std::vector<Rect> DropdownItems(const Dropdown& dropdown);
}  // namespace uilayout
