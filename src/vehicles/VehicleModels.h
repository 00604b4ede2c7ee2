#pragma once
// The procedural models of the vehicles, registered in the mesh library under
// "vehicle_..." names, and the tank tracks' tread texture ("vehicle_track").
// Models face +z with x to the right, metres; a vehicle's body has its origin
// on the ground below its middle (a boat's on the waterline).
//
// The track model is stored turned by +90° about x: the tank turns its track
// objects by −90° about x at rest (their local y runs along the hull, local z
// up). Its texture coordinate u counts tread links along the belt.
class VehicleModels {
public:
    static constexpr float TRACK_LINK_LENGTH = 0.18f;  // m of belt per tread link (one texture repeat)

    // Registers them all (once; later calls do nothing).
    static void RegisterAll();
};
