#pragma once
// The command room's screen: which keys move the camera, the name of the
// viewpoint the camera is heading to, and the way back to the main menu (the
// button or Escape).
#include "platform/core/Component.h"

class CommandRoomCamera;
class Text;

class CommandRoomUi : public Component {
    FRONTLINE_COMPONENT(CommandRoomUi, Component)
public:
    static constexpr int MENU_SCENE = 1;  // build index of the main menu

    Ref<CommandRoomCamera> roomCamera;  // found when created

    void Back();  // to the main menu

    static void DeclareFields(FieldTable<CommandRoomUi>& f) { f.Operation("Back", &CommandRoomUi::Back); }

protected:
    void Awake() override;
    void Update() override;

private:
    Ref<Text> viewpointText_;
};
