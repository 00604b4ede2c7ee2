/*
 * Passes a font change on to the renderer's hook, if set.
 */
#include "platform/render/Overlay.h"

#include "platform/render/RenderBackend.h"

void Overlay::FontsChanged() {
    if (RenderBackend::fontsChanged) RenderBackend::fontsChanged();
}
