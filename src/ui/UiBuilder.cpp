/*
 * Builds UI objects in the scene and hands back a reference to the object or its main component
 * for the caller to adjust. Below the canvas, every object is made by Node, which turns a UiBox
 * into a RectTransform; Panel adds an image to that, and the larger widgets stack panels and
 * labels and then point their component's fields at those children. The builder keeps nothing but
 * the scene reference, so the one order that matters is that a parent exists before its children.
 * No callbacks are attached here.
 */
#include "ui/UiBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

UiBox UiBox::Fill(Vec2 offsetMin, Vec2 offsetMax) {
    return Span({0, 0}, {1, 1}, offsetMin, offsetMax);
}

UiBox UiBox::Span(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
    // With the pivot in the middle, the offsets give the size and the centre's shift.
    UiBox b;
    b.anchorMin = anchorMin;
    b.anchorMax = anchorMax;
    b.pivot = {0.5f, 0.5f};
    // For a stretched box this is the difference from the anchored span, not a width, so insets
    // make it negative. Offsets {12, 0} and {-30, 0} give size.x = -42 and position.x = -9: 42
    // units narrower than the parent, with the centre moved 9 to the left.
    b.size = offsetMax - offsetMin;
    b.position = (offsetMin + offsetMax) * 0.5f;
    return b;
}

Object& UiBuilder::MakeCanvas(const std::string& name, int sortingOrder, Object* parent) {
    Object& o = scene_.CreateObject(name, parent);
    auto* c = o.AddComponent<Canvas>();
    c->referenceResolution = {1280, 720};
    // Every layout is made for 1280 x 720 units: wider screens get more width,
    // narrower ones (4:3) more height, and nothing is cut off.
    c->screenMatchMode = ScreenMatchMode::Expand;
    c->sortingOrder = sortingOrder;
    return o;
}

Object& UiBuilder::Node(Object& parent, const std::string& name, const UiBox& box) {
    Object& o = scene_.CreateObject(name, &parent);
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = box.anchorMin;
    rt->anchorMax = box.anchorMax;
    rt->pivot = box.pivot;
    rt->anchoredPosition = box.position;
    rt->sizeDelta = box.size;
    return o;
}

Object& UiBuilder::Panel(Object& parent, const std::string& name, const UiBox& box, Rgba color) {
    Object& o = Node(parent, name, box);
    o.AddComponent<Image>()->color = color;
    return o;
}

Image& UiBuilder::MakeImage(Object& parent, const std::string& name, const UiBox& box, Rgba color,
                            const std::string& sprite) {
    Object& o = Node(parent, name, box);
    auto* image = o.AddComponent<Image>();
    image->color = color;
    image->sprite = sprite;
    // A picture made here lets presses through to whatever lies under it; Panel leaves this flag
    // at the Image's default.
    image->raycastTarget = false;
    return *image;
}

Text& UiBuilder::Label(Object& parent, const std::string& name, const std::string& text, const UiBox& box,
                       float size, TextAnchor alignment, Rgba color) {
    Object& o = Node(parent, name, box);
    auto* t = o.AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = alignment;
    t->color = color;
    t->shadowColor = SHADOW;
    return *t;
}

Button& UiBuilder::MakeButton(Object& parent, const std::string& name, const std::string& label,
                              const UiBox& box, Rgba color, float fontSize) {
    Object& o = Panel(parent, name, box, color);
    auto* button = o.AddComponent<Button>();
    button->colors.highlightedColor = {1.25f, 1.25f, 1.25f, 1};
    button->colors.pressedColor = {0.7f, 0.7f, 0.7f, 1};
    // With an empty label no "Label" child is made, so code that looks for one must allow for its
    // absence.
    if (!label.empty())
        Label(o, "Label", label, UiBox::Fill({6, 0}, {-6, 0}), fontSize, TextAnchor::MiddleCenter);
    return *button;
}

