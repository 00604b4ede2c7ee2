/*
 * Blinks a face by sliding the texture offset of its renderer's material, and that offset is also
 * the only record of whether the eyes are open. A single looping routine drives the blinking, and
 * its id is kept so that a restart or a forced pose can stop it first.
 */
#include "actors/Eyes.h"

#include "platform/core/Random.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

void Eyes::DeclareFields(FieldTable<Eyes>& f) {
    f.Add("material", &Eyes::material);
}

void Eyes::Awake() {
    if (!material) material = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
    // Its own copy of the face material: other faces keep their eyes open.
    if (MeshRenderer* r = material.Get(); r && !r->sharedMaterial.empty()) {
        r->material = MaterialLibrary::Get(r->sharedMaterial);
        r->sharedMaterial.clear();
    }
}

void Eyes::AutoUpdateEye() {
    // Without this stop, a second call would leave two loops opening and closing the eyes out of
    // step.
    if (blinking_) StopRoutine(blinking_);
    blinking_ = StartRoutine(Blink());
}

Routine Eyes::Blink() {
    for (;;) {
        OpenEye();
        co_await Wait::Seconds(Random::Range(AUTO_MIN_OPEN_TIME, AUTO_MAX_OPEN_TIME));
        CloseEye();
        co_await Wait::Seconds(BLINK_TIME);
    }
}

void Eyes::OpenEye() {
    if (MeshRenderer* r = material.Get()) r->material.textureOffset = {0.0f, 0.0f};
}

void Eyes::CloseEye() {
    if (MeshRenderer* r = material.Get()) r->material.textureOffset = {0.5f, 0.0f};
}

void Eyes::ForceOpenEye() {
    if (blinking_) StopRoutine(blinking_);
    blinking_ = {};
    OpenEye();
}

void Eyes::ForceCloseEye() {
    // The loop has to end first, or its next OpenEye would undo the pose.
    if (blinking_) StopRoutine(blinking_);
    blinking_ = {};
    CloseEye();
}

bool Eyes::IsOpen() const {
    MeshRenderer* r = material.Get();
    // 0.25 lies midway between the two offsets, so no exact float comparison is needed; a missing
    // renderer counts as open.
    return !r || r->material.textureOffset.x < 0.25f;
}
