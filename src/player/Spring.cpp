/*
 * Steps velocity first, then position from the new velocity, which keeps stiff springs steadier.
 */
#include "player/Spring.h"

void Spring::Update(float dt) {
    if (iterations <= 0) return;
    const float h = dt / static_cast<float>(iterations);
    for (int i = 0; i < iterations; ++i) {
        velocity -= h * (position * spring + velocity * drag);
        position = glm::clamp(position + h * velocity, min, max);
    }
}
