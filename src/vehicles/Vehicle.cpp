#include "vehicles/Vehicle.h"

void Vehicle::Damage(float amount) {
    if (dead) return;
    health -= amount;
    if (health <= 0) dead = true;
}
