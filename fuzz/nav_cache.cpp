// The navigation mesh cache reader: any file decodes to a mesh or a reason,
// and a mesh that passes the checks survives Detour's queries. Each input is
// read as it is (the checksum stops most damage) and once more with its
// checksum fixed, so the checks of every tile see the damage too.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/navigation/NavMeshCache.h"

namespace {
// The key stored in the file: taken from the input, so every input has a matching one.
uint64_t KeyOf(const std::vector<unsigned char>& bytes) {
    uint64_t key = 0;
    if (bytes.size() >= 20) std::memcpy(&key, bytes.data() + 12, sizeof key);
    return key;
}

void Query(dtNavMesh& mesh, const NavBuildResult& r) {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (dtStatusSucceed(query->init(&mesh, 512))) {
        dtQueryFilter filter;
        const float extents[3] = {50, 50, 50};
        float a[3], b[3], nearest[3];
        dtPolyRef from = 0, to = 0;
        const NavTile& first = r.tiles.front();
        const NavTile& last = r.tiles.back();
        for (int i = 0; i < 3; ++i) {
            a[i] = r.params.orig[i] + (i == 1 ? 0 : (first.x + 0.5f) * r.params.tileWidth);
            b[i] = r.params.orig[i] + (i == 1 ? 0 : (last.y + 0.5f) * r.params.tileHeight);
        }
        query->findNearestPoly(a, extents, &filter, &from, nearest);
        query->findNearestPoly(b, extents, &filter, &to, nearest);
        if (from && to) {
            dtPolyRef path[64];
            int count = 0;
            query->findPath(from, to, a, b, &filter, path, &count, 64);
            float straight[64 * 3];
            int corners = 0;
            if (count > 0)
                query->findStraightPath(a, b, path, count, straight, nullptr, nullptr, &corners, 64);
            float h = 0;
            query->getPolyHeight(from, a, &h);
        }
    }
    dtFreeNavMeshQuery(query);
}

void Read(const std::vector<unsigned char>& bytes) {
    NavBuildResult r;
    std::string why;
    if (!NavMeshCache::Decode(bytes, KeyOf(bytes), r, why)) return;
    dtNavMesh* mesh = NavMeshCache::CreateMesh(r, why);
    if (!mesh) return;
    Query(*mesh, r);
    dtFreeNavMesh(mesh);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    Read(bytes);
    NavMeshCache::Seal(bytes);
    Read(bytes);
    return 0;
}
