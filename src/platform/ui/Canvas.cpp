/*
 * Works out how canvas units map to screen pixels and in what order root canvases are drawn.
 * Enabling a canvas enters it in a file-wide registry with a rising serial, and disabling it
 * removes the entry. DrawOrder filters and sorts that registry on each call, so changes to
 * sortingOrder or parenting need no notification.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/input/Screen.h"

namespace {
struct Entry {
    Ref<Canvas> canvas;
    uint64_t serial;
};
std::vector<Entry>& Registry() {
    static std::vector<Entry> list;
    return list;
}
// Never reset, so a canvas disabled and enabled again gets a new serial and moves on top of others
// with equal sortingOrder.
uint64_t nextSerial = 0;
}  // namespace

float Canvas::ScaleFactor() const {
    // A zero or negative factor becomes 1, since CanvasRect divides by the result.
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    float rw = referenceResolution.x > 0 ? referenceResolution.x : w;
    float rh = referenceResolution.y > 0 ? referenceResolution.y : h;
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(w / rw, h / rh);
    // Blending in log space keeps 2x wider and 2x taller symmetric.
    float logW = std::log2(w / rw), logH = std::log2(h / rh);
    // With a 1280x720 reference on a 2560x720 screen, the logs are 1 and 0; a match of 0.5 gives
    // 2^0.5, about 1.41 pixels per unit.
    return std::exp2(math::LerpUnclamped(logW, logH, math::Clamp01(matchWidthOrHeight)));
}

Rect Canvas::CanvasRect() const {
    float s = ScaleFactor();
    return Rect(0, 0, static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s);
}

bool Canvas::IsRoot() const {
    for (Transform* t = transform().Parent(); t; t = t->Parent())
        if (t->object().GetComponent<Canvas>()) return false;
    return true;
}

std::vector<Canvas*> Canvas::DrawOrder() {
    auto& list = Registry();
    // Dead references must go first, because the loop below dereferences every entry.
    std::erase_if(list, [](const Entry& e) { return !e.canvas; });
    std::vector<Entry*> roots;
    for (Entry& e : list)
        if (e.canvas->IsActiveAndEnabled() && e.canvas->IsRoot()) roots.push_back(&e);
    std::stable_sort(roots.begin(), roots.end(), [](const Entry* a, const Entry* b) {
        if (a->canvas->sortingOrder != b->canvas->sortingOrder)
            return a->canvas->sortingOrder < b->canvas->sortingOrder;
        return a->serial < b->serial;
    });
    std::vector<Canvas*> out;
    out.reserve(roots.size());
    for (Entry* e : roots) out.push_back(e->canvas.Get());
    return out;
}

void Canvas::OnEnable() {
    Registry().push_back({Ref<Canvas>(this), nextSerial++});
}

void Canvas::OnDisable() {
    auto& list = Registry();
    std::erase_if(list, [this](const Entry& e) { return e.canvas.Get() == this; });
}

void Canvas::DeclareFields(FieldTable<Canvas>& f) {
    f.Add("sortingOrder", &Canvas::sortingOrder)
        .Add("scaleMode", &Canvas::scaleMode)
        .Add("referenceResolution", &Canvas::referenceResolution)
        .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Add("screenMatchMode", &Canvas::screenMatchMode)
        .Add("scaleFactor", &Canvas::scaleFactor);
}
