/*
 * Shows its object only while the nearest dropdown above it has the matching item chosen. Awake
 * finds the dropdown, subscribes and applies the current value; without a dropdown the object is
 * left as it is.
 */
#include "ui/DropdownExplanation.h"

#include "platform/ui/Dropdown.h"

void DropdownExplanation::Awake() {
    for (Transform* t = transform().Parent(); t; t = t->Parent())
        if (Dropdown* d = t->object().GetComponent<Dropdown>()) {
            dropdown = Ref<Dropdown>(d);
            break;
        }
    Dropdown* d = dropdown.Get();
    if (!d) return;
    subscription_ = d->onValueChanged().Subscribe([this](int) { Apply(); });
    Apply();
}

void DropdownExplanation::OnDestroy() {
    if (Dropdown* d = dropdown.Get(); d && subscription_ >= 0) d->onValueChanged().Unsubscribe(subscription_);
}

// Can deactivate its own object. The subscription is kept until OnDestroy, so a later choice can
// bring it back.
void DropdownExplanation::Apply() {
    if (const Dropdown* d = dropdown.Get()) object().SetActive(d->Value() == item);
}

// Applies the current value to the explanations below a dropdown without waiting for a change
// event.
void DropdownExplanation::Refresh(Dropdown& dropdown) {
    std::vector<DropdownExplanation*> explanations;
    dropdown.object().GetComponentsInChildren(explanations, true);
    for (DropdownExplanation* e : explanations) e->Apply();
}
