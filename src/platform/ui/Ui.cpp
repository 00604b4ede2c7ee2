/*
 * Turns touches, mouse buttons and the wheel into calls on PointerHandler components, and holds
 * the focus and the open drop-down list. Ui::ProcessInput drives it, feeding Press, Move and
 * Release, which keep one PointerState per pointer id in the shared State from frame to frame.
 * HitAt tests a cached layout, FindHandler climbs from the hit to an object that wants the event,
 * and Send delivers it and marks the layout stale, because a handler may have changed any widget.
 * The draw pass refills the same node list through uistate::DrawNodes.
 */
#include "platform/ui/Ui.h"

#include <map>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace {
// An object takes a press only if one of its handlers wants down or click; up and move events then
// go to that same object.
constexpr uint32_t kPressBits = POINTER_DOWN | POINTER_CLICK;

struct PointerState {
    Ref<Object> pressed;  // down, up, click and move go here
    Ref<Object> drag;     // begin drag, drag, end drag go here
    Vec2 pressPosition{0, 0};
    Vec2 last{0, 0};
    int button = 0;
    bool dragging = false;
    bool eligibleForClick = true;
    bool popup = false;  // the press fell on (or closed) an open drop-down list
    int popupItem = -1;
};

struct State {
    std::vector<UiNode> nodes;
    bool nodesStale = true;  // a handler ran: widgets may have moved or gone
    std::map<int, PointerState> pointers;
    Ref<Object> hovered;
    Ref<Object> focus;
    Ref<Dropdown> dropdown;
    uint64_t serial = 0;
    Event<> frameStarted;
};

State& S() {
    static State state;
    return state;
}

const std::vector<UiNode>& Nodes() {
    State& s = S();
    // Hit tests in a row share one layout until a handler runs. The reference returned is to the
    // shared list, so the next rebuild changes its contents.
    if (s.nodesStale) {
        uilayout::Build(s.nodes);
        s.nodesStale = false;
    }
    return s.nodes;
}

Object* HitAt(Vec2 p) {
    return uilayout::Raycast(Nodes(), p);
}

// The first object from `from` up its parents with a handler that wants any of `bits`.
Object* FindHandler(Object* from, uint32_t bits) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->Parent())
        for (const auto& c : t->object().Components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get());
                h && (h->PointerEvents() & bits) && c->IsActiveAndEnabled())
                return &t->object();
    return nullptr;
}

// Runs `call` on every handler of `target` that wants `bit`. Handlers may
// destroy anything (even load a scene), so targets are held by Ref.
template <class F>
void Send(Object* target, uint32_t bit, F&& call) {
    if (!target) return;
    // Collected before the first call, since a handler may add or remove components and upset a
    // loop over the live list.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->Components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get());
            h && (h->PointerEvents() & bit) && c->IsActiveAndEnabled())
            handlers.emplace_back(c.get());
    for (Ref<Component>& ref : handlers)
        if (Component* c = ref.Get()) {
            call(*dynamic_cast<PointerHandler*>(c));
            // Set after each call, not once at the end: a handler can itself cause a rebuild
            // (Ui::Raycast does) and move widgets afterwards.
            S().nodesStale = true;
        }
}

PointerEventData EventFor(int id, const PointerState& st, Vec2 position, Vec2 delta) {
    PointerEventData e;
    e.pointerId = id;
    e.button = st.button;
    e.position = position;
    e.delta = delta;
    e.pressPosition = st.pressPosition;
    e.dragging = st.dragging;
    e.pressed = st.pressed;
    return e;
}

int PopupItemAt(const Dropdown& dropdown, Vec2 p) {
    std::vector<Rect> items = uilayout::DropdownItems(dropdown);
    // Rect::Contains counts edges as inside, so a point on the edge shared by items 1 and 2 gives
    // 1.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Contains(p)) return static_cast<int>(i);
    return -1;
}

