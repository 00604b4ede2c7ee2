#pragma once
// Registers the physics module's component classes.
void RegisterPhysicsTypes();
