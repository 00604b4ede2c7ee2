#include "platform/render/RenderTypes.h"

#include "platform/render/MeshRenderer.h"

void RegisterRenderTypes() {
    TypeRegistry::Register<MeshRenderer>();
}
