/*
 * Holds the chosen index within the options and keeps the caption in step with it. Ui stores which
 * drop-down is open, so IsExpanded, Show and Hide work through that one shared slot and there is
 * no open flag here to fall out of date.
 */
#include "platform/ui/Dropdown.h"

#include "platform/ui/Ui.h"

void Dropdown::SetValue(int v, bool notify) {
    int count = static_cast<int>(options.size());
    // With three options, 7 becomes 2 and -1 becomes 0; with no options the value is 0.
    v = count > 0 ? math::Clamp(v, 0, count - 1) : 0;
    bool changed = v != value;
    value = v;
    RefreshCaption();
    if (!changed || !notify) return;
    // A subscriber may destroy this drop-down, so the authored calls are read only if it survived,
    // and run from a copy that outlives it.
    Ref<Dropdown> self(this);
    onValueChanged_->Invoke(v);
    if (!self) return;
    std::vector<UiCall> calls = onValueChangedCalls;
    for (const UiCall& call : calls) call.Invoke();
}

bool Dropdown::IsExpanded() const {
    return Ui::OpenDropdown() == this;
}

void Dropdown::Show() {
    if (interactable && !options.empty()) Ui::SetOpenDropdown(this);
}

void Dropdown::Hide() {
    if (IsExpanded()) Ui::SetOpenDropdown(nullptr);
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Start() {
    // Brings an authored value into range and fills the caption without telling subscribers.
    SetValue(value, false);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::RefreshCaption() {
    if (Text* caption = captionText.Get())
        caption->text = value >= 0 && value < static_cast<int>(options.size())
                            ? options[static_cast<size_t>(value)]
                            : std::string();
}

void Dropdown::DeclareFields(FieldTable<Dropdown>& f) {
    f.Add("options", &Dropdown::options)
        .Add("value", &Dropdown::value)
        .Add("captionText", &Dropdown::captionText)
        .Add("listColor", &Dropdown::listColor)
        .Add("itemTextColor", &Dropdown::itemTextColor)
        .Add("selectedItemColor", &Dropdown::selectedItemColor)
        .Add("onValueChanged", &Dropdown::onValueChangedCalls);
}
