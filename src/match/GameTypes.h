#pragma once
// Registers the game's component classes by folder, so content files can name them.
void RegisterMatchTypes();
void RegisterActorTypes();
void RegisterAiTypes();
void RegisterPlayerTypes();
void RegisterWeaponTypes();
void RegisterVehicleTypes();
void RegisterUiTypes();
void RegisterEnvironmentTypes();

// All of the above.
void RegisterGameTypes();
// The engine layer's component classes and the game's: everything content may name.
void RegisterAllTypes();
