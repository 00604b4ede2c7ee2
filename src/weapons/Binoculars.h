#pragma once
// Field glasses: a rangefinder read out while looking through them, and a
// "fire" that marks the point looked at and sends the nearest friendly
// infantry squad of bots there to dig in.
#include "platform/physics/RaycastHit.h"
#include "weapons/ScopedWeapon.h"

class Binoculars : public ScopedWeapon {
    FRONTLINE_COMPONENT(Binoculars, ScopedWeapon)
public:
    static constexpr float RANGE = 999.0f;  // m, of the rangefinder and the mark

    int lastRangeReading = 0;  // m
    _Action findRangeAction{0.3f};
    TemplateRef effectTemplate;  // the marker left at a marked point (a BinocsAlert)
    std::string rangeText;       // the read-out shown in the view

    // Marks a point: no ammunition, only the cool-down between marks.
    void Fire(const Vec3& direction, bool useMuzzleDirection) override;
    // Rounds a distance the way the read-out does: nearest metre, halves to even.
    static int RangeReading(float distance);

    static void DeclareFields(FieldTable<Binoculars>& f);

protected:
    void Update() override;
    void DrawOverlay() override;

private:
    bool Look(RaycastHit& hit);
};
