#pragma once
// A widget the player presses: tints its target graphic by state and tracks
// whether a pointer holds it down. Button, Toggle, Slider, Dropdown and
// InputField build on it.
#include "platform/core/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Transient.h"

struct ColorBlock {
    Rgba normalColor{1, 1, 1, 1};
    Rgba highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Rgba pressedColor{0.78f, 0.78f, 0.78f, 1};
    Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    static void DeclareFields(FieldTable<ColorBlock>& f) {
        f.Add("normalColor", &ColorBlock::normalColor)
            .Add("highlightedColor", &ColorBlock::highlightedColor)
            .Add("pressedColor", &ColorBlock::pressedColor)
            .Add("disabledColor", &ColorBlock::disabledColor);
    }
};

enum class SelectionState : uint8_t { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component, public PointerHandler {
    FRONTLINE_COMPONENT(Selectable, Component)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted by state; the graphic on this object when unset
    ColorBlock colors;

    bool IsInteractable() const { return interactable; }
    // A pointer went down on it and has not been released.
    bool IsPressed() const { return runtime_->pressCount > 0; }
    bool IsHovered() const { return runtime_->hovered; }
    SelectionState State() const;

    uint32_t PointerEvents() const override {
        return POINTER_DOWN | POINTER_UP | POINTER_CLICK | POINTER_HOVER;
    }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

    static void DeclareFields(FieldTable<Selectable>& f);

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;  // applies the state's tint

private:
    struct Runtime {
        int pressCount = 0;
        bool hovered = false;
    };
    Transient<Runtime> runtime_;
};
