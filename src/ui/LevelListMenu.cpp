/*
 * Builds the level buttons at start from the engine's build list, each with an image, a click
 * handler and a child label stretched over it. Sizes and colours are read during the build, so
 * changing those fields afterwards leaves the existing buttons as they are.
 */
#include "ui/LevelListMenu.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void LevelListMenu::Start() {
    Engine& engine = Engine::Current();
    const auto& list = engine.scenes.BuildList();
    Scene* scene = GetScene();
    buttons_.clear();
    for (size_t i = FIRST_LEVEL_INDEX; i < list.size(); ++i) {
        float row = static_cast<float>(i - FIRST_LEVEL_INDEX);
        Object& o = scene->CreateObject("Level_" + list[i].name, &object());
        auto* rt = o.AddComponent<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        // Both top corners are anchors, so the width follows the parent. Rows count from zero at
        // the first level: build entry 4 is row 2 and sits at -2 * (64 + 14) = -156 with the
        // default sizes.
        rt->anchoredPosition = {0, -row * (buttonHeight + spacing)};
        rt->sizeDelta = {0, buttonHeight};
        o.AddComponent<Image>()->color = buttonColor;
        auto* button = o.AddComponent<Button>();
        // Captured by value, since the handler runs after this loop has ended and needs its own
        // row's index.
        int index = static_cast<int>(i);
        button->onClick().Subscribe([index] { Engine::Current().scenes.LoadScene(index); });
        buttons_.emplace_back(button);

        Object& label = scene->CreateObject("Label", &o);
        label.AddComponent<RectTransform>()->Stretch();
        auto* text = label.AddComponent<Text>();
        text->text = list[i].name;
        text->fontSize = fontSize;
        text->color = textColor;
        text->alignment = TextAnchor::MiddleCenter;
        text->shadowColor = {0, 0, 0, 0.6f};
    }
}

void LevelListMenu::DeclareFields(FieldTable<LevelListMenu>& f) {
    f.Add("buttonHeight", &LevelListMenu::buttonHeight)
        .Add("spacing", &LevelListMenu::spacing)
        .Add("fontSize", &LevelListMenu::fontSize)
        .Add("buttonColor", &LevelListMenu::buttonColor)
        .Add("textColor", &LevelListMenu::textColor);
}
