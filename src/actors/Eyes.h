#pragma once
// A soldier's eyes: they blink now and then by shifting the face texture of
// their mesh (open at offset (0, 0), closed at (0.5, 0)).
#include "platform/core/Component.h"

class MeshRenderer;

class Eyes : public Component {
    FRONTLINE_COMPONENT(Eyes, Component)
public:
    static constexpr float AUTO_MIN_OPEN_TIME = 2.0f;  // s
    static constexpr float AUTO_MAX_OPEN_TIME = 8.0f;
    static constexpr float BLINK_TIME = 0.2f;

    Ref<MeshRenderer> material;  // the eye mesh's renderer, whose own material is shifted

    void AutoUpdateEye();  // (re)starts the blinking
    void OpenEye();
    void CloseEye();
    void ForceOpenEye();   // stops blinking, open
    void ForceCloseEye();  // stops blinking, closed
    bool IsOpen() const;

    static void DeclareFields(FieldTable<Eyes>& f);

protected:
    void Awake() override;
    void Start() override { AutoUpdateEye(); }

private:
    Routine Blink();
    RoutineId blinking_{};
};
