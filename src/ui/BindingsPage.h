#pragma once
// The options screen's "按键" page: every rebindable action with its keyboard-
// or-mouse button and its gamepad button, the stick dead zone and the look
// stick's sensitivity. Clicking a button waits for the next key, mouse button,
// pad button or trigger (Escape cancels) and binds it; actions that share an
// input are marked and listed. A change is stored and in force at once.
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/BindingTable.h"

class OptionsUi;
class Slider;
class Text;
class Image;

class BindingsPage : public Component {
    FRONTLINE_COMPONENT(BindingsPage, Component)
public:
    // Adds the page to the options screen (once; before the screen is built).
    static void Register();
    // The action's name as the page shows it ("开火" for "Fire").
    static const char* ShownName(const char* action);

    void Build(OptionsUi& screen);
    // Starts waiting for the input of one slot, as a click on its button does.
    void Listen(size_t action, bool gamepad);
    bool Listening() const { return listening_; }
    const BindingTable& Table() const { return table_; }

protected:
    void Update() override;

private:
    struct Slot {
        Ref<Text> label;
        Ref<Image> back;
    };
    void Take(BoundInput input);  // binds what the player pressed to the slot listened to
    void Commit();                // stores and installs the table
    void Refresh();               // the buttons' texts and colours, the conflict line

    BindingTable table_;
    std::vector<Slot> keySlots_, padSlots_;
    Ref<Text> conflicts_;
    Ref<Slider> deadZone_, lookSensitivity_;
    bool listening_ = false;
    size_t action_ = 0;
    bool gamepad_ = false;
    int64_t listenFrame_ = -1;  // the click's frame, whose own mouse press is not the answer
    std::vector<bool> padWasDown_;
};
