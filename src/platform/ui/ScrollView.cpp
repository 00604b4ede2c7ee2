/*
 * Scrolls content by changing its anchoredPosition, driven by drags, the wheel and leftover speed.
 * Ranges measures how much content is hidden and how far it has moved; the normalized position and
 * the clamping are both worked out from that. Drags and the wheel go through MoveContent, which
 * applies a shift and then corrects any overshoot. Update glides or re-clamps while no drag is
 * active, then reports a changed position to listeners.
 */
#include "platform/ui/ScrollView.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UiLayout.h"

namespace {
// The content's rectangle in the viewport's own space.
Rect ContentInView(const RectTransform& view, const RectTransform& content) {
    UiFrame v = uilayout::FrameOf(view.object());
    UiFrame c = uilayout::FrameOf(content.object());
    // Goes through screen space, so the two objects need not be parent and child. Taking the
    // bounds of all four corners keeps the result right when the content is rotated or scaled.
    Affine2 toView = v.toScreen.Inverse() * c.toScreen;
    const Rect& r = c.rect;
    Vec2 p[4] = {toView.Apply(r.Min()), toView.Apply({r.xMin(), r.yMax()}), toView.Apply(r.Max()),
                 toView.Apply({r.xMax(), r.yMin()})};
    Vec2 lo = p[0], hi = p[0];
    for (const Vec2& q : p) lo = glm::min(lo, q), hi = glm::max(hi, q);
    return Rect::MinMax(lo, hi);
}

float FrameSeconds() {
    // The floor keeps the division by this time in OnDrag finite when a frame reports zero.
    return std::max(Time::unscaledDeltaTime, 1.0f / 240.0f);
}
}  // namespace

RectTransform* ScrollView::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

bool ScrollView::Ranges(Vec2& hidden, Vec2& offset) const {
    RectTransform* view = View();
    RectTransform* c = content.Get();
    if (!view || !c) return false;
    Rect v = view->GetRect();
    Rect r = ContentInView(*view, *c);
    hidden = glm::max(r.Size() - v.Size(), Vec2(0, 0));
    // Both grow from 0 as the view travels away from the top-left: x as content moves left, y as
    // it moves up. Content 1000 tall in a view of 400 hides 600.
    offset = {v.xMin() - r.xMin(), r.yMax() - v.yMax()};
    return true;
}

Vec2 ScrollView::NormalizedPosition() const {
    Vec2 hidden, offset;
    if (!Ranges(hidden, offset)) return {0, 1};
    float x = hidden.x > 0 ? math::Clamp01(offset.x / hidden.x) : 0.0f;
    // Flipped because offset.y counts down from the top: 150 of 600 hidden gives 0.75. An axis
    // with nothing hidden reports its start, x 0 or y 1.
    float y = hidden.y > 0 ? 1.0f - math::Clamp01(offset.y / hidden.y) : 1.0f;
    return {x, y};
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
    Vec2 hidden, offset;
    if (!Ranges(hidden, offset)) return;
    Vec2 want{math::Clamp01(position.x) * hidden.x, (1.0f - math::Clamp01(position.y)) * hidden.y};
    // The signs differ because moving content right lowers offset.x, while moving it up raises
    // offset.y.
    Vec2 shift{horizontal ? offset.x - want.x : 0.0f, vertical ? want.y - offset.y : 0.0f};
    content->anchoredPosition += shift;
    runtime_->velocity = {0, 0};
}

void ScrollView::MoveContent(Vec2 delta) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    c->anchoredPosition += delta;
    Vec2 hidden, offset;
    if (!Ranges(hidden, offset)) return;
    // Clamp: the content never leaves a gap at an edge.
    Vec2 fix{0, 0};
    if (horizontal) fix.x = offset.x - math::Clamp(offset.x, 0.0f, hidden.x);
    // Measured after the move, so this is the overshoot to undo: with 600 hidden and an offset of
    // 650, the fix is -50. A corrected axis also loses its speed, which ends the glide at the
    // edge.
    if (vertical) fix.y = math::Clamp(offset.y, 0.0f, hidden.y) - offset.y;
    if (fix.x != 0) runtime_->velocity.x = 0;
    if (fix.y != 0) runtime_->velocity.y = 0;
    c->anchoredPosition += fix;
}

void ScrollView::OnPointerDown(const PointerEventData&) {
    runtime_->velocity = {0, 0};
}

void ScrollView::OnBeginDrag(const PointerEventData&) {
    runtime_->dragging = true;
    runtime_->velocity = {0, 0};
}

void ScrollView::OnDrag(const PointerEventData& e) {
    RectTransform* view = View();
    if (!view) return;
    Vec2 delta = view->ScreenVectorToLocal(e.delta);
    MoveContent(delta);
    // Smoothed speed, for the glide after release.
    float dt = FrameSeconds();
    // Blends toward this frame's speed by 10 * dt, about a sixth at 60 frames per second, so one
    // jerky frame does not decide the glide.
    runtime_->velocity = math::Lerp(runtime_->velocity, delta / dt, std::min(1.0f, 10.0f * dt));
}

void ScrollView::OnEndDrag(const PointerEventData&) {
    // The velocity is kept on purpose: Update carries the glide on from it.
    runtime_->dragging = false;
}

void ScrollView::OnScroll(const PointerEventData& e) {
    Vec2 notches = e.scroll;
    // The wheel scrolls the one axis there is; content moves opposite to the view.
    if (!vertical && horizontal && notches.x == 0) notches.x = notches.y;
    MoveContent(Vec2(-notches.x, -notches.y) * scrollSensitivity);
    runtime_->velocity = {0, 0};
}

void ScrollView::Awake() {
    if (RectTransform* v = View(); v && !v->GetComponent<RectMask>()) v->object().AddComponent<RectMask>();
}

void ScrollView::Update() {
    Runtime& r = *runtime_;
    if (!r.dragging) {
        float dt = FrameSeconds();
        if (inertia && glm::length(r.velocity) > 1.0f) {
            // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
            // speed of 1000 is 135 after one second.
            r.velocity *= std::pow(decelerationRate, dt);
            MoveContent(r.velocity * dt);
        } else {
            r.velocity = {0, 0};
            MoveContent({0, 0});  // keeps the content in range as it changes size
        }
    }
    Vec2 n = NormalizedPosition();
    if (glm::length(n - r.lastNormalized) > 1e-5f) {
        // Real positions are never negative, so the initial -1 marks the first measurement, which
        // is recorded without notifying anyone.
        bool first = r.lastNormalized.x < 0;
        r.lastNormalized = n;
        if (first) return;
        // A listener may destroy this view, so self is checked before members are touched again.
        // The calls then run from a local copy, which stays valid if one of them edits the list or
        // destroys the view.
        Ref<ScrollView> self(this);
        onValueChanged_->Invoke(n);
        if (!self) return;
        std::vector<UiCall> calls = onValueChangedCalls;
        for (const UiCall& call : calls) call.Invoke();
    }
}

void ScrollView::DeclareFields(FieldTable<ScrollView>& f) {
    f.Add("content", &ScrollView::content)
        .Add("viewport", &ScrollView::viewport)
        .Add("horizontal", &ScrollView::horizontal)
        .Add("vertical", &ScrollView::vertical)
        .Add("inertia", &ScrollView::inertia)
        .Add("decelerationRate", &ScrollView::decelerationRate)
        .Add("scrollSensitivity", &ScrollView::scrollSensitivity)
        .Add("onValueChanged", &ScrollView::onValueChangedCalls);
}