Slider& UiBuilder::MakeSlider(Object& parent, const std::string& name, const UiBox& box, float minValue,
                              float maxValue, bool wholeNumbers) {
    Object& o = Node(parent, name, box);
    // The whole row takes presses; the track is a thin bar through its middle.
    o.AddComponent<Image>()->color = {0, 0, 0, 0};
    Object& track = Panel(o, "Track", UiBox::Span({0, 0.5f}, {1, 0.5f}, {0, -5}, {0, 5}), {0, 0, 0, 0.55f});
    Object& fill = Panel(track, "Fill", UiBox::Span({0, 0}, {0, 1}), ACCENT);
    fill.GetComponent<Image>()->raycastTarget = false;
    // The area is inset by 10 units a side, half of the handle's 20, so the handle stays inside
    // the row at both ends of its travel.
    Object& area = Node(o, "HandleArea", UiBox::Fill({10, 0}, {-10, 0}));
    Object& handle = Panel(area, "Handle", UiBox::Span({0, 0}, {0, 1}, {-10, 4}, {10, -4}), TEXT);
    // Fill and handle ignore presses, which leaves them to the slider's own object.
    handle.GetComponent<Image>()->raycastTarget = false;
    auto* slider = o.AddComponent<Slider>();
    slider->minValue = minValue;
    slider->maxValue = maxValue;
    slider->wholeNumbers = wholeNumbers;
    // The slider starts at the bottom of its range; a caller with a stored setting assigns it to
    // the returned slider.
    slider->value = minValue;
    slider->fillRect = fill.GetComponent<RectTransform>();
    slider->handleRect = handle.GetComponent<RectTransform>();
    // The handle is the target graphic because the row's own image is fully transparent and would
    // show no change of colour.
    slider->targetGraphic = handle.GetComponent<Image>();
    return *slider;
}

Toggle& UiBuilder::MakeToggle(Object& parent, const std::string& name, const UiBox& box) {
    Object& o = Panel(parent, name, box, {0, 0, 0, 0.55f});
    Object& check = Panel(o, "Checkmark", UiBox::Fill({6, 6}, {-6, -6}), ACCENT);
    check.GetComponent<Image>()->raycastTarget = false;
    auto* toggle = o.AddComponent<Toggle>();
    toggle->graphic = check.GetComponent<Image>();
    return *toggle;
}

Dropdown& UiBuilder::MakeDropdown(Object& parent, const std::string& name, const UiBox& box,
                                  std::vector<std::string> options) {
    Object& o = Panel(parent, name, box, BUTTON);
    // The caption stops 30 units short of the right edge, the strip that the arrow takes up.
    Text& caption = Label(o, "Caption", "", UiBox::Fill({12, 0}, {-30, 0}), 22, TextAnchor::MiddleLeft);
    Label(o, "Arrow", "▼", UiBox::Span({1, 0}, {1, 1}, {-30, 0}, {-6, 0}), 16, TextAnchor::MiddleCenter,
          TEXT_DIM);
    auto* dropdown = o.AddComponent<Dropdown>();
    dropdown->options = std::move(options);
    dropdown->captionText = &caption;
    return *dropdown;
}

InputField& UiBuilder::MakeNumberField(Object& parent, const std::string& name, const UiBox& box, int value) {
    Object& o = Panel(parent, name, box, {0, 0, 0, 0.55f});
    Text& text = Label(o, "Text", "", UiBox::Fill({12, 0}, {-12, 0}), 24, TextAnchor::MiddleLeft);
    auto* field = o.AddComponent<InputField>();
    field->contentType = InputContentType::IntegerNumber;
    field->characterLimit = 6;
    field->textComponent = &text;
    field->text = std::to_string(value);
    return *field;
}

// Lengths come from box.size.x alone, so the box should be square and of fixed size, as from
// UiBox::At; a stretched box has an inset there instead of a width.
Object& UiBuilder::Cross(Object& parent, const std::string& name, const UiBox& box, Rgba color) {
    Object& o = Node(parent, name, box);
    // For a box 40 wide, arm is 12.8 and thick 3.2. At 20 wide, 8% would be 1.6, so the minimum of
    // 2 keeps the bars visible.
    const float arm = box.size.x * 0.32f, thick = std::max(2.0f, box.size.x * 0.08f);
    for (int i = 0; i < 4; ++i) {
        const float angle = 45.0f + 90.0f * static_cast<float>(i);
        const Vec2 dir(std::cos(angle * math::DEG2RAD), std::sin(angle * math::DEG2RAD));
        // Each bar's centre sits half an arm inside the box's half width, so its outer end touches
        // that radius. At 40 wide the centre is 13.6 out and the bar runs from 7.2 to 20, leaving
        // the middle open.
        Image& bar = MakeImage(
            o, "Bar", UiBox::At({0.5f, 0.5f}, dir * (box.size.x * 0.5f - arm * 0.5f), {arm, thick}), color);
        // The same angle turns the bar's long side onto its own diagonal.
        bar.transform().SetLocalRotation(math::Euler(0, 0, angle));
    }
    return o;
}
