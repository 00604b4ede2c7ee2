#pragma once
// A choice among named options: a click opens the list of options under (or,
// near the bottom of the screen, over) the drop-down, drawn above every
// canvas; a tap on an option picks it and closes the list, a tap anywhere
// else only closes it. The caption text shows the chosen option.
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCall.h"

class Dropdown : public Selectable {
    FRONTLINE_COMPONENT(Dropdown, Selectable)
public:
    std::vector<std::string> options;
    int value = 0;
    Ref<Text> captionText;
    Rgba listColor{0.12f, 0.12f, 0.14f, 0.96f};
    Rgba itemTextColor{1, 1, 1, 1};
    Rgba selectedItemColor{0.25f, 0.42f, 0.7f, 1};
    std::vector<UiCall> onValueChangedCalls;  // "onValueChanged" in content

    int Value() const { return value; }
    // Clamped to the options; subscribers run when it changes and `notify` is set.
    void SetValue(int v, bool notify = true);
    Event<int>& onValueChanged() { return *onValueChanged_; }

    bool IsExpanded() const;
    void Show();  // opens the list
    void Hide();

    void OnPointerClick(const PointerEventData& e) override;

    static void DeclareFields(FieldTable<Dropdown>& f);

protected:
    void Start() override;
    void OnDisable() override;

private:
    void RefreshCaption();
    Transient<Event<int>> onValueChanged_;
};
