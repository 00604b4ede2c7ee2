/*
 * Turns widget trees into a flat list of placed nodes and answers hit tests on it. Build walks
 * each canvas depth first, parents before children, and for every object Visit sorts its
 * components, places its rectangle within the parent's frame and narrows the clip. The resulting
 * order is the draw order, so Raycast reads the list backwards to find what lies on top. FrameOf
 * reaches the same kind of frame for a single object by climbing its parents, without needing a
 * built list. Nodes hold plain pointers, so a list must be rebuilt once objects or graphics in it
 * are destroyed.
 */
#include "platform/ui/UiLayout.h"

#include "platform/core/Component.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RatioFitter.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace {
// The components layout cares about, found in one pass by type (no casts per query).
struct Parts {
    const RectTransform* rect = nullptr;
    const RatioFitter* fitter = nullptr;
    const Canvas* canvas = nullptr;
    Graphic* graphic = nullptr;
    bool mask = false;
};

// Four types are matched exactly, while Graphic is tested with IsA so that derived classes count
// too. The first graphic found is kept and later ones are ignored.
Parts Classify(const Object& o) {
    Parts p;
    for (const auto& c : o.Components()) {
        const ComponentType& t = c->Type();
        if (&t == &RectTransform::StaticType())
            p.rect = static_cast<const RectTransform*>(c.get());
        else if (&t == &RatioFitter::StaticType())
            p.fitter = static_cast<const RatioFitter*>(c.get());
        else if (&t == &Canvas::StaticType())
            p.canvas = static_cast<const Canvas*>(c.get());
        else if (&t == &RectMask::StaticType())
            p.mask = true;
        else if (!p.graphic && t.IsA(Graphic::StaticType()))
            p.graphic = static_cast<Graphic*>(c.get());
    }
    return p;
}

UiFrame Place(const UiFrame& parent, const Object& child, const Parts& parts) {
    const RectTransform* rt = parts.rect;
    if (!rt) return parent;  // no rectangle of its own: it fills its parent
    const Rect& pr = parent.rect;
    Vec2 psize = pr.Size();
    // Anchors are fractions of the parent and sizeDelta is added on top. In a parent 800 wide,
    // anchors 0.25 to 0.75 with a delta of 20 give 800 * 0.5 + 20 = 420.
    Vec2 size = psize * (rt->anchorMax - rt->anchorMin) + rt->sizeDelta;
    // The ratio is applied before the rectangle is built, so the pivot divides the corrected size.
    // A ratio of zero or less is ignored, which also avoids dividing by zero.
    if (const RatioFitter* f = parts.fitter; f && f->aspectRatio > 0) {
        if (f->aspectMode == AspectMode::WidthControlsHeight) size.y = size.x / f->aspectRatio;
        if (f->aspectMode == AspectMode::HeightControlsWidth) size.x = size.y * f->aspectRatio;
    }
    Vec2 reference = pr.Min() + psize * (rt->anchorMin + (rt->anchorMax - rt->anchorMin) * rt->pivot);
    Vec2 pivotAt = reference + rt->anchoredPosition;

    UiFrame f;
    // The pivot becomes the origin of the object's own space, so the rotation and scale below turn
    // and stretch about it. A width of 420 with pivot 0.5 runs from -210 to 210.
    f.rect = Rect(-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y);
    Affine2 local = Affine2::Translate(pivotAt);
    const Transform& t = child.transform();
    if (t.LocalRotation() != math::IDENTITY) {
        // Only the turn within the screen plane is kept, read from where the rotated right axis
        // points in x and y.
        Vec3 x = t.LocalRotation() * math::RIGHT;
        local = local * Affine2::Rotate(std::atan2(x.y, x.x));
    }
    Vec3 s = t.LocalScale();
    if (s.x != 1.0f || s.y != 1.0f) local = local * Affine2::Scale({s.x, s.y});
    f.toScreen = parent.toScreen * local;
    return f;
}

void Visit(const Object& o, const UiFrame& parentFrame, const Rect& clip, bool clipped, int depth,
           std::vector<UiNode>& out) {
    // Returning here drops the whole subtree, since children are reached only through this call.
    if (!o.ActiveSelf()) return;
    Parts parts = Classify(o);
    if (parts.canvas && depth > 0 && !parts.canvas->Enabled()) return;  // a hidden nested canvas
    UiNode node;
    node.object = const_cast<Object*>(&o);
    // At depth 0 the frame already is the canvas frame, and placing it again would apply its
    // rectangle twice.
    node.frame = depth == 0 ? parentFrame : Place(parentFrame, o, parts);
    // A disabled graphic leaves a null here; the node stays in the list and its children are still
    // visited, but Raycast passes over it.
    node.graphic = parts.graphic && parts.graphic->Enabled() ? parts.graphic : nullptr;
    node.clip = clip;
    node.clipped = clipped;
    node.depth = depth;
    if (parts.mask) {
        Rect own = uilayout::ScreenBounds(node.frame);
        // Nested masks can only shrink the clip. The new clip covers the masked object itself as
        // well as its descendants.
        node.clip = clipped ? clip.Intersect(own) : own;
        node.clipped = true;
    }
    out.push_back(node);
    Rect childClip = node.clip;
    bool childClipped = node.clipped;
    UiFrame frame = node.frame;
    for (const Transform* child : o.transform().Children())
        Visit(child->object(), frame, childClip, childClipped, depth + 1, out);
}
}  // namespace

