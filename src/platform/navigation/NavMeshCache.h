#pragma once
// Internal: navigation meshes on disk. One file per build key:
//   "FLNAVMSH", format version, key, dtNavMeshParams, polygon count, tile count,
//   then per tile: x, y, byte count, Detour tile data.
// Files are written to a temporary name and renamed, so a crash never leaves a
// half-written mesh under the real name; a bad file is ignored (and rebuilt).
#include <string>

#include "platform/navigation/NavMeshBuilder.h"

class NavMeshCache {
public:
    static std::string FileFor(const std::string& folder, uint64_t key);
    // False when the file is missing, unreadable, of another version or key.
    static bool Load(const std::string& path, uint64_t key, NavBuildResult& out);
    static bool Save(const std::string& path, uint64_t key, const NavBuildResult& result, std::string& error);
};
