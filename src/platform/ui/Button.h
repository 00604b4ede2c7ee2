#pragma once
// A button: a tap (press and release over it) clicks it, running onClick's
// subscribers and the authored calls. Code can subscribe or poll.
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"

class Button : public Selectable {
    FRONTLINE_COMPONENT(Button, Selectable)
public:
    std::vector<UiCall> onClickCalls;  // "onClick" in content

    Event<>& onClick() { return *onClick_; }
    // Clicked during this frame's input (Ui::ProcessInput).
    bool WasClicked() const;
    // Clicks it as a tap would, if interactable.
    void Click();

    void OnPointerClick(const PointerEventData& e) override;

    static void DeclareFields(FieldTable<Button>& f);

private:
    Transient<Event<>> onClick_;
    Transient<uint64_t> clickSerial_;
};
