#pragma once
// A view of the scene: where from (its object's world pose), how wide, and
// where the picture goes (the screen, or a RenderTexture). Enabled cameras draw
// every frame in order of `depth`, lowest first. Projection, screen points and
// rays work headless (against Screen's size) because game logic uses them.
// Screen points are in the units of Screen and Input (window points), whatever
// the pixel density of the picture.
//
// Screen and viewport points have their origin at the bottom-left of the
// camera's target; viewport x, y run 0..1 over the camera's `rect`, screen x, y
// in pixels. Their z is the distance in metres in front of the camera (negative
// behind it).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/render/Frustum.h"
#include "platform/render/RenderTexture.h"

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
template <>
struct EnumNames<CameraClearFlags> {
    static constexpr std::array names{"Skybox", "SolidColor", "Depth", "Nothing"};
};

class Camera : public Component {
    FRONTLINE_COMPONENT(Camera, Component)
public:
    static constexpr int EVERYTHING = -1;  // culling mask: all layers
    static constexpr int NOTHING = 0;      // culling mask: draws no objects (clears only)

    float fieldOfView = 60.0f;     // degrees, vertical
    float nearClipPlane = 0.3f;    // m
    float farClipPlane = 1000.0f;  // m
    bool orthographic = false;
    float orthographicSize = 5.0f;  // m, half the view's height when orthographic
    Vec4 rect{0, 0, 1, 1};          // viewport x, y, width, height as fractions of the target
    float depth = 0;                // drawing order among cameras
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Rgba backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // the solid clear colour
    int cullingMask = EVERYTHING;                     // bit n set: objects on layer n are drawn
    RenderTexture targetTexture;                      // none: the screen
    bool mainCamera = false;                          // marks the camera Camera::main() answers first
    float aspect = 0;                                 // width / height; 0: from the pixel rect
    float filmGrain = 0;                              // 0..1 grain over this camera's picture (night vision)
    // Draws with the shadow map of the camera drawn just before it instead of its
    // own: for a camera at that camera's eye drawing over its picture (the held weapon).
    bool reuseShadowMap = false;

    // The camera game code treats as the player's eyes: the first enabled camera
    // marked `mainCamera`, else the enabled screen camera with the highest depth;
    // null when no camera is enabled.
    static Camera* main();
    // Every enabled camera of the active scene, by depth (creation order for ties).
    static std::vector<Camera*> AllCameras();

    // Size in pixels of what this camera draws into (its texture, or the screen).
    Vec2 TargetSize() const;
    // The viewport in target pixels: x, y (bottom-left), width, height.
    Vec4 PixelRect() const;
    float Aspect() const;

    Mat4 ViewMatrix() const;        // world → camera (x right, y up, z forward)
    Mat4 ProjectionMatrix() const;  // camera → clip space (GL's -1..1 depth)
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }
    Frustum ViewFrustum() const;

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // From the camera through a point of the viewport (z ignored); perspective rays
    // start on the near plane at the camera's position, orthographic ones on the near plane.
    Ray ViewportPointToRay(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec3& screen) const;

    // Visibility queries: inside the view frustum (and within farClipPlane).
    bool IsVisible(const math::Bounds& worldBounds) const;
    bool IsVisible(const Vec3& worldPoint) const;
    // Whether objects on `layer` are drawn by this camera.
    bool SeesLayer(int layer) const { return (cullingMask >> (layer & 31)) & 1; }

    // Draws this camera once now into its target (even when disabled). Does
    // nothing headless.
    void Render();

    static void DeclareFields(FieldTable<Camera>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
