/*
 * Converts a navigation build result into one byte image and back, and turns such a result into a
 * live Detour mesh. Encode writes the payload behind a header whose size and checksum Seal fills
 * in last; Save puts those bytes on disk. Load reads them back and hands them to Decode, which
 * accepts the header, then the parameters, then each tile, and passes a result out only once
 * everything has been accepted. CreateMesh runs the same parameter and tile checks again, so a
 * result that never went through Decode is held to the same rules. No state is kept between calls.
 */
#include "platform/navigation/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/AtomicFile.h"
#include "platform/navigation/NavMesh.h"

namespace {

constexpr char MAGIC[8] = {'F', 'L', 'N', 'A', 'V', 'M', 'S', 'H'};
// 36 bytes: magic, version, key, payload size, checksum. Encode writes the fields in this order
// and Decode reads them in it, so the three have to change together.
constexpr size_t HEADER_BYTES = 8 + 4 + 8 + 8 + 8;
// Byte offsets 8, 20 and 28. Seal patches the last two in place.
constexpr size_t VERSION_AT = 8, SIZE_AT = 8 + 4 + 8, CHECKSUM_AT = SIZE_AT + 8;
// Also keeps a decoded tile's size well inside the int that CreateMesh passes to Detour.
constexpr uint32_t MAX_TILE_BYTES = 64u << 20;
// Detour's 32-bit polygon ids keep 10 bits for the salt.
constexpr int MAX_ID_BITS = 22;

// Xor first, then multiply, with the product wrapping at 64 bits. Changing the order or either
// constant makes the checksum of every stored file mismatch.
uint64_t Fnv1a(const unsigned char* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// Appends the value's bytes exactly as they lie in memory, so T must be trivially copyable and its
// width is part of the file format. That is why Encode casts counts to fixed-width types first.
template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}

// Overwrites bytes that already exist; the vector is not grown, so the caller must make sure at +
// sizeof(T) fits.
template <class T>
void PutAt(std::vector<unsigned char>& out, size_t at, const T& v) {
    std::memcpy(out.data() + at, &v, sizeof(T));
}

// Reads fixed-size values from a byte range; false past its end.
class Reader {
public:
    Reader(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    template <class T>
    bool Get(T& v) {
        // at_ never passes size_, so the subtraction cannot wrap, whereas at_ + sizeof(T) compared
        // with size_ could. On failure neither the value nor the position changes.
        if (size_ - at_ < sizeof(T)) return false;
        // Copied rather than cast, because fields need not be aligned: the 8-byte key sits at
        // offset 12.
        std::memcpy(&v, data_ + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool Bytes(std::vector<unsigned char>& out, size_t count) {
        // Checked before the assign, so a corrupt count cannot cause a large allocation or a read
        // past the end.
        if (size_ - at_ < count) return false;
        out.assign(data_ + at_, data_ + at_ + count);
        at_ += count;
        return true;
    }
    size_t Left() const { return size_ - at_; }

private:
    const unsigned char* data_;
    size_t size_;
    size_t at_ = 0;
};

// Bits needed to number n items, rounded up: 1 gives 0, 1000 and 1024 give 10, 1025 gives 11.
// Expects n of at least 1.
int Bits(int n) {
    return static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(n))));
}

// Finite, and small enough that Detour's squared distances stay finite too.
bool Finite(const float* v, size_t count) {
    constexpr float LIMIT = 1e7f;  // m
    // Written as a negated <= because every comparison with NaN is false; a plain > LIMIT would
    // let NaN through.
    for (size_t i = 0; i < count; ++i)
        if (!(std::fabs(v[i]) <= LIMIT)) return false;
    return true;
}

bool ParamsAreSound(const dtNavMeshParams& p, std::string& why) {
    if (!Finite(p.orig, 3) || !std::isfinite(p.tileWidth) || !std::isfinite(p.tileHeight) ||
        p.tileWidth <= 0 || p.tileHeight <= 0) {
        why = "bad mesh origin or tile size";
        return false;
    }
    // The single limits come first so that Bits sees only positive, small values. The sum is what
    // counts: 4096 tiles (12 bits) with 1024 polygons (10) just fits in 22, while 4097 tiles need
    // 13 bits and are refused.
    if (p.maxTiles < 1 || p.maxPolys < 1 || p.maxTiles > (1 << MAX_ID_BITS) ||
        p.maxPolys > (1 << MAX_ID_BITS) || Bits(p.maxTiles) + Bits(p.maxPolys) > MAX_ID_BITS) {
        why = "tile and polygon limits past Detour's ids";
        return false;
    }
    return true;
}

// Rounds up to a multiple of four: 5 becomes 8, 8 stays 8.
size_t Align4(size_t n) {
    return (n + 3) & ~size_t(3);
}

}  // namespace

