#pragma once
// A text (or any object) that explains one choice of a drop-down: it is shown
// exactly while the drop-down among its parents has the value `item`. It
// follows the drop-down's value changes; a screen that sets the value without
// notifying (loading stored settings) calls Refresh on the drop-down after.
#include "platform/core/Component.h"

class Dropdown;

class DropdownExplanation : public Component {
    FRONTLINE_COMPONENT(DropdownExplanation, Component)
public:
    Ref<Dropdown> dropdown;  // the drop-down among its parents, found when created
    int item = 0;            // the drop-down value this explanation belongs to

    // Shows this object exactly when the drop-down's value is `item`.
    void Apply();
    // Applies every explanation under `dropdown`, hidden ones too.
    static void Refresh(Dropdown& dropdown);

    static void DeclareFields(FieldTable<DropdownExplanation>& f) {
        f.Add("item", &DropdownExplanation::item);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int subscription_ = -1;
};
