#pragma once
// The overhead camera that draws the level once, top down, into a 1024 × 1024
// picture for the minimap (fog off for that one picture), then stays disabled:
// it still projects world positions onto the map. With no authored placement
// it frames the level's bounds (or the terrain's square) from above.
#include "platform/core/Component.h"
#include "platform/render/RenderTexture.h"

class Camera;

class MinimapCamera : public Component {
    FRONTLINE_COMPONENT(MinimapCamera, Component)
public:
    static constexpr int RESOLUTION = 1024;     // pixels per side
    static constexpr float DEFAULT_SIZE = 200;  // m across, with no level bounds to frame
    static constexpr float HEIGHT = 600;        // m above the level's centre

    static inline MinimapCamera* instance = nullptr;

    Ref<Camera> camera;
    RenderTexture minimapRenderTexture;

    RenderTexture Minimap() const { return minimapRenderTexture; }
    // Viewport x, y (0..1 over the map) of a world position.
    Vec2 Project(const Vec3& world) const;

    static void DeclareFields(FieldTable<MinimapCamera>&) {}

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine RenderOnce();
};
