#pragma once
// Internal: navigation meshes on disk. One file per build key:
//   header:  "FLNAVMSH", format version (u32), key (u64), payload size (u64),
//            FNV-1a checksum of the whole payload (u64)
//   payload: dtNavMeshParams, polygon count, tile count, then per tile x, y,
//            byte count and the Detour tile data.
// The checksum covers everything after the header, so a section added to the
// payload later is covered as well. Every tile is checked against the mesh
// parameters before Detour sees it (Detour trusts the counts inside a tile).
// Files are written atomically and durably; a damaged file is set aside as
// FILE.bad and the mesh rebuilt.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/navigation/NavMeshBuilder.h"

class dtNavMesh;

class NavMeshCache {
public:
    static std::string FileFor(const std::string& folder, uint64_t key);
    // Reads and checks a file. False when it is missing or of an older format
    // (`why` empty: nothing is wrong, it is rebuilt) or damaged (`why` says how).
    static bool Load(const std::string& path, uint64_t key, NavBuildResult& out, std::string& why);
    static bool Decode(const std::vector<unsigned char>& bytes, uint64_t key, NavBuildResult& out,
                       std::string& why);
    static std::vector<unsigned char> Encode(uint64_t key, const NavBuildResult& result);
    static bool Save(const std::string& path, uint64_t key, const NavBuildResult& result, std::string& error);
    // Moves a damaged file to FILE.bad, so the next run does not read it again.
    static void SetAside(const std::string& path);
    // Rewrites the header's payload size and checksum after the payload was changed (tests, fuzzing).
    static void Seal(std::vector<unsigned char>& bytes);

    // Whether Detour can take this tile safely: magic, version, every count and
    // index against the data's size and the mesh's limits.
    static bool TileIsSound(const NavTile& tile, const dtNavMeshParams& params, std::string& why);
    // A Detour mesh holding every tile, or null with `why`; a mesh with no tile is refused.
    static dtNavMesh* CreateMesh(const NavBuildResult& result, std::string& why);
};