namespace uilayout {

UiFrame CanvasFrame(const Canvas& canvas) {
    UiFrame f;
    f.rect = canvas.CanvasRect();
    float s = canvas.ScaleFactor();
    f.toScreen = Affine2::Scale({s, s});
    return f;
}

UiFrame ChildFrame(const UiFrame& parent, const Object& child) {
    return Place(parent, child, Classify(child));
}

UiFrame FrameOf(const Object& object) {
    // The top-most canvas above (or at) the object decides the scale.
    const Object* top = nullptr;
    // Keeps overwriting top on the way up, so the highest canvas wins over nested ones.
    for (const Transform* t = &object.transform(); t; t = t->Parent())
        if (t->object().GetComponent<Canvas>()) top = &t->object();
    std::vector<const Object*> chain;
    UiFrame f;
    if (top) {
        for (const Transform* t = &object.transform(); &t->object() != top; t = t->Parent())
            chain.push_back(&t->object());
        f = CanvasFrame(*top->GetComponent<Canvas>());
    } else {
        // Outside any canvas the root object stands for the screen.
        for (const Transform* t = &object.transform(); t->Parent(); t = t->Parent())
            chain.push_back(&t->object());
        f.rect = Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    }
    // The chain was gathered from the object upwards, while each frame needs its parent's, so it
    // is applied in reverse. If the object is itself the top canvas, the chain is empty and the
    // canvas frame is returned.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = ChildFrame(f, **it);
    return f;
}

void Build(std::vector<UiNode>& out) {
    out.clear();
    std::vector<Canvas*> canvases = Canvas::DrawOrder();
    for (Canvas* canvas : canvases) {
        UiFrame frame = CanvasFrame(*canvas);
        Visit(canvas->object(), frame, Rect(), false, 0, out);
    }
}

// All four corners are needed because under rotation any of them can be the extreme one: a 100 by
// 100 square turned by 45 degrees has bounds about 141 wide.
Rect ScreenBounds(const UiFrame& frame) {
    const Rect& r = frame.rect;
    Vec2 c[4] = {frame.toScreen.Apply(r.Min()), frame.toScreen.Apply({r.xMin(), r.yMax()}),
                 frame.toScreen.Apply(r.Max()), frame.toScreen.Apply({r.xMax(), r.yMin()})};
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return Rect::MinMax(lo, hi);
}

bool Contains(const UiNode& node, Vec2 p) {
    if (node.clipped && !node.clip.Contains(p)) return false;
    // Testing in the node's own space keeps the hit area exact for rotated widgets, where the
    // screen bounds would be too large. The clip above is in screen pixels and takes the point as
    // it is.
    Vec2 local = node.frame.toScreen.Inverse().Apply(p);
    return node.frame.rect.Contains(local) && node.frame.toScreen.Determinant() != 0.0f;
}

Object* Raycast(const std::vector<UiNode>& nodes, Vec2 p) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->graphic && it->graphic->raycastTarget && Contains(*it, p)) return it->object;
    return nullptr;
}

std::vector<Rect> DropdownItems(const Dropdown& dropdown) {
    std::vector<Rect> items;
    const RectTransform* rt = dropdown.GetComponent<RectTransform>();
    if (!rt) return items;
    Rect r = ScreenBounds(FrameOf(dropdown.object()));
    float h = r.height;
    float n = static_cast<float>(dropdown.options.size());
    // Opens upwards only if the list does not fit below and does fit above. On a 1080 px screen,
    // five 40 px options under a box from y 100 to 140 would reach -100, but above it they end at
    // 340, so they go above.
    bool below = r.yMin() - n * h >= 0 || r.yMax() + n * h > static_cast<float>(Screen::Height());
    for (size_t i = 0; i < dropdown.options.size(); ++i) {
        float k = static_cast<float>(i);
        // The first option is topmost either way. In that upward case it sits at 140 + 4 * 40 =
        // 300 and the last one at 140, touching the box.
        float y = below ? r.yMin() - (k + 1) * h : r.yMax() + (n - 1 - k) * h;
        items.push_back(Rect(r.x, y, r.width, h));
    }
    return items;
}

}  // namespace uilayout
