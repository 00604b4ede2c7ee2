/*
 * Keeps an on/off state and fades the check mark to match, then runs event subscribers before the
 * content calls. Clicks go through SetIsOn, while Start shows the initial state without notifying.
 */
#include "platform/ui/Toggle.h"

void Toggle::SetIsOn(bool on, bool notify) {
    if (isOn == on) return;
    isOn = on;
    ShowGraphic();
    if (!notify) return;
    // A subscriber may destroy the toggle, so nothing is read from it afterwards unless it still
    // exists.
    Ref<Toggle> self(this);
    onValueChanged_->Invoke(on);
    if (!self) return;
    std::vector<UiCall> calls = onValueChangedCalls;
    for (const UiCall& call : calls) call.Invoke();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (interactable) SetIsOn(!isOn);
}

void Toggle::Start() {
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetFade(isOn ? 1.0f : 0.0f);
}

void Toggle::DeclareFields(FieldTable<Toggle>& f) {
    f.Add("isOn", &Toggle::isOn)
        .Add("graphic", &Toggle::graphic)
        .Add("onValueChanged", &Toggle::onValueChangedCalls);
}
