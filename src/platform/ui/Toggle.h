#pragma once
// An on/off switch: a click flips isOn; the check mark graphic shows while on.
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"

class Toggle : public Selectable {
    FRONTLINE_COMPONENT(Toggle, Selectable)
public:
    bool isOn = false;
    Ref<Graphic> graphic;                     // the check mark
    std::vector<UiCall> onValueChangedCalls;  // "onValueChanged" in content

    bool IsOn() const { return isOn; }
    // Sets the state; subscribers and calls run only when it changes and `notify` is set.
    void SetIsOn(bool on, bool notify = true);
    Event<bool>& onValueChanged() { return *onValueChanged_; }

    void OnPointerClick(const PointerEventData& e) override;

    static void DeclareFields(FieldTable<Toggle>& f);

protected:
    void Start() override;

private:
    void ShowGraphic();
    Transient<Event<bool>> onValueChanged_;
};
