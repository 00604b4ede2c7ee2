#include "platform/ui/Button.h"

#include "platform/ui/Ui.h"

bool Button::WasClicked() const {
    return *clickSerial_ != 0 && *clickSerial_ == Ui::InputSerial();
}

void Button::Click() {
    if (!IsActiveAndEnabled() || !interactable) return;
    *clickSerial_ = Ui::InputSerial();
    Ref<Button> self(this);
    onClick_->Invoke();
    if (!self) return;  // a handler destroyed the button (a scene load)
    // A handler may destroy the button: copy the calls first.
    std::vector<UiCall> calls = onClickCalls;
    for (const UiCall& call : calls) call.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

void Button::DeclareFields(FieldTable<Button>& f) {
    f.Add("onClick", &Button::onClickCalls);
}
