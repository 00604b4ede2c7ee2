#pragma once
// Catalogue icons drawn from the weapons' own models by the weapon photo tool
// (WeaponPhotoShoot): a side view of each template's "Model", muzzle to the
// right, on a clear background, kept under the picture name the catalogue
// entry gives ("icon_AssaultRifle"), so the loadout screen and the HUD show
// what the soldier really carries. Windowed runs only: headless ones have
// nothing to draw with.
#include <string>
#include <vector>

#include "weapons/WeaponManager.h"

class Scene;

class WeaponIcons {
public:
    static constexpr int WIDTH = 256;  // pixels
    static constexpr int HEIGHT = 128;
    static constexpr float MARGIN = 1.15f;     // the picture's size over the model's
    static constexpr float LONG_RATIO = 1.6f;  // length over width and height drawn from the side

    // Draws the icon of every entry whose picture is not made yet, in `scene`
    // (its lighting), and answers how many it drew.
    static int RenderMissing(Scene& scene, const std::vector<WeaponManager::WeaponEntry>& entries);
    // Forgets which icons were drawn (a new renderer needs them again).
    static void Reset();
};
