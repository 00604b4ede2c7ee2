/*
 * Takes b's rotation out of a's and shows the yaw that remains, so 350 against 10 gives 340; while
 * either object is missing the last turn stays.
 */
#include "ui/DeltaYawGui.h"

void DeltaYawGui::Update() {
    Object* oa = a.Get();
    Object* ob = b.Get();
    if (!oa || !ob) return;
    const float yaw = math::Repeat(
        math::EulerAngles(oa->transform().Rotation() * math::Inverse(ob->transform().Rotation())).y, 360.0f);
    transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
}