void Press(int id, int button, Vec2 p) {
    State& s = S();
    PointerState st;
    st.button = button;
    st.pressPosition = st.last = p;
    if (Dropdown* d = s.dropdown.Get()) {
        int item = PopupItemAt(*d, p);
        bool onSelf =
            d->GetComponent<RectTransform>() && d->GetComponent<RectTransform>()->ContainsScreenPoint(p);
        // With the list open, a press on the drop-down's own widget, off the items, carries on
        // below as an ordinary press.
        if (item >= 0 || !onSelf) {
            // The open list takes the press; outside it the press only closes it.
            st.popup = true;
            st.popupItem = item;
            if (item < 0) Ui::SetOpenDropdown(nullptr);
            // Stored even when the list has just closed, so this pointer's later moves and release
            // are swallowed too and reach no widget underneath.
            s.pointers[id] = st;
            return;
        }
    }
    Object* hit = HitAt(p);
    Object* pressed = FindHandler(hit, kPressBits);
    // Pressing the focused object again keeps the focus. Otherwise it goes before the down event,
    // so an InputField ends its edit before the new widget reacts.
    if (Object* f = s.focus.Get(); f && f != pressed) Ui::SetFocus(nullptr);
    st.pressed = pressed;
    // Both searches start at the same hit but may end at different objects: a plain button inside
    // a ScrollView gives the button as `pressed` and the ScrollView as `drag`.
    st.drag = FindHandler(hit, POINTER_DRAG);
    // Stored before the handlers run, so Ui::PressedObject already answers for this pointer inside
    // OnPointerDown.
    s.pointers[id] = st;
    PointerEventData e = EventFor(id, st, p, {0, 0});
    Send(pressed, POINTER_DOWN, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void Move(int id, Vec2 p) {
    State& s = S();
    auto it = s.pointers.find(id);
    if (it == s.pointers.end() || it->second.popup) return;
    PointerState st = it->second;
    Vec2 delta = p - st.last;
    if (delta == Vec2(0, 0)) return;
    st.last = p;
    if (Object* pressed = st.pressed.Get()) {
        // Built before the drag check, so the move that crosses the threshold still reports
        // dragging = false here.
        PointerEventData e = EventFor(id, st, p, delta);
        Send(pressed, POINTER_MOVE, [&](PointerHandler& h) { h.OnPointerMove(e); });
    }
    // Measured in a straight line from the press point, not along the path: with a threshold of
    // 10, a pointer 6 px across and 8 px up from the press is at exactly 10 and starts the drag.
    if (st.drag && !st.dragging && glm::length(p - st.pressPosition) >= Ui::dragThreshold) {
        st.dragging = true;
        PointerEventData begin = EventFor(id, st, p, delta);
        Send(st.drag.Get(), POINTER_DRAG, [&](PointerHandler& h) { h.OnBeginDrag(begin); });
        // When one object takes both press and drag, as a Slider does, the press survives and a
        // release over it still clicks.
        if (st.pressed != st.drag) {
            // Dragging something behind the pressed widget (a list under a button) cancels the press.
            PointerEventData up = EventFor(id, st, p, {0, 0});
            Send(st.pressed.Get(), POINTER_UP, [&](PointerHandler& h) { h.OnPointerUp(up); });
            // Cleared only after the up event, which needs it. Release then sends no second up and
            // no click, but still ends the drag.
            st.pressed = nullptr;
            st.eligibleForClick = false;
        }
    }
    // Also runs for the move that began the drag, with that step's delta alone. With a threshold
    // of 10 and steps of 4 px, the drag begins at 12 and the first OnDrag carries 4, not 12.
    if (st.dragging) {
        PointerEventData e = EventFor(id, st, p, delta);
        Send(st.drag.Get(), POINTER_DRAG, [&](PointerHandler& h) { h.OnDrag(e); });
    }
    // Looked up again because handlers ran since `it` was found; an entry removed meanwhile is not
    // put back.
    if (auto again = s.pointers.find(id); again != s.pointers.end()) again->second = st;
}

// With `click` false (a cancelled touch) the up and end-drag events are still sent, so widgets can
// leave their pressed state, but nothing is clicked or chosen.
void Release(int id, Vec2 p, bool click) {
    State& s = S();
    auto it = s.pointers.find(id);
    if (it == s.pointers.end()) return;
    if (it->second.popup) {
        PointerState st = it->second;
        s.pointers.erase(it);
        // The press and the release must fall on the same item: pressing item 2 and letting go
        // over item 3 changes nothing and leaves the list open.
        if (Dropdown* d = s.dropdown.Get();
            d && click && st.popupItem >= 0 && PopupItemAt(*d, p) == st.popupItem) {
            // SetValue may lead to the drop-down being destroyed, so Hide is called only if the
            // Ref still holds.
            Ref<Dropdown> keep(d);
            d->SetValue(st.popupItem);
            if (keep) keep->Hide();
        }
        return;
    }
    // Brings the pointer to its final position first; this last step can still drag, or even start
    // a drag that cancels the press.
    Move(id, p);
    it = s.pointers.find(id);
    if (it == s.pointers.end()) return;
    PointerState st = it->second;
    // Removed before the handlers run, so Ui::PressedObject returns null for this pointer during
    // up, click and end drag.
    s.pointers.erase(it);
    PointerEventData e = EventFor(id, st, p, {0, 0});
    Object* pressed = st.pressed.Get();
    Send(pressed, POINTER_UP, [&](PointerHandler& h) { h.OnPointerUp(e); });
    // The hit test comes after the up handlers and sees whatever they changed. It climbs as Press
    // did, so letting go over a button's label still counts as the button.
    if (click && st.eligibleForClick && st.pressed && FindHandler(HitAt(p), kPressBits) == st.pressed.Get())
        Send(st.pressed.Get(), POINTER_CLICK, [&](PointerHandler& h) { h.OnPointerClick(e); });
    if (st.dragging) Send(st.drag.Get(), POINTER_DRAG, [&](PointerHandler& h) { h.OnEndDrag(e); });
}

void Touches() {
    // Copy: handlers may read Input, never change its touches, but stay safe.
    std::vector<Touch> touches = Input::Touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                Press(t.fingerId, 0, t.position);
                break;
            case TouchPhase::Moved:
                Move(t.fingerId, t.position);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                Release(t.fingerId, t.position, true);
                break;
            case TouchPhase::Canceled:
                Release(t.fingerId, t.position, false);
                break;
        }
    }
}

