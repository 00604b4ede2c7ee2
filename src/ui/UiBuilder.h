#pragma once
// Builds the game's screens in code: panels, labels and the standard widgets
// with the game's look (dark olive panels, pale text, blue accents). Every
// screen lays itself out through anchors on a canvas with a 1280 × 720
// reference resolution, so the same layout holds on any screen size.
//
//     UiBuilder b(scene);
//     Object& root = b.Canvas("OptionsCanvas", 500);
//     Object& box = b.Panel(root, "Window", UiBox::Fill({40, 40}, {-40, -40}));
//     Button& save = b.MakeButton(box, "SaveButton", "保存", UiBox::At({1, 0}, {-20, 20}, {180, 56}));
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"

class Button;
class Dropdown;
class Image;
class InputField;
class RectTransform;
class Slider;
class Text;
class Toggle;
enum class TextAnchor : uint8_t;

// Where a widget sits in its parent (see RectTransform.h for the terms).
struct UiBox {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};

    // A rectangle of `size` whose pivot (= the anchor) sits `position` from the anchor point.
    static UiBox At(Vec2 anchor, Vec2 position, Vec2 size) {
        return {anchor, anchor, anchor, position, size};
    }
    // Stretched over the parent, inset by offsets of its corners (canvas units).
    static UiBox Fill(Vec2 offsetMin = {0, 0}, Vec2 offsetMax = {0, 0});
    // Stretched between two anchor corners, inset by offsets.
    static UiBox Span(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin = {0, 0}, Vec2 offsetMax = {0, 0});
};

class UiBuilder {
public:
    // The game's colours.
    static constexpr Rgba PANEL{0.08f, 0.10f, 0.08f, 0.92f};
    static constexpr Rgba PANEL_LIGHT{0.16f, 0.19f, 0.15f, 0.95f};
    static constexpr Rgba BUTTON{0.22f, 0.30f, 0.22f, 1.0f};
    static constexpr Rgba ACCENT{0.22f, 0.45f, 0.80f, 1.0f};
    static constexpr Rgba DANGER{0.62f, 0.20f, 0.16f, 1.0f};
    static constexpr Rgba TEXT{0.94f, 0.93f, 0.86f, 1.0f};
    static constexpr Rgba TEXT_DIM{0.70f, 0.72f, 0.66f, 1.0f};
    static constexpr Rgba SHADOW{0, 0, 0, 0.7f};

    explicit UiBuilder(Scene& scene) : scene_(scene) {}

    // A root object with a canvas scaled from 1280 × 720.
    Object& MakeCanvas(const std::string& name, int sortingOrder, Object* parent = nullptr);
    // An object with a RectTransform placed by `box`.
    Object& Node(Object& parent, const std::string& name, const UiBox& box);
    // A node with a plain-coloured image.
    Object& Panel(Object& parent, const std::string& name, const UiBox& box, Rgba color = PANEL);
    Image& MakeImage(Object& parent, const std::string& name, const UiBox& box, Rgba color,
                     const std::string& sprite = {});
    Text& Label(Object& parent, const std::string& name, const std::string& text, const UiBox& box,
                float size, TextAnchor alignment, Rgba color = TEXT);
    // A button with a centred label object named "Label".
    Button& MakeButton(Object& parent, const std::string& name, const std::string& label, const UiBox& box,
                       Rgba color = BUTTON, float fontSize = 26);
    // A horizontal slider with a fill and a handle.
    Slider& MakeSlider(Object& parent, const std::string& name, const UiBox& box, float minValue,
                       float maxValue, bool wholeNumbers = false);
    // A box with a check mark.
    Toggle& MakeToggle(Object& parent, const std::string& name, const UiBox& box);
    Dropdown& MakeDropdown(Object& parent, const std::string& name, const UiBox& box,
                           std::vector<std::string> options);
    // A hit-marker cross: four short bars pointing at the centre of `box`.
    Object& Cross(Object& parent, const std::string& name, const UiBox& box, Rgba color);
    // A one-line entry for whole numbers.
    InputField& MakeNumberField(Object& parent, const std::string& name, const UiBox& box, int value);

    Scene& scene() { return scene_; }

private:
    Scene& scene_;
};
