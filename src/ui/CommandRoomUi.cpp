/*
 * Builds the room's key bar, back button and viewpoint title in code, then keeps the title in step
 * with the camera. It only reads the camera's target and never moves it; the keys named in the bar
 * are handled by the camera itself. The button and Escape both end in Back, which loads the menu
 * scene.
 */
#include "ui/CommandRoomUi.h"

#include "environment/CameraPosition.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/CommandRoomCamera.h"
#include "ui/UiBuilder.h"

void CommandRoomUi::Awake() {
    roomCamera = Ref<CommandRoomCamera>(GetScene()->FindObjectOfType<CommandRoomCamera>());
    UiBuilder b(*GetScene());
    Object& canvas = b.MakeCanvas("CommandRoomCanvas", 10, &object());
    Object& bar = b.Panel(canvas, "Bar", UiBox::Span({0, 0}, {1, 0}, {0, 0}, {0, 64}));
    b.Label(bar, "Keys", "W 作战地图    S 指挥室    D 后勤桌    鼠标 环顾", UiBox::Fill({24, 0}, {-220, 0}),
            24, TextAnchor::MiddleLeft, UiBuilder::TEXT_DIM);
    Button& back = b.MakeButton(bar, "BackButton", "返回", UiBox::At({1, 0.5f}, {-110, 0}, {180, 48}));
    back.onClick().Subscribe([this] { Back(); });
    viewpointText_ =
        Ref<Text>(&b.Label(canvas, "Viewpoint", "", UiBox::Span({0, 1}, {1, 1}, {24, -72}, {-24, -12}), 36,
                           TextAnchor::MiddleLeft));
}

void CommandRoomUi::Update() {
    // Comes before the checks below, so Escape still leaves the room when no camera was found.
    if (Input::GetKeyDown(Key::Escape)) Back();
    Text* text = viewpointText_.Get();
    const CommandRoomCamera* cam = roomCamera.Get();
    if (!text || !cam) return;
    const CameraPosition* at = cam->cameraPosition.Get();
    // Compares with the target, which changes as soon as a glide starts, so the title is ahead of
    // the picture. A viewpoint matching neither table is named as the room.
    text->text = at == cam->commandMapCameraPosition.Get()     ? "作战地图"
                 : at == cam->economyTableCameraPosition.Get() ? "后勤"
                                                               : "指挥室";
}

void CommandRoomUi::Back() {
    Engine::Current().scenes.LoadScene(MENU_SCENE);
}