std::string NavMeshCache::FileFor(const std::string& folder, uint64_t key) {
    // Sixteen zero-padded hex digits hold any 64-bit key, so key 255 gives
    // navmesh-00000000000000ff.bin and distinct keys get distinct names.
    char name[64];
    std::snprintf(name, sizeof(name), "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return (std::filesystem::path(folder) / name).string();
}

bool NavMeshCache::TileIsSound(const NavTile& tile, const dtNavMeshParams& params, std::string& why) {
    const std::vector<unsigned char>& data = tile.data;
    dtMeshHeader h;
    // Has to precede the header copy, which reads sizeof h bytes whatever the vector holds.
    if (data.size() < sizeof h) {
        why = "a tile shorter than its header";
        return false;
    }
    std::memcpy(&h, data.data(), sizeof h);
    // Always returns false, so a check can fill in the reason and leave in one statement.
    auto bad = [&](const char* what) {
        why = "tile " + std::to_string(tile.x) + ", " + std::to_string(tile.y) + ": " + what;
        return false;
    };
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return bad("not Detour tile data");
    // Detour files a tile under the position in its header, while messages and the cache use the
    // one in NavTile; the two must agree.
    if (h.x != tile.x || h.y != tile.y || h.layer != 0) return bad("stored under another position");
    const int counts[] = {h.polyCount,       h.vertCount,       h.maxLinkCount,
                          h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                          h.bvNodeCount,     h.offMeshConCount, h.offMeshBase};
    // A negative count would turn into a huge size_t in the offsets below, so this check must stay
    // ahead of them.
    for (int c : counts)
        if (c < 0 || static_cast<size_t>(c) > data.size()) return bad("a count out of range");
    if (h.polyCount < 1 || h.polyCount > params.maxPolys) return bad("polygon count past the mesh's limit");
    if (h.maxLinkCount < 1) return bad("no room for links");
    // Polygons before offMeshBase are ground and the rest are off-mesh links, one per connection.
    // The detail meshes are indexed by ground polygon, so there must be at least offMeshBase of
    // them.
    if (h.offMeshBase > h.polyCount || h.offMeshConCount != h.polyCount - h.offMeshBase ||
        h.detailMeshCount < h.offMeshBase)
        return bad("polygon, detail and off-mesh counts disagree");
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb))
        return bad("a number that is not finite");

    // The layout dtNavMesh::addTile assumes, section by section.
    const size_t vertsAt = Align4(sizeof(dtMeshHeader));
    const size_t polysAt = vertsAt + Align4(sizeof(float) * 3 * size_t(h.vertCount));
    const size_t linksAt = polysAt + Align4(sizeof(dtPoly) * size_t(h.polyCount));
    const size_t detailMeshesAt = linksAt + Align4(sizeof(dtLink) * size_t(h.maxLinkCount));
    const size_t detailVertsAt = detailMeshesAt + Align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
    const size_t detailTrisAt = detailVertsAt + Align4(sizeof(float) * 3 * size_t(h.detailVertCount));
    const size_t bvAt = detailTrisAt + Align4(4 * size_t(h.detailTriCount));
    const size_t offMeshAt = bvAt + Align4(sizeof(dtBVNode) * size_t(h.bvNodeCount));
    const size_t end = offMeshAt + Align4(sizeof(dtOffMeshConnection) * size_t(h.offMeshConCount));
    // With an exact match every section lies inside the data, which the pointers and loops below
    // rely on.
    if (end != data.size()) return bad("its size does not match its counts");

    const unsigned char* base = data.data();
    auto verts = reinterpret_cast<const float*>(base + vertsAt);
    auto polys = reinterpret_cast<const dtPoly*>(base + polysAt);
    auto details = reinterpret_cast<const dtPolyDetail*>(base + detailMeshesAt);
    auto detailVerts = reinterpret_cast<const float*>(base + detailVertsAt);
    auto detailTris = base + detailTrisAt;
    auto nodes = reinterpret_cast<const dtBVNode*>(base + bvAt);
    auto cons = reinterpret_cast<const dtOffMeshConnection*>(base + offMeshAt);
    if (!Finite(verts, 3 * size_t(h.vertCount)) || !Finite(detailVerts, 3 * size_t(h.detailVertCount)))
        return bad("a vertex that is not finite");

    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        const bool offMesh = i >= h.offMeshBase;
        if (p.getType() != (offMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND))
            return bad("a polygon of the wrong kind");
        // The upper bound also keeps j inside the fixed verts and neis arrays of dtPoly.
        if (p.vertCount < (offMesh ? 2 : 3) || p.vertCount > DT_VERTS_PER_POLYGON)
            return bad("a polygon with a bad vertex count");
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return bad("a polygon vertex out of range");
            // Zero means no neighbour and the DT_EXT_LINK bit marks an edge on the tile's border;
            // otherwise the value is a polygon index in this tile plus one, so 1 means polygon 0.
            const unsigned short n = p.neis[j];
            if (n != 0 && !(n & DT_EXT_LINK) && n - 1 >= h.polyCount) return bad("a neighbour out of range");
        }
        if (offMesh) continue;
        const dtPolyDetail& d = details[i];
        // Widened to size_t before adding, so a base near the 32-bit maximum does not wrap round
        // to a small sum.
        if (size_t(d.vertBase) + d.vertCount > size_t(h.detailVertCount) ||
            size_t(d.triBase) + d.triCount > size_t(h.detailTriCount))
            return bad("detail mesh out of range");
        // Detour's closest point on a polygon starts from a boundary edge of its detail triangles.
        constexpr int ANY_BOUNDARY_EDGE =
            DT_DETAIL_EDGE_BOUNDARY | DT_DETAIL_EDGE_BOUNDARY << 2 | DT_DETAIL_EDGE_BOUNDARY << 4;
        bool boundary = false;
        for (size_t t = d.triBase; t < size_t(d.triBase) + d.triCount; ++t) {
            // Indices below p.vertCount name the polygon's own corners and higher ones its extra
            // detail vertices. With 4 corners and 2 extra vertices, 0 to 5 are valid and 4 is the
            // first extra one.
            for (int k = 0; k < 3; ++k)
                if (detailTris[t * 4 + k] >= p.vertCount + d.vertCount)
                    return bad("a detail triangle out of range");
            // The fourth byte holds two flag bits for each of the three edges. A polygon with no
            // detail triangles leaves boundary false and is refused too.
            boundary |= (detailTris[t * 4 + 3] & ANY_BOUNDARY_EDGE) != 0;
        }
        if (!boundary) return bad("a detail mesh without a boundary edge");
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int n = nodes[i].i;
        // A node with i >= 0 is a leaf naming a polygon; a negative value is the distance to skip
        // when its box is missed. Node 2 with -3 continues at node 5, which may equal bvNodeCount,
        // the end of the walk. The 64-bit arithmetic keeps the negation of the smallest int from
        // overflowing.
        if (n >= 0 ? n >= h.polyCount : i - int64_t(n) > h.bvNodeCount)
            return bad("a bounding tree node out of range");
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const dtOffMeshConnection& c = cons[i];
        // The link must point at a polygon from the off-mesh range; pos holds both end points,
        // hence six floats.
        if (c.poly < h.offMeshBase || c.poly >= h.polyCount || !Finite(c.pos, 6) || !std::isfinite(c.rad))
            return bad("an off-mesh link out of range");
    }
    return true;
}

