#pragma once
// Draws a mesh with a material at its object's transform. Primitive meshes are
// unit-sized ("box" is 1 m on each side, "sphere" 1 m across, "capsule" and
// "cylinder" 1 m wide and 2 m tall, "cone" 1 m wide and 1 m tall, "plane"
// 1 m × 1 m facing up, "quad" 1 m × 1 m facing -z), all centred on the origin,
// so an authored prop is sized by its object's scale. Other mesh names refer to
// meshes registered in code (MeshLibrary: the soldier, weapons, vehicles).
//
// The renderer reads these every frame; headless runs keep them as plain data
// (team colours and hidden renderers are still game state). Renderers sharing
// a mesh and material kind are drawn together, instanced.
#include <string>
#include <vector>

#include "platform/core/Component.h"

struct Material {
    Rgba color{1, 1, 1, 1};
    std::string texture;        // image under assets/, a texture made in code, or "rt:<id>"; empty: none
    bool lit = true;            // false: drawn at full colour, no shading
    bool transparent = false;   // blended by its alpha, drawn after opaque meshes
    float smoothness = 0.2f;    // 0..1, width of the specular highlight
    Rgba emission{0, 0, 0, 1};  // added light
    Vec2 textureOffset{0, 0};   // added to texture coordinates (scrolling)
    Vec2 textureScale{1, 1};    // multiplies texture coordinates (tiling)
    bool additive = false;      // transparent only: adds its colour (glows, flashes)
    bool doubleSided = false;   // draws both faces (foliage cards, flags)
    int renderQueue = -1;       // draw order; -1: 2000 opaque, 3000 transparent; higher draws later

    int Queue() const { return renderQueue >= 0 ? renderQueue : (transparent ? 3000 : 2000); }

    static void DeclareFields(FieldTable<Material>& f) {
        f.Add("color", &Material::color)
            .Add("texture", &Material::texture)
            .Add("lit", &Material::lit)
            .Add("transparent", &Material::transparent)
            .Add("smoothness", &Material::smoothness)
            .Add("emission", &Material::emission)
            .Add("textureOffset", &Material::textureOffset)
            .Add("textureScale", &Material::textureScale)
            .Add("additive", &Material::additive)
            .Add("doubleSided", &Material::doubleSided)
            .Add("renderQueue", &Material::renderQueue);
    }
};

class MeshRenderer : public Component {
    FRONTLINE_COMPONENT(MeshRenderer, Component)
public:
    std::string mesh = "box";
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;
    bool shadowsOnly = false;  // not drawn, but casts its shadow (the player's own body in first person)
    // When set, the named shared material (MaterialLibrary) is drawn instead of
    // `material`: every renderer naming it changes together.
    std::string sharedMaterial;

    // The material in effect (the shared one when named).
    const Material& EffectiveMaterial() const;
    // World-space box around the mesh; an empty box at the object for unknown meshes.
    math::Bounds WorldBounds() const;

    // Every enabled renderer, of every scene (the renderer picks the active one's).
    static const std::vector<MeshRenderer*>& AllEnabled();

    static void DeclareFields(FieldTable<MeshRenderer>& f) {
        f.Add("mesh", &MeshRenderer::mesh)
            .Add("material", &MeshRenderer::material)
            .Add("castShadows", &MeshRenderer::castShadows)
            .Add("receiveShadows", &MeshRenderer::receiveShadows)
            .Add("shadowsOnly", &MeshRenderer::shadowsOnly)
            .Add("sharedMaterial", &MeshRenderer::sharedMaterial);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
};
