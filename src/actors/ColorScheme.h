#pragma once
#include "platform/core/Math.h"

struct ColorScheme {
    // Team 0 blue, team 1 red, anything else grey.
    static Rgba TeamColor(int team) {
        if (team == 0) return {0, 0, 1, 1};
        if (team == 1) return {1, 0, 0, 1};
        return {0.75f, 0.75f, 0.75f, 1};
    }
};