void MouseButtons() {
    Vec2 p = Input::MousePosition();
    // Without a touch device the primary button already came through as a finger.
    for (int b = Input::TouchDevicePresent() ? 0 : 1; b < Input::MOUSE_BUTTONS; ++b) {
        int id = -1 - b;
        if (Input::GetMouseButtonDown(b))
            Press(id, b, p);
        else if (Input::GetMouseButton(b))
            Move(id, p);
        else if (Input::GetMouseButtonUp(b))
            Release(id, p, true);
    }
}

void Hover() {
    State& s = S();
    // No hovering on a touch screen, nor with nobody at the controls.
    if (Input::TouchDevicePresent() || !Input::HasPlayer()) return;
    Vec2 p = Input::MousePosition();
    Object* now = FindHandler(HitAt(p), POINTER_HOVER);
    // Compares the objects that want hovering, not the raw hits, so moving from a button's label
    // to its background sends nothing.
    if (now == s.hovered.Get()) return;
    PointerEventData e;
    e.pointerId = -1;
    e.position = p;
    if (Object* old = s.hovered.Get())
        Send(old, POINTER_HOVER, [&](PointerHandler& h) { h.OnPointerExit(e); });
    s.hovered = now;
    if (now) Send(now, POINTER_HOVER, [&](PointerHandler& h) { h.OnPointerEnter(e); });
}

void Scroll() {
    Vec2 notches = Input::MouseScrollDelta();
    if (notches == Vec2(0, 0)) return;
    Vec2 p = Input::MousePosition();
    PointerEventData e;
    e.pointerId = -1;
    e.position = p;
    e.scroll = notches;
    // The search climbs the parents, so the wheel over a button in a ScrollView still scrolls the
    // view.
    Send(FindHandler(HitAt(p), POINTER_SCROLL), POINTER_SCROLL, [&](PointerHandler& h) { h.OnScroll(e); });
}
}  // namespace

