#pragma once
// Internal to the engine layer: what the renderer needs from the widget
// system to draw it. Includes ImGui; game code never includes this.
//
// The renderer, once its GL context exists:
//     UiRender::EnsureContext();                   // ImGui context + font atlas (this module owns both)
//     UiRender::SetTextureResolver(fn);            // sprite name → GL texture id as ImTextureID
//     ImGui_ImplOpenGL3_Init("#version 330 core");
// every frame, after engine.Step():
//     ImGui_ImplOpenGL3_NewFrame();                // uploads the font atlas the first time
//     Ui::BuildFrame();
//     ... draw the 3D scene ...
//     ImGui_ImplOpenGL3_RenderDrawData(UiRender::DrawData());
// at exit: ImGui_ImplOpenGL3_Shutdown(); Ui::Shutdown();
//
// Texture coordinates follow ImGui: (0, 0) is the top-left of an image as
// stored top row first. Sprites drawn with uvRect sizes above 1 need their
// texture's wrap mode set to repeat.
#include <imgui.h>

#include <functional>
#include <string_view>

namespace UiRender {
// Creates the ImGui context and builds the font atlas if not done yet.
ImGuiContext* EnsureContext();
// The draw data of the last Ui::BuildFrame(); null before the first.
ImDrawData* DrawData();
// Null (or an unknown name answered with null) draws the image untextured.
void SetTextureResolver(std::function<ImTextureID(std::string_view sprite)> resolver);
// The baked font closest to `pixels` in height.
ImFont* FontFor(float pixels);
}  // namespace UiRender
