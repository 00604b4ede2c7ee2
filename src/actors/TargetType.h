#pragma once
// What kind of target a soldier or vehicle is, as bots and weapons judge it
// (Actor::TargetType). Its own header so that weapons and vehicles can name it
// without the whole body.
#include <array>

#include "platform/core/Fields.h"

enum class TargetType { Infantry = 0, InfantryGroup = 1, Unarmored = 2, Armored = 3, Air = 4 };

template <>
struct EnumNames<TargetType> {
    static constexpr std::array<const char*, 5> names{"Infantry", "InfantryGroup", "Unarmored", "Armored",
                                                      "Air"};
};
