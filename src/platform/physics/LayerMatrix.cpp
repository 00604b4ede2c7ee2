/*
 * Keeps one 32-bit row per layer, built on first use, where bit b of row a tells whether the two
 * collide.
 */
#include "platform/physics/LayerMatrix.h"

#include "platform/physics/Layers.h"

std::array<uint32_t, 32>& LayerMatrix::Rows() {
    static std::array<uint32_t, 32> rows = [] {
        std::array<uint32_t, 32> r;
        r.fill(0xffffffffu);
        // Seat colliders are for the use ray only.
        for (int i = 0; i < 32; ++i) {
            r[i] &= ~(1u << Layers::SEAT);
        }
        r[Layers::SEAT] = 0;
        return r;
    }();
    return rows;
}

// Writes both rows so the table stays symmetric: layers 8 and 12 change bit 12 of row 8 and bit 8
// of row 12.
void LayerMatrix::Set(int a, int b, bool collide) {
    auto& rows = Rows();
    uint32_t ba = 1u << Index(a), bb = 1u << Index(b);
    if (collide) {
        rows[Index(a)] |= bb;
        rows[Index(b)] |= ba;
    } else {
        rows[Index(a)] &= ~bb;
        rows[Index(b)] &= ~ba;
    }
}
