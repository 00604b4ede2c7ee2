/*
 * Derives a widget's visual state from interactable, a press count and a hover flag, and tints the
 * target graphic to match. Pointer handlers only update the count and flag; LateUpdate reads them
 * through State and applies the colour, so changes made earlier in the frame show at once.
 */
#include "platform/ui/Selectable.h"

SelectionState Selectable::State() const {
    // Order sets priority: disabled hides a press, and a press hides hovering.
    if (!interactable) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (IsHovered()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    ++runtime_->pressCount;
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // A release can arrive after OnDisable has zeroed the count, which must not go negative.
    // Counting keeps the widget pressed until the last of several pointers lifts.
    if (runtime_->pressCount > 0) --runtime_->pressCount;
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    runtime_->hovered = true;
}
void Selectable::OnPointerExit(const PointerEventData&) {
    runtime_->hovered = false;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    // Drops held input so the widget does not come back pressed or highlighted.
    runtime_->pressCount = 0;
    runtime_->hovered = false;
    if (Graphic* g = targetGraphic.Get()) g->SetTint({1, 1, 1, 1});
}

void Selectable::LateUpdate() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    switch (State()) {
        case SelectionState::Normal:
            g->SetTint(colors.normalColor);
            break;
        case SelectionState::Highlighted:
            g->SetTint(colors.highlightedColor);
            break;
        case SelectionState::Pressed:
            g->SetTint(colors.pressedColor);
            break;
        case SelectionState::Disabled:
            g->SetTint(colors.disabledColor);
            break;
    }
}

void Selectable::DeclareFields(FieldTable<Selectable>& f) {
    f.Add("interactable", &Selectable::interactable)
        .Add("targetGraphic", &Selectable::targetGraphic)
        .Add("colors", &Selectable::colors);
}
