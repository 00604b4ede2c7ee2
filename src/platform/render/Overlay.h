#pragma once
// The screen-overlay pass: Dear ImGui draw data drawn over the 3D picture.
// Each windowed frame runs, in order:
//
//   Window::BeginOverlayFrame()   ImGui's GL and SDL backends start their frame
//   Overlay::buildFrame()         the ui module: ImGui::NewFrame() … ImGui::Render()
//   Window::RenderScene()         cameras, then the screen tint
//   Window::DrawOverlay()         the draw data of that ImGui::Render()
//
// The window uses the ImGui context current when it opens, creating one if
// none exists; the ui module should likewise use an existing context.
#include <functional>

class Overlay {
public:
    // Unset: the window runs an empty ImGui frame so the backends stay in step.
    static inline std::function<void()> buildFrame;

    // After fonts are added to ImGui's atlas while the window is open: rebuilds
    // the atlas texture. Safe headless.
    static void FontsChanged();
};
