#pragma once
// A base for whatever holds a weapon and takes its kick; nothing derives from
// it in the game (soldiers take recoil through Actor).
#include "platform/core/Math.h"

class WeaponUser {
public:
    virtual ~WeaponUser() = default;
    virtual void ApplyRecoil(const Vec3& /*impulse*/) {}
};
