/*
 * Derives view and projection matrices from the object's pose and the lens fields, and builds the
 * point conversions, rays and visibility tests on them. Size flows from the target to the pixel
 * rect, then to the aspect and the projection. Matrices are computed anew on each call, so a
 * changed field counts at once, and callers with many queries do better to keep one Frustum.
 * Screen conversions go through viewport ones. Enabled cameras register in EnabledList, where the
 * camera lookups find them.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/input/Screen.h"
#include "platform/render/EnabledList.h"
#include "platform/render/RenderBackend.h"

void Camera::DeclareFields(FieldTable<Camera>& f) {
    f.Add("fieldOfView", &Camera::fieldOfView)
        .Add("nearClipPlane", &Camera::nearClipPlane)
        .Add("farClipPlane", &Camera::farClipPlane)
        .Add("orthographic", &Camera::orthographic)
        .Add("orthographicSize", &Camera::orthographicSize)
        .Add("rect", &Camera::rect)
        .Add("depth", &Camera::depth)
        .Add("clearFlags", &Camera::clearFlags)
        .Add("backgroundColor", &Camera::backgroundColor)
        .Add("cullingMask", &Camera::cullingMask)
        .Add("mainCamera", &Camera::mainCamera)
        .Add("aspect", &Camera::aspect)
        .Add("filmGrain", &Camera::filmGrain)
        .Add("reuseShadowMap", &Camera::reuseShadowMap);
}

void Camera::OnEnable() {
    EnabledList<Camera>::Add(this);
}
// The list holds raw pointers, so a camera must leave it before it is destroyed.
void Camera::OnDisable() {
    EnabledList<Camera>::Remove(this);
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out = EnabledList<Camera>::InScene();
    // A stable sort keeps cameras of equal depth in the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    Camera* best = nullptr;
    Scene* active = Scene::Active();
    for (Camera* c : EnabledList<Camera>::List()) {
        if (c->GetScene() != active) continue;
        // A marked camera wins at once, even if it draws into a texture.
        if (c->mainCamera) return c;
        // With >=, the later enabled camera wins a tie in depth, which is also the last in
        // AllCameras().
        if (!c->targetTexture && (!best || c->depth >= best->depth)) best = c;
    }
    return best;
}

Vec2 Camera::TargetSize() const {
    if (targetTexture)
        return {static_cast<float>(targetTexture.Width()), static_cast<float>(targetTexture.Height())};
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

Vec4 Camera::PixelRect() const {
    Vec2 size = TargetSize();
    // The rect is clipped to the target, as a viewport cannot leave it.
    float x0 = math::Clamp01(rect.x), y0 = math::Clamp01(rect.y);
    // Both ends are clamped before subtracting: x -0.25 with width 0.75 runs from 0 to 0.5, so 400
    // of 800 pixels. A rect wholly outside gets size 0.
    float x1 = math::Clamp01(rect.x + rect.z), y1 = math::Clamp01(rect.y + rect.w);
    return {x0 * size.x, y0 * size.y, std::max(x1 - x0, 0.0f) * size.x, std::max(y1 - y0, 0.0f) * size.y};
}

float Camera::Aspect() const {
    if (aspect > 0) return aspect;
    Vec4 r = PixelRect();
    // An empty rect answers 1 instead of dividing by zero.
    return r.w > 0 ? r.z / r.w : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    // Inverse of the camera's pose without scale.
    Quat q = transform().Rotation();
    Vec3 p = transform().Position();
    Mat4 inv = glm::mat4_cast(glm::inverse(q));
    // Multiplies as inverse rotation × translation, so a point is first moved relative to the eye
    // and then turned.
    return glm::translate(inv, -p);
}

Mat4 Camera::ProjectionMatrix() const {
    // Near stays above 0 and far beyond near, as the projection divides by their difference.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    const float a = Aspect();
    if (orthographic) {
        // Half sizes: orthographicSize 5 at aspect 2 shows 20 m by 10 m.
        float h = orthographicSize, w = h * a;
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    float fov = math::Clamp(fieldOfView, 1e-3f, 179.0f) * math::DEG2RAD;
    return glm::perspectiveLH_NO(fov, a, n, f);
}

Frustum Camera::ViewFrustum() const {
    return Frustum::FromMatrix(ViewProjectionMatrix());
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec4 clip = ViewProjectionMatrix() * Vec4(world, 1.0f);
    // Depth comes from view space to be in metres, as clip z is not linear in perspective. Behind
    // a perspective camera x and y come out mirrored, so check that z is positive before using
    // them.
    Vec3 local = Vec3(ViewMatrix() * Vec4(world, 1.0f));
    // Perspective w is the view depth; a point on the camera plane has no image.
    float w = std::fabs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, local.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec3 v = WorldToViewportPoint(world);
    Vec4 r = PixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    // A point at view depth z: scale the near-plane offset by z / near for perspective.
    Mat4 invProj = glm::inverse(ProjectionMatrix());
    // Clip depth -1 is the near plane in this projection.
    Vec4 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f, -1.0f, 1.0f);
    Vec4 nearPoint = invProj * ndc;
    nearPoint /= nearPoint.w;
    Vec3 local;
    if (orthographic) {
        local = Vec3(nearPoint.x, nearPoint.y, viewport.z);
    } else {
        // By similar triangles, near 0.3 and depth 3 scale the offset by 10.
        float s = viewport.z / nearPoint.z;
        local = Vec3(nearPoint) * s;
    }
    return transform().Position() + transform().Rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    Vec4 r = PixelRect();
    // The lower bound avoids dividing by zero for an empty rect.
    Vec3 v((screen.x - r.x) / std::max(r.z, 1e-6f), (screen.y - r.y) / std::max(r.w, 1e-6f), screen.z);
    return ViewportToWorldPoint(v);
}

Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
    // Must match the clamp in ProjectionMatrix, or the point would miss the near plane.
    const float n = std::max(nearClipPlane, 1e-4f);
    Vec3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, n});
    Ray ray;
    if (orthographic) {
        ray.origin = onNear;
        ray.direction = transform().Forward();
    } else {
        ray.origin = transform().Position();
        // The direction needs the eye as origin; moving the origin to the near plane first would
        // leave a zero vector.
        ray.direction = math::Normalized(onNear - ray.origin);
        ray.origin = onNear;
    }
    return ray;
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    Vec4 r = PixelRect();
    Vec3 v((screen.x - r.x) / std::max(r.z, 1e-6f), (screen.y - r.y) / std::max(r.w, 1e-6f), 0.0f);
    return ViewportPointToRay(v);
}

bool Camera::IsVisible(const math::Bounds& worldBounds) const {
    return ViewFrustum().Intersects(worldBounds);
}

bool Camera::IsVisible(const Vec3& worldPoint) const {
    return ViewFrustum().Contains(worldPoint);
}

void Camera::Render() {
    // Without a backend function there is nothing to call, as when headless.
    if (RenderBackend::renderCamera) RenderBackend::renderCamera(*this);
}
