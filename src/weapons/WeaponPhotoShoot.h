#pragma once
// A scene tool that photographs one weapon for the catalogue: the first weapon
// in the scene (or `fallbackTarget`) is put at the origin in a flat material
// and drawn once from its side into a large picture, which a second camera
// frames (through `pass2Quad`) into the icon written to "weapon_render.png".
// Windowed runs only; without a target it logs "No weapon target". The
// catalogue icons made at level start are its photographs too (WeaponIcons).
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
    Vec3 stage{0, 0, 0};         // where the weapon is put (the origin, for the tool)
    int firstPassSize = FIRST_PASS_SIZE;
    // Fits the weapon's box, seen along `viewDirection`, into the picture with this
    // margin (the level-start icons: short gear too) instead of the tool's side
    // view and rule on the length; 0: the tool's way.
    float fitMargin = 0;
    Vec3 viewDirection{1, 0, 0};

    // Poses the target and draws both passes, then writes the file; false (logged)
    // when there is nothing to draw or the file cannot be written.
    bool Shoot();
    // Poses `target` and draws it into `picture`: through the second pass when there
    // is one, else the first pass alone at the picture's shape. False when nothing of
    // it would be drawn.
    bool Photograph(Object& target, const RenderTexture& picture);

    static void DeclareFields(FieldTable<WeaponPhotoShoot>& f);

protected:
    void Start() override;
};
