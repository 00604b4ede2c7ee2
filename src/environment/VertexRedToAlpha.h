#pragma once
// Copies each vertex colour's red channel into its alpha, on this renderer's
// own copy of the mesh (the shared mesh is left alone).
#include "platform/core/Component.h"

class VertexRedToAlpha : public Component {
    FRONTLINE_COMPONENT(VertexRedToAlpha, Component)
protected:
    void Awake() override;
};
