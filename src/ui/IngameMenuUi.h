#pragma once
// The pause menu, opened with Escape or the touch HUD's pause button. While
// it is open game time stands still (time scale 0, the game's sounds held
// with the mixer's "pitch" at 0), the mouse looks no more and the cursor is
// free. Its buttons are a list: resume, options, back to the main menu, quit;
// AddItem puts further entries in before the last two.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class Canvas;

class IngameMenuUi : public Component {
    FRONTLINE_COMPONENT(IngameMenuUi, Component)
public:
    static constexpr int SORTING_ORDER = 200;  // over the HUD and the loadout, under the options
    static constexpr int MENU_BUILD_INDEX = 1;

    struct Item {
        std::string name;   // object name of the button
        std::string label;  // what it reads
        std::function<void()> action;
    };
    // Adds an entry to every pause menu made from now on.
    static void AddItem(Item item);

    static inline IngameMenuUi* instance = nullptr;

    Ref<Canvas> canvas;
    Ref<Object> pasteButton;  // the touch HUD's pause button

    static bool IsOpen();
    void Show();
    void Hide();
    void Pause();
    void Resume();
    void Options();
    void Menu();
    void Quit();

    static void DeclareFields(FieldTable<IngameMenuUi>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    static void SetMouseLook(bool on);
    Ref<Object> root_;
};
