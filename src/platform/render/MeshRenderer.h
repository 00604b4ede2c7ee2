#pragma once
// Draws a mesh with a material at its object's transform. Primitive meshes are
// unit-sized ("box" is 1 m on each side, "sphere" 1 m across, "capsule" and
// "cylinder" 1 m wide and 2 m tall, "plane" 1 m × 1 m facing up), so an
// authored prop is sized by its object's scale. Other mesh names refer to
// meshes registered in code (the soldier, weapons, vehicles).
//
// The renderer reads these every frame; headless runs keep them as plain data
// (team colours and hidden renderers are still game state).
#include <string>

#include "platform/core/Component.h"

struct Material {
    Rgba color{1, 1, 1, 1};
    std::string texture;        // image under assets/ or a texture made in code; empty: none
    bool lit = true;            // false: drawn at full colour, no shading
    bool transparent = false;   // blended by its alpha, drawn after opaque meshes
    float smoothness = 0.2f;    // 0..1, width of the specular highlight
    Rgba emission{0, 0, 0, 1};  // added light

    static void DeclareFields(FieldTable<Material>& f) {
        f.Add("color", &Material::color)
            .Add("texture", &Material::texture)
            .Add("lit", &Material::lit)
            .Add("transparent", &Material::transparent)
            .Add("smoothness", &Material::smoothness)
            .Add("emission", &Material::emission);
    }
};

class MeshRenderer : public Component {
    FRONTLINE_COMPONENT(MeshRenderer, Component)
public:
    std::string mesh = "box";
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;

    static void DeclareFields(FieldTable<MeshRenderer>& f) {
        f.Add("mesh", &MeshRenderer::mesh)
            .Add("material", &MeshRenderer::material)
            .Add("castShadows", &MeshRenderer::castShadows)
            .Add("receiveShadows", &MeshRenderer::receiveShadows);
    }
};