dtNavMesh* NavMeshCache::CreateMesh(const NavBuildResult& result, std::string& why) {
    if (result.tiles.empty()) {
        why = "the navigation mesh has no tile: nothing on the level is walkable";
        return nullptr;
    }
    if (!ParamsAreSound(result.params, why)) return nullptr;
    if (result.tiles.size() > static_cast<size_t>(result.params.maxTiles)) {
        why = "more tiles than the mesh holds";
        return nullptr;
    }
    // All tiles are checked before anything is allocated, so these early returns have nothing to
    // free.
    for (const NavTile& t : result.tiles)
        if (!TileIsSound(t, result.params, why)) return nullptr;
    dtNavMesh* mesh = dtAllocNavMesh();
    dtStatus status = mesh ? mesh->init(&result.params) : DT_FAILURE;
    if (dtStatusFailed(status)) {
        why = "Detour refused the mesh parameters";
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    for (const NavTile& t : result.tiles) {
        // The mesh gets its own copy, from dtAlloc because Detour releases it with dtFree. The
        // result stays unchanged and may be destroyed while the mesh lives.
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.data.size()), DT_ALLOC_PERM));
        std::memcpy(data, t.data.data(), t.data.size());
        status = mesh->addTile(data, static_cast<int>(t.data.size()), DT_TILE_FREE_DATA, 0, nullptr);
        if (dtStatusFailed(status)) {
            // DT_TILE_FREE_DATA hands the buffer over only when addTile succeeds. After a refusal,
            // such as a second tile at the same position, it is still ours; tiles added earlier go
            // with the mesh.
            dtFree(data);
            dtFreeNavMesh(mesh);
            why = "Detour refused tile " + std::to_string(t.x) + ", " + std::to_string(t.y) + " (status " +
                  std::to_string(status) + ")";
            return nullptr;
        }
    }
    return mesh;
}

