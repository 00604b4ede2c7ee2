#pragma once
// A scene tool that photographs one weapon for the catalogue: the first weapon
// in the scene (or `fallbackTarget`) is put at the origin in a flat material
// and drawn once from its side into a large picture, which a second camera
// frames (through `pass2Quad`) into the icon written to "weapon_render.png".
// Windowed runs only; without a target it logs "No weapon target".
#include <string>

#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"

class Camera;

class WeaponPhotoShoot : public Component {
    FRONTLINE_COMPONENT(WeaponPhotoShoot, Component)
public:
    static constexpr int FIRST_PASS_SIZE = 2048;  // pixels a side

    bool large = false;  // the large icon's shape (1760 × 608) rather than the small (840 × 608)
    float sizeMultiplier = 1.0f;
    Ref<Camera> camera;  // its own
    Ref<Camera> pass2Camera;
    RenderTexture renderTexture;
    Material material;  // the flat look every part of the weapon takes
    Ref<MeshRenderer> pass2Quad;
    Ref<Object> fallbackTarget;
    std::string outputPath = "weapon_render.png";
    float orthographicSize = 0;  // of the first pass, as set

    // Poses the target and draws both passes; false (logged) when there is nothing to draw.
    bool Shoot();

    static void DeclareFields(FieldTable<WeaponPhotoShoot>& f);

protected:
    void Start() override;
};