void Ui::ProcessInput() {
    State& s = S();
    ++s.serial;
    // Cleared before the subscribers and handlers below run, so overlay requests they make are
    // kept for this frame's drawing.
    Overlay::Clear();
    s.frameStarted.Invoke();
    // Pointers whose widgets went away (a scene load) are forgotten.
    for (auto it = s.pointers.begin(); it != s.pointers.end();) {
        const PointerState& st = it->second;
        // A pointer with either object left is kept, so it still gets its release. Popup presses
        // hold no object and are exempt.
        bool lost = !st.popup && st.pressed.IsStale() && st.drag.IsStale();
        it = lost ? s.pointers.erase(it) : std::next(it);
    }
    // Widgets may have moved since the last build, so the first hit test below lays them out
    // afresh.
    s.nodesStale = true;
    Touches();
    MouseButtons();
    Hover();
    Scroll();
}

Object* Ui::FindObject(std::string_view name) {
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    for (const auto& o : scene->Objects())
        if (o && o->name == name && !o->IsDestroying()) return o.get();
    return nullptr;
}

Object* Ui::Raycast(Vec2 screenPoint) {
    // Forces a full layout on each call, as the caller may have moved widgets since the last one.
    S().nodesStale = true;
    return HitAt(screenPoint);
}

Object* Ui::PressedObject(int pointerId) {
    auto it = S().pointers.find(pointerId);
    if (it == S().pointers.end()) return nullptr;
    if (Object* o = it->second.pressed.Get()) return o;
    // Reached when nothing took the press or a drag cancelled it.
    return it->second.drag.Get();
}

Object* Ui::Focused() {
    return S().focus.Get();
}

void Ui::SetFocus(Object* object) {
    State& s = S();
    Object* old = s.focus.Get();
    if (old == object) return;
    // Stored before EndEdit, so code run from there sees the new focus, and asking for the same
    // focus again returns above.
    s.focus = object;
    if (old)
        if (auto* field = old->GetComponent<InputField>()) field->EndEdit();
}

Dropdown* Ui::OpenDropdown() {
    return S().dropdown.Get();
}
void Ui::SetOpenDropdown(Dropdown* dropdown) {
    S().dropdown = dropdown;
}
uint64_t Ui::InputSerial() {
    return S().serial;
}
Event<>& Ui::FrameStarted() {
    return S().frameStarted;
}
// Counts the nodes of the last build, without making a new one.
size_t Ui::LastLayoutSize() {
    return S().nodes.size();
}

std::vector<Ui::ClickTarget> Ui::ClickTargets() {
    S().nodesStale = true;
    const std::vector<UiNode>& nodes = Nodes();
    std::vector<ClickTarget> out;
    const Rect screen(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    for (const UiNode& node : nodes) {
        const Selectable* widget = node.object->GetComponent<Selectable>();
        if (!widget || !widget->IsInteractable()) continue;
        // Intersect never gives a negative size: a widget wholly off screen ends with zero width
        // or height and is skipped below.
        Rect r = uilayout::ScreenBounds(node.frame).Intersect(screen);
        if (node.clipped) r = r.Intersect(node.clip);
        if (r.width <= 0 || r.height <= 0) continue;
        // Covered by another widget (a window over it, a dimmed screen): not pressable.
        bool reached = false;
        // Tests only the centre of the visible part, climbing from the top-most hit: a child lying
        // over its own button counts as reaching it, a separate window does not.
        for (Object* hit = uilayout::Raycast(nodes, r.Center()); hit && !reached;
             hit = hit->transform().Parent() ? &hit->transform().Parent()->object() : nullptr)
            reached = hit == node.object;
        if (!reached) continue;
        ClickTarget target;
        target.path = node.object->name;
        // Prepends each parent in turn, so the path reads from the root down, as in
        // "Canvas/Panel/Ok".
        for (Transform* t = node.object->transform().Parent(); t; t = t->Parent())
            target.path = t->object().name + "/" + target.path;
        if (const Text* text = node.object->GetComponentInChildren<Text>()) target.text = text->text;
        target.rect = r;
        out.push_back(std::move(target));
    }
    return out;
}

namespace uistate {
// For the draw pass: the layout built for this frame's drawing.
std::vector<UiNode>& DrawNodes() {
    State& s = S();
    // Rebuilds whatever the stale flag says, since widgets can change after input without setting
    // it.
    uilayout::Build(s.nodes);
    s.nodesStale = false;
    return s.nodes;
}
Object* FocusedObject() {
    return S().focus.Get();
}
}  // namespace uistate