std::vector<unsigned char> NavMeshCache::Encode(uint64_t key, const NavBuildResult& result) {
    std::vector<unsigned char> out(MAGIC, MAGIC + 8);
    // Decode reads this as a uint32_t, so the constant must be four bytes wide or every later
    // field shifts.
    Put(out, NavMesh::FORMAT_VERSION);
    Put(out, key);
    Put(out, uint64_t(0));  // payload size and checksum: Seal
    Put(out, uint64_t(0));
    Put(out, result.params);
    Put(out, static_cast<int32_t>(result.polygons));
    Put(out, static_cast<uint32_t>(result.tiles.size()));
    for (const NavTile& t : result.tiles) {
        Put(out, t.x);
        Put(out, t.y);
        Put(out, static_cast<uint32_t>(t.data.size()));
        out.insert(out.end(), t.data.begin(), t.data.end());
    }
    // Must come last: bytes appended or changed afterwards no longer match the stored size and
    // checksum.
    Seal(out);
    return out;
}

void NavMeshCache::Seal(std::vector<unsigned char>& bytes) {
    // Too short to hold the two fields; left as it is.
    if (bytes.size() < HEADER_BYTES) return;
    PutAt(bytes, SIZE_AT, uint64_t(bytes.size() - HEADER_BYTES));
    PutAt(bytes, CHECKSUM_AT, Fnv1a(bytes.data() + HEADER_BYTES, bytes.size() - HEADER_BYTES));
}

