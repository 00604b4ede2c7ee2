#pragma once
// A place along the edge of the walkable area where a soldier is shielded. Its
// object's position is the standing spot and its forward axis the direction it
// protects against; its type says how a soldier fights from it. One bot at a
// time claims it (`taken`).
#include "platform/core/Component.h"

class CoverPoint : public Component {
    FRONTLINE_COMPONENT(CoverPoint, Component)
public:
    // (Not `Type`: every component already answers Type() with its class.)
    enum class CoverType { LeanLeft = 0, LeanRight = 1, Crouch = 2 };

    static constexpr float COS_MAX_COVER_ANGLE = 0.866f;  // 30°

    CoverType type = CoverType::Crouch;
    bool taken = false;

    // `direction` (unit length) lies within 30° of the protected direction.
    bool CoversDirection(const Vec3& direction) const;

    static void DeclareFields(FieldTable<CoverPoint>& f);
};

template <>
struct EnumNames<CoverPoint::CoverType> {
    static constexpr std::array<const char*, 3> names{"LeanLeft", "LeanRight", "Crouch"};
};