bool NavMeshCache::Decode(const std::vector<unsigned char>& bytes, uint64_t key, NavBuildResult& out,
                          std::string& why) {
    why.clear();
    Reader header(bytes.data(), bytes.size());
    char magic[8];
    uint32_t version = 0;
    uint64_t fileKey = 0, size = 0, checksum = 0;
    // The length test comes first: it protects the memcmp and is the reason the header reads below
    // can ignore their results.
    if (bytes.size() < HEADER_BYTES || std::memcmp(bytes.data(), MAGIC, 8) != 0) {
        why = "not a navigation mesh cache";
        return false;
    }
    header.Get(magic);
    header.Get(version);
    if (version != NavMesh::FORMAT_VERSION) return false;  // an older format: rebuilt, nothing is wrong
    header.Get(fileKey);
    header.Get(size);
    header.Get(checksum);
    if (fileKey != key) {
        why = "made for another level or settings";
        return false;
    }
    // The size is compared first, so the checksum runs over exactly the bytes that are there.
    if (size != bytes.size() - HEADER_BYTES || checksum != Fnv1a(bytes.data() + HEADER_BYTES, size)) {
        why = "its checksum does not match (cut short or damaged)";
        return false;
    }
    Reader in(bytes.data() + HEADER_BYTES, size);
    NavBuildResult r;
    int32_t polygons = 0;
    uint32_t tileCount = 0;
    if (!in.Get(r.params) || !in.Get(polygons) || !in.Get(tileCount)) {
        why = "cut short";
        return false;
    }
    if (!ParamsAreSound(r.params, why)) return false;
    if (tileCount == 0 || tileCount > static_cast<uint32_t>(r.params.maxTiles)) {
        why = "a tile count of " + std::to_string(tileCount);
        return false;
    }
    // 64 bits wide, so adding up many tiles cannot overflow before the comparison with the stored
    // total.
    int64_t sum = 0;
    for (uint32_t i = 0; i < tileCount; ++i) {
        NavTile t;
        uint32_t count = 0;
        // The reads run left to right and stop at the first failure, so count is tested only once
        // read, and before it sizes the copy.
        if (!in.Get(t.x) || !in.Get(t.y) || !in.Get(count) || count == 0 || count > MAX_TILE_BYTES ||
            !in.Bytes(t.data, count)) {
            why = "cut short in tile " + std::to_string(i);
            return false;
        }
        if (!TileIsSound(t, r.params, why)) return false;
        dtMeshHeader h;
        std::memcpy(&h, t.data.data(), sizeof h);
        sum += h.polyCount;
        r.tiles.push_back(std::move(t));
    }
    if (in.Left() != 0) {
        why = "bytes past the last section";
        return false;
    }
    if (sum != polygons) {
        why = "its polygon count does not match its tiles";
        return false;
    }
    r.polygons = polygons;
    // The caller's result is replaced only here; every failure above leaves it untouched.
    out = std::move(r);
    return true;
}

bool NavMeshCache::Load(const std::string& path, uint64_t key, NavBuildResult& out, std::string& why) {
    why.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return Decode(bytes, key, out, why);
}

bool NavMeshCache::Save(const std::string& path, uint64_t key, const NavBuildResult& result,
                        std::string& error) {
    std::error_code ec;
    // The error_code overload does not throw, so a bare file name with an empty parent path still
    // goes on to the write. The outcome rests on AtomicFile::Write alone.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::vector<unsigned char> bytes = Encode(key, result);
    if (!AtomicFile::Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                           error)) {
        error = "cannot write " + path + ": " + error;
        return false;
    }
    return true;
}

void NavMeshCache::SetAside(const std::string& path) {
    std::error_code ec;
    // Replaces a FILE.bad left from an earlier time, so at most one damaged copy per key remains.
    // If the rename fails the file is deleted instead, and a failure of that too goes unreported.
    std::filesystem::rename(path, path + ".bad", ec);
    if (ec) std::filesystem::remove(path, ec);
}
